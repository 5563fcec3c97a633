// Inputs the fuzz harnesses found, kept as seeds under fuzz/seeds/, with what reading them must
// give now; and the pictures near the bounds those fixes drew, which must still read.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

std::string seed(const std::string& name)
{
    const char* source = std::getenv("TESSELLA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/fuzz/seeds/" + name;
}

using Reader = Status (*)(const char* file, std::int16_t bits, SharedBitmap* bitmap,
                          SharedPalette* palette);

Status readTga(const char* file, std::int16_t bits, SharedBitmap* bitmap, SharedPalette* palette)
{
    return readtgafile(file, bits, 0, bitmap, palette, nullptr, 0, 0);
}

Status readBmp(const char* file, std::int16_t bits, SharedBitmap* bitmap, SharedPalette* palette)
{
    return readbmpfile(file, bits, 0, bitmap, palette, nullptr, 0, 0);
}

Status readJpeg(const char* file, std::int16_t bits, SharedBitmap* bitmap, SharedPalette* palette)
{
    return readjpgfile(file, bits, 1, 0, bitmap, palette, nullptr, 0, 0);
}

struct Finding {
    const char* seed;
    Reader read;
    Status status;
    int width;  // of the picture a successful read gives
    int height;
};

void PrintTo(const Finding& f, std::ostream* out) { *out << f.seed; }

class FuzzFinding : public ::testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, ReadsAsExpectedAtEveryDepth)
{
    const Finding& f = GetParam();
    for (const std::int16_t bits : {0, 24, 8}) {
        image::SharedBitmap bitmap;
        SharedPalette palette;
        ASSERT_EQ(f.read(seed(f.seed).c_str(), bits, &bitmap, &palette), f.status)
            << "at " << bits << " bits";
        if (f.status == Success) {
            EXPECT_EQ(bitmap->width(), f.width);
            EXPECT_EQ(bitmap->height(), f.height);
        } else {
            EXPECT_FALSE(bitmap);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, FuzzFinding,
    ::testing::Values(
        // A whole 24 x 16 picture followed by bytes whose header GraphicsMagick took for a second
        // picture of 2.3 GB: only the first picture is decoded.
        Finding{"tga/tga-24x16-gm-asks-2.3GB.tga", readTga, Success, 24, 16},
        // 261 bytes of progressive data for 65304 x 3831 pixels: refused before the decoder
        // takes memory for the coefficients or the picture.
        Finding{"jpg/jpeg-261-bytes-declaring-65304x3831.jpg", readJpeg, ErrBadData, 0, 0},
        // Run-length data for 26 x 12,256,272 pixels that stops long before its last row:
        // truncated, found before the picture is allocated.
        Finding{"bmp/bmp-rle-163-bytes-declaring-318-megapixels.bmp", readBmp, ErrBadData, 0, 0}));

// A flat picture compresses best of all; progressive files code its blocks in the fewest bits.
void writeFlatJpeg(const std::string& path, int width, int height, bool gray, bool progressive)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_stdio_dest(&c, file);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = gray ? 1 : 3;
    c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 10, TRUE);
    c.optimize_coding = TRUE;
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * c.input_components, 128);
    JSAMPROW rows[] = {row.data()};
    while (c.next_scanline < c.image_height)
        jpeg_write_scanlines(&c, rows, 1);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
}

struct Flat {
    const char* label;
    bool gray;
    bool progressive;
};

void PrintTo(const Flat& f, std::ostream* out) { *out << f.label; }

class FlatJpeg : public ::testing::TestWithParam<Flat> {};

TEST_P(FlatJpeg, IsNeverTakenForTooLittleData)
{
    const Flat& f = GetParam();
    Scratch scratch;
    const std::string path = scratch.path("flat.jpg");
    writeFlatJpeg(path, 4096, 2048, f.gray, f.progressive);
    image::SharedBitmap bitmap;
    SharedPalette palette;
    ASSERT_EQ(readjpgfile(path.c_str(), 0, 1, 0, &bitmap, &palette, nullptr, 0, 0), Success);
    EXPECT_EQ(bitmap->width(), 4096);
    EXPECT_EQ(bitmap->height(), 2048);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlatJpeg,
                         ::testing::Values(Flat{"Baseline", false, false},
                                           Flat{"Progressive", false, true},
                                           Flat{"GrayProgressive", true, true}));

// A 4 x 2 RLE8 bitmap with one colour (black) and the given run-length data.
std::vector<unsigned char> rleBmp(const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0, 40,
                                        0,   0,   0, 4, 0, 0, 0, 2, 0, 0, 0,  1, 0, 8, 0,
                                        1,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,
                                        0,   1,   0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

struct Rle {
    const char* label;
    std::vector<unsigned char> data;
    Status status;
};

void PrintTo(const Rle& r, std::ostream* out) { *out << r.label; }

class RleEnd : public ::testing::TestWithParam<Rle> {};

// Data that stops before the last row is truncation, found before the picture is allocated (a
// thousand bytes could otherwise declare hundreds of megapixels); the end marker may be missing
// once the last row is reached.
TEST_P(RleEnd, IsJudgedByTheRowItReaches)
{
    const Rle& r = GetParam();
    Scratch scratch;
    const std::string path = scratch.path("rle.bmp");
    writeBytes(path, rleBmp(r.data));
    image::SharedBitmap bitmap;
    SharedPalette palette;
    EXPECT_EQ(readbmpfile(path.c_str(), 0, 0, &bitmap, &palette, nullptr, 0, 0), r.status);
}

INSTANTIATE_TEST_SUITE_P(Endings, RleEnd,
                         ::testing::Values(Rle{"StopsInTheFirstRow", {4, 0}, ErrBadData},
                                           Rle{"StopsAfterTheFirstRowsEnd", {4, 0, 0, 0}, Success},
                                           Rle{"StopsInTheLastRow", {4, 0, 0, 0, 2, 0}, Success},
                                           Rle{"EndMarkerInTheFirstRow", {2, 0, 0, 1}, Success},
                                           Rle{"JumpPastTheLastRow", {0, 2, 0, 5}, Success}));

// More rows than libpng's default limit of a million, within image::MaxPixels: written and read.
TEST(TallPng, WritesAndReadsBack)
{
    constexpr int Height = 1'200'000;
    auto tall = std::make_shared<image::Bitmap>(24, Height, 1);
    tall->setColorTable({image::rgb(0, 0, 0), image::rgb(255, 255, 255)});
    tall->scanLine(Height - 1)[0] = 1;
    Scratch scratch;
    const std::string path = scratch.path("tall.png");
    ASSERT_EQ(writepngfile(path.c_str(), 1, 0, tall, nullptr, nullptr, 0, 0), Success);
    image::SharedBitmap back;
    SharedPalette palette;
    ASSERT_EQ(readpngfile(path.c_str(), 0, 0, &back, &palette, nullptr, 0, 0), Success);
    EXPECT_EQ(back->height(), Height);
    EXPECT_TRUE(samePixels(*tall, *back));
}

}  // namespace
