// Writing a picture and reading it back: exact pixels for lossless formats and depths whose
// colours fit, a PSNR bound for JPEG and for quantised depths.
#include <gtest/gtest.h>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

enum class Writer { Bmp, Gif, Png, PngInterlaced, Jpeg };

// Turns a Writer into a codec name and its options. PngInterlaced is the PNG codec with one option
// set, and JPEG quality is fixed at 90, which the PSNR bounds in the table rely on. The empty
// return is reached only by a value outside the enumerators.
Bytes write(Writer writer, int bits, const image::Bitmap& bitmap)
{
    codeclib::EncodeOptions options;
    switch (writer) {
    case Writer::Bmp:
        return encoded("BMP", bitmap, bits);
    case Writer::Gif:
        return encoded("GIF", bitmap, bits);
    case Writer::Png:
        return encoded("PNG", bitmap, bits);
    case Writer::PngInterlaced:
        options.pngInterlaced = true;
        return encoded("PNG", bitmap, bits, options);
    case Writer::Jpeg:
        options.jpegQuality = 90;
        return encoded("JPEG", bitmap, bits, options);
    }
    return {};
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

// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, ReadsBackWhatWasWritten)
{
    const Case& c = GetParam();
    // 37 x 23 fills neither whole bytes nor whole JPEG blocks: at 1 bit a row needs 37 bits, so 5
    // bytes with 3 bits spare, and at 24 bits it takes 111 bytes, which BMP pads to 112. Mistakes
    // in row padding therefore show up as wrong pixels.
    const image::SharedBitmap source = c.sourceBits == 24 ? gradient(37, 23)
                                       : c.colours == 0
                                           ? greyRamp(37, 23)
                                           : indexedPattern(37, 23, c.sourceBits, c.colours);
    const auto read = readAny(write(c.writer, c.bits, *source), 0);
    ASSERT_TRUE(succeeds(read));
    const image::SharedBitmap& back = read.value();
    EXPECT_EQ(back->bitsPerPixel(), c.readBits);
    ASSERT_EQ(back->width(), 37);
    ASSERT_EQ(back->height(), 23);
    if (c.minimumPsnr == 0)
        EXPECT_TRUE(samePixels(*source, *back));
    else
        EXPECT_GE(psnr(*source, *back), c.minimumPsnr);
}

// bits and readBits differ where the format decides the depth: a GIF asked for 24 bits comes back
// with 8. The PSNR bound falls with the size of the colour table, from 28 at 8 bits to 18 at 4
// bits, because 16 colours follow a gradient less closely than 256.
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
    auto source = std::make_shared<image::Bitmap>(20, 10, 24);
    source->fill(image::rgb(10, 200, 30));
    // Puts one pixel of the second colour in each column, at row x % 10, so columns 3 and 13 both
    // get theirs in row 3. The picture then has two colours, well within the 16 of a 4-bit table,
    // and has to survive without loss.
    for (int x = 0; x < 20; ++x)
        source->rgbLine(x % 10)[x] = image::rgb(250, 5, 99);
    const auto back = readAny(encoded("GIF", *source, 4), 0);
    ASSERT_TRUE(succeeds(back));
    EXPECT_TRUE(samePixels(*source, *back.value()));
}

TEST(RoundTrip, JpegGrayscaleIsWrittenAtDepthOneAndReadAsEightBitGrey)
{
    const image::SharedBitmap source = gradient(40, 30);
    codeclib::EncodeOptions options;
    options.jpegQuality = 95;
    const auto read = readAny(encoded("JPEG", *source, 1, options), 0);
    ASSERT_TRUE(succeeds(read));
    const image::SharedBitmap& back = read.value();
    ASSERT_EQ(back->bitsPerPixel(), 8);
    const image::Rgb p = back->pixel(20, 15);
    EXPECT_EQ(image::red(p), image::green(p));
    EXPECT_EQ(image::green(p), image::blue(p));
    const image::Rgb s = source->pixel(20, 15);
    // The usual luma weights in thousandths. Here the source pixel is (130, 131, 84), which gives
    // 125343 / 1000 = 125; the margin of 6 allows for JPEG loss.
    const int expected =
        (299 * image::red(s) + 587 * image::green(s) + 114 * image::blue(s)) / 1000;
    EXPECT_NEAR(int(image::red(p)), expected, 6);
}

TEST(RoundTrip, JpegQualityChangesSizeAndSmoothingIsAccepted)
{
    const image::SharedBitmap source = gradient(64, 64);
    codeclib::EncodeOptions low;
    low.jpegQuality = 10;
    codeclib::EncodeOptions high;
    high.jpegQuality = 100;
    high.jpegSmoothing = 50;
    EXPECT_LT(encoded("JPEG", *source, 24, low).size(), encoded("JPEG", *source, 24, high).size());
    codeclib::EncodeOptions tooHigh;
    tooHigh.jpegQuality = 101;
    // encodeAs is called directly because encoded() would record a test failure for the error that
    // is wanted here.
    EXPECT_EQ(errorOf(encodeAs("JPEG", *source, tooHigh)), ErrorCode::BadArgument);
    codeclib::EncodeOptions negative;
    negative.jpegSmoothing = -1;
    EXPECT_EQ(errorOf(encodeAs("JPEG", *source, negative)), ErrorCode::BadArgument);
}

TEST(RoundTrip, BlackAndWhiteHasABlackAndWhiteTable)
{
    const auto back = readAny(encoded("BMP", *gradient(30, 30), 1), 0);
    ASSERT_TRUE(succeeds(back));
    ASSERT_EQ(back.value()->bitsPerPixel(), 1);
    // The order matters as well as the colours: index 0 has to be black and index 1 white.
    EXPECT_EQ(back.value()->colorTable(),
              (std::vector<image::Rgb>{image::rgb(0, 0, 0), image::rgb(255, 255, 255)}));
}

TEST(RoundTrip, AnUnwritableDepthIsAnErrorNotASilentChange)
{
    const image::SharedBitmap source = gradient(8, 8);
    // None of these depths may be replaced by a neighbouring one that the codec can write; the
    // caller has to get BadDepth.
    const std::pair<const char*, int> cases[] = {{"BMP", 16}, {"PNG", 2}, {"GIF", 0}};
    for (const auto& [codec, bits] : cases) {
        codeclib::EncodeOptions options;
        options.bitsPerPixel = bits;
        EXPECT_EQ(errorOf(encodeAs(codec, *source, options)), ErrorCode::BadDepth) << codec;
    }
}

TEST(RoundTrip, TheReadOnlyFormatsHaveNoEncoder)
{
    for (const char* codec : {"TGA", "EPS", "PCD"}) {
        // encodeAs also answers Unsupported for a name it doesn't know, so this check shows that
        // the codec exists and refuses by itself. The name has to be registered, as the pointer is
        // used without a test.
        EXPECT_FALSE(codeclib::codecNamed(codec)->encodes()) << codec;
        EXPECT_EQ(errorOf(encodeAs(codec, *gradient(4, 4), {})), ErrorCode::Unsupported) << codec;
    }
}

}  // namespace
