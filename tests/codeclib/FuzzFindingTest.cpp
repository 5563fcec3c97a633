// Inputs the fuzz harnesses found, kept as seeds under fuzz/seeds/, with what reading them must
// give now; and the pictures near the bounds those fixes drew, which must still read.
#include <gtest/gtest.h>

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

struct Finding {
    const char* seed;
    const char* codec;
    std::optional<ErrorCode> error;  // nothing: the picture decodes
    int width;                       // of the picture a successful decode gives
    int height;
};

void PrintTo(const Finding& f, std::ostream* out) { *out << f.seed; }

class FuzzFinding : public ::testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, ReadsAsExpectedAtEveryDepth)
{
    const Finding& f = GetParam();
    const Bytes bytes = readBytes(seed(f.seed));
    ASSERT_FALSE(bytes.empty()) << f.seed;
    for (const int bits : {0, 24, 8}) {
        const auto decoded = codeclib::codecNamed(f.codec)->decode(bytes, {bits, false});
        ASSERT_EQ(errorOf(decoded), f.error) << "at " << bits << " bits";
        if (decoded) {
            EXPECT_EQ(decoded.value()->width(), f.width);
            EXPECT_EQ(decoded.value()->height(), f.height);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, FuzzFinding,
    ::testing::Values(
        // A whole 24 x 16 picture followed by bytes whose header GraphicsMagick took for a second
        // picture of 2.3 GB: only the first picture is decoded.
        Finding{"tga/tga-24x16-gm-asks-2.3GB.tga", "TGA", std::nullopt, 24, 16},
        // 261 bytes of progressive data for 65304 x 3831 pixels: refused before the decoder
        // takes memory for the coefficients or the picture.
        Finding{"jpg/jpeg-261-bytes-declaring-65304x3831.jpg", "JPEG", ErrorCode::BadData, 0, 0},
        // Run-length data for 26 x 12,256,272 pixels that stops long before its last row:
        // truncated, found before the picture is allocated.
        Finding{"bmp/bmp-rle-163-bytes-declaring-318-megapixels.bmp", "BMP", ErrorCode::BadData, 0,
                0}));

// A flat picture compresses best of all; progressive files code its blocks in the fewest bits.
Bytes flatJpeg(int width, int height, bool gray, bool progressive)
{
    const int components = gray ? 1 : 3;
    return libjpegFile(width, height, Bytes(std::size_t(width) * components, 128), components, 10,
                       progressive);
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
    const auto decoded = readAny(flatJpeg(4096, 2048, f.gray, f.progressive), 0);
    ASSERT_TRUE(succeeds(decoded));
    EXPECT_EQ(decoded.value()->width(), 4096);
    EXPECT_EQ(decoded.value()->height(), 2048);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlatJpeg,
                         ::testing::Values(Flat{"Baseline", false, false},
                                           Flat{"Progressive", false, true},
                                           Flat{"GrayProgressive", true, true}));

// A 4 x 2 RLE8 bitmap with one colour (black) and the given run-length data.
Bytes rleBmp(const Bytes& data)
{
    Bytes bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0, 40, 0, 0, 0, 4, 0,
                   0,   0,   2, 0, 0, 0, 1, 0, 8, 0, 1,  0, 0, 0, 0,  0, 0, 0, 0, 0,
                   0,   0,   0, 0, 0, 0, 1, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

struct Rle {
    const char* label;
    Bytes data;
    std::optional<ErrorCode> error;
};

void PrintTo(const Rle& r, std::ostream* out) { *out << r.label; }

class RleEnd : public ::testing::TestWithParam<Rle> {};

// Data that stops before the last row is truncation, found before the picture is allocated (a
// thousand bytes could otherwise declare hundreds of megapixels); the end marker may be missing
// once the last row is reached.
TEST_P(RleEnd, IsJudgedByTheRowItReaches)
{
    const Rle& r = GetParam();
    EXPECT_EQ(errorOf(readAny(rleBmp(r.data), 0)), r.error);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RleEnd,
    ::testing::Values(Rle{"StopsInTheFirstRow", {4, 0}, ErrorCode::BadData},
                      Rle{"StopsAfterTheFirstRowsEnd", {4, 0, 0, 0}, std::nullopt},
                      Rle{"StopsInTheLastRow", {4, 0, 0, 0, 2, 0}, std::nullopt},
                      Rle{"EndMarkerInTheFirstRow", {2, 0, 0, 1}, std::nullopt},
                      Rle{"JumpPastTheLastRow", {0, 2, 0, 5}, std::nullopt}));

// More rows than libpng's default limit of a million, within image::MaxPixels: written and read.
TEST(TallPng, WritesAndReadsBack)
{
    constexpr int Height = 1'200'000;
    auto tall = std::make_shared<image::Bitmap>(24, Height, 1);
    tall->setColorTable({image::rgb(0, 0, 0), image::rgb(255, 255, 255)});
    tall->scanLine(Height - 1)[0] = 1;
    const auto back = readAny(encoded("PNG", *tall, 1), 0);
    ASSERT_TRUE(succeeds(back));
    EXPECT_EQ(back.value()->height(), Height);
    EXPECT_TRUE(samePixels(*tall, *back.value()));
}

}  // namespace
