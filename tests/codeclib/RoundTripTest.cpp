// Writing a picture and reading it back: exact pixels for lossless formats and depths whose
// colours fit, a PSNR bound for JPEG and for quantised depths.
#include <gtest/gtest.h>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

enum class Writer { Bmp, Gif, Png, PngInterlaced, Jpeg };

Status write(Writer writer, const std::string& path, int bits, const image::SharedBitmap& bitmap)
{
    const char* file = path.c_str();
    const auto b = static_cast<std::int16_t>(bits);
    switch (writer) {
    case Writer::Bmp:
        return writebmpfile(file, b, bitmap, nullptr, nullptr, 0, 0);
    case Writer::Gif:
        return writegiffile(file, b, bitmap, nullptr, nullptr, 0, 0);
    case Writer::Png:
        return writepngfile(file, b, 0, bitmap, nullptr, nullptr, 0, 0);
    case Writer::PngInterlaced:
        return writepngfile(file, b, 1, bitmap, nullptr, nullptr, 0, 0);
    case Writer::Jpeg:
        return writejpgfile(file, 90, 0, b, bitmap, nullptr, nullptr, 0, 0);
    }
    return ErrBadArgument;
}

struct Case {
    const char* label;
    Writer writer;
    int bits;        // asked of the writer
    int sourceBits;  // 24: the gradient; else an indexed pattern of `colours` (0: a grey ramp)
    int colours;
    int readBits;        // what reading at depth 0 gives
    double minimumPsnr;  // 0: exact pixels
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, ReadsBackWhatWasWritten)
{
    const Case& c = GetParam();
    Scratch scratch;
    const std::string path = scratch.path("picture");
    const image::SharedBitmap source = c.sourceBits == 24 ? gradient(37, 23)
                                       : c.colours == 0
                                           ? greyRamp(37, 23)
                                           : indexedPattern(37, 23, c.sourceBits, c.colours);
    ASSERT_EQ(write(c.writer, path, c.bits, source), Success);
    image::SharedBitmap back;
    ASSERT_EQ(readAny(path, 0, back), Success);
    EXPECT_EQ(back->bitsPerPixel(), c.readBits);
    ASSERT_EQ(back->width(), 37);
    ASSERT_EQ(back->height(), 23);
    if (c.minimumPsnr == 0)
        EXPECT_TRUE(samePixels(*source, *back));
    else
        EXPECT_GE(psnr(*source, *back), c.minimumPsnr);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTrip,
    ::testing::Values(
        Case{"Bmp1", Writer::Bmp, 1, 1, 2, 1, 0}, Case{"Bmp4", Writer::Bmp, 4, 4, 16, 4, 0},
        Case{"Bmp8", Writer::Bmp, 8, 8, 200, 8, 0}, Case{"Bmp24", Writer::Bmp, 24, 24, 0, 24, 0},
        Case{"Bmp8Of77Colours", Writer::Bmp, 8, 8, 77, 8, 0},
        Case{"Bmp8Quantised", Writer::Bmp, 8, 24, 0, 8, 28},
        Case{"Bmp4Quantised", Writer::Bmp, 4, 24, 0, 4, 18},
        Case{"Gif1", Writer::Gif, 1, 1, 2, 1, 0}, Case{"Gif4", Writer::Gif, 4, 4, 13, 4, 0},
        Case{"Gif8", Writer::Gif, 8, 8, 256, 8, 0},
        Case{"Gif24QuantisedTo8", Writer::Gif, 24, 24, 0, 8, 28},
        Case{"Png1", Writer::Png, 1, 1, 2, 1, 0}, Case{"Png4", Writer::Png, 4, 4, 16, 4, 0},
        Case{"Png8", Writer::Png, 8, 8, 256, 8, 0}, Case{"Png24", Writer::Png, 24, 24, 0, 24, 0},
        Case{"Png24From8", Writer::Png, 24, 8, 100, 24, 0},
        Case{"PngInterlaced4", Writer::PngInterlaced, 4, 4, 9, 4, 0},
        Case{"PngInterlaced24", Writer::PngInterlaced, 24, 24, 0, 24, 0},
        Case{"JpegColour", Writer::Jpeg, 24, 24, 0, 24, 32},
        Case{"JpegFromIndexedGrey", Writer::Jpeg, 24, 8, 0, 24, 34}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.label); });

TEST(RoundTrip, WritingAPictureOfFewColoursAtAnIndexedDepthKeepsThemExactly)
{
    Scratch scratch;
    auto source = std::make_shared<image::Bitmap>(20, 10, 24);
    source->fill(image::rgb(10, 200, 30));
    for (int x = 0; x < 20; ++x)
        source->rgbLine(x % 10)[x] = image::rgb(250, 5, 99);
    const std::string path = scratch.path("few.gif");
    ASSERT_EQ(writegiffile(path.c_str(), 4, source, nullptr, nullptr, 0, 0), Success);
    image::SharedBitmap back;
    ASSERT_EQ(readAny(path, 0, back), Success);
    EXPECT_TRUE(samePixels(*source, *back));
}

TEST(RoundTrip, JpegGrayscaleIsWrittenAtDepthOneAndReadAsEightBitGrey)
{
    Scratch scratch;
    const std::string path = scratch.path("gray.jpg");
    const image::SharedBitmap source = gradient(40, 30);
    ASSERT_EQ(writejpgfile(path.c_str(), 95, 0, 1, source, nullptr, nullptr, 0, 0), Success);
    image::SharedBitmap back;
    ASSERT_EQ(readAny(path, 0, back), Success);
    ASSERT_EQ(back->bitsPerPixel(), 8);
    const image::Rgb p = back->pixel(20, 15);
    EXPECT_EQ(image::red(p), image::green(p));
    EXPECT_EQ(image::green(p), image::blue(p));
    const image::Rgb s = source->pixel(20, 15);
    const int expected =
        (299 * image::red(s) + 587 * image::green(s) + 114 * image::blue(s)) / 1000;
    EXPECT_NEAR(int(image::red(p)), expected, 6);
}

TEST(RoundTrip, JpegQualityChangesSizeAndSmoothingIsAccepted)
{
    Scratch scratch;
    const image::SharedBitmap source = gradient(64, 64);
    const std::string low = scratch.path("low.jpg");
    const std::string high = scratch.path("high.jpg");
    ASSERT_EQ(writejpgfile(low.c_str(), 10, 0, 24, source, nullptr, nullptr, 0, 0), Success);
    ASSERT_EQ(writejpgfile(high.c_str(), 100, 50, 24, source, nullptr, nullptr, 0, 0), Success);
    EXPECT_LT(readBytes(low).size(), readBytes(high).size());
    EXPECT_EQ(writejpgfile(low.c_str(), 101, 0, 24, source, nullptr, nullptr, 0, 0),
              ErrBadArgument);
    EXPECT_EQ(writejpgfile(low.c_str(), 50, -1, 24, source, nullptr, nullptr, 0, 0),
              ErrBadArgument);
}

TEST(RoundTrip, BlackAndWhiteHasABlackAndWhiteTable)
{
    Scratch scratch;
    const std::string path = scratch.path("bw.bmp");
    ASSERT_EQ(writebmpfile(path.c_str(), 1, gradient(30, 30), nullptr, nullptr, 0, 0), Success);
    image::SharedBitmap back;
    ASSERT_EQ(readAny(path, 0, back), Success);
    ASSERT_EQ(back->bitsPerPixel(), 1);
    EXPECT_EQ(back->colorTable(),
              (std::vector<image::Rgb>{image::rgb(0, 0, 0), image::rgb(255, 255, 255)}));
}

TEST(RoundTrip, AnUnwritableDepthIsAnErrorNotASilentChange)
{
    Scratch scratch;
    const std::string path = scratch.path("x");
    const image::SharedBitmap source = gradient(8, 8);
    EXPECT_EQ(writebmpfile(path.c_str(), 16, source, nullptr, nullptr, 0, 0), ErrBadDepth);
    EXPECT_EQ(writepngfile(path.c_str(), 2, 0, source, nullptr, nullptr, 0, 0), ErrBadDepth);
    EXPECT_EQ(writegiffile(path.c_str(), 0, source, nullptr, nullptr, 0, 0), ErrBadDepth);
    EXPECT_EQ(writebmpfile(path.c_str(), 24, nullptr, nullptr, nullptr, 0, 0), ErrNoBitmap);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
