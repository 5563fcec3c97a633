// Reading: file information by content, the requested depth, and BMP's header variants.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

constexpr image::Rgb Red = image::rgb(255, 0, 0), Green = image::rgb(0, 255, 0),
                     Blue = image::rgb(0, 0, 255), Black = image::rgb(0, 0, 0),
                     White = image::rgb(255, 255, 255);

struct Info {
    Status status = 0;
    std::string name;
    int width = 0, height = 0, bits = 0, images = 0;
    std::string detail;
};

Info infoOf(const std::string& path)
{
    char name[81] = {};
    char detail[81] = {};
    std::int16_t w = 0, h = 0, bits = 0, images = 0, reserved = 7;
    Info info;
    info.status = fileinfo(path.c_str(), name, &w, &h, &bits, &images, &reserved, detail, 0);
    info.name = name;
    info.detail = detail;
    info.width = w;
    info.height = h;
    info.bits = bits;
    info.images = images;
    return info;
}

// Files written by the library's writers, described by fileinfo.
TEST(FileInfo, DescribesEveryWritableFormat)
{
    Scratch scratch;
    const image::SharedBitmap picture = gradient(50, 20);
    const std::string bmp = scratch.path("a"), gif = scratch.path("b"), png = scratch.path("c"),
                      ipng = scratch.path("d"), jpg = scratch.path("e");
    ASSERT_EQ(writebmpfile(bmp.c_str(), 8, picture, nullptr, nullptr, 0, 0), Success);
    ASSERT_EQ(writegiffile(gif.c_str(), 4, picture, nullptr, nullptr, 0, 0), Success);
    ASSERT_EQ(writepngfile(png.c_str(), 24, 0, picture, nullptr, nullptr, 0, 0), Success);
    ASSERT_EQ(writepngfile(ipng.c_str(), 1, 1, picture, nullptr, nullptr, 0, 0), Success);
    ASSERT_EQ(writejpgfile(jpg.c_str(), 75, 0, 24, picture, nullptr, nullptr, 0, 0), Success);
    struct Expected {
        std::string path, name;
        int bits;
        std::string detail;
    };
    for (const Expected& e :
         {Expected{bmp, "BMP", 8, "none"}, Expected{gif, "GIF", 4, "none"},
          Expected{png, "PNG", 24, "none"}, Expected{ipng, "PNG", 1, "Interlaced"},
          Expected{jpg, "JPEG", 24, "Baseline"}}) {
        const Info info = infoOf(e.path);
        EXPECT_EQ(info.status, Success) << e.name;
        EXPECT_EQ(info.name, e.name);
        EXPECT_EQ(info.width, 50) << e.name;
        EXPECT_EQ(info.height, 20) << e.name;
        EXPECT_EQ(info.bits, e.bits) << e.name;
        EXPECT_EQ(info.images, 1) << e.name;
        EXPECT_EQ(info.detail, e.detail) << e.name;
    }
}

TEST(FileInfo, UnknownContentAndMissingFilesFail)
{
    Scratch scratch;
    writeBytes(scratch.path("text.bmp"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    writeBytes(scratch.path("empty.png"), {});
    EXPECT_EQ(infoOf(scratch.path("text.bmp")).status, ErrUnknownFormat);
    EXPECT_EQ(infoOf(scratch.path("empty.png")).status, ErrUnknownFormat);
    EXPECT_EQ(infoOf(scratch.path("missing.jpg")).status, ErrOpen);
    EXPECT_EQ(infoOf(scratch.folder().string()).status, ErrOpen);
    // A FIFO is refused at once rather than waited on.
    const std::string fifo = scratch.path("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(infoOf(fifo).status, ErrOpen);
}

// The name lies; the content decides (the fixture's name states the case).
TEST(FileInfo, ContentBeatsTheName)
{
    Scratch scratch;
    const std::string path = scratch.path("jpeg-with-bmp-extension.bmp");
    ASSERT_EQ(writejpgfile(path.c_str(), 80, 0, 24, gradient(16, 16), nullptr, nullptr, 0, 0),
              Success);
    EXPECT_EQ(formatName(path), "JPEG");
    image::SharedBitmap bitmap;
    SharedPalette palette;
    EXPECT_EQ(readjpgfile(path.c_str(), 24, 1, 0, &bitmap, &palette, nullptr, 0, 0), Success);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 16);
    image::SharedBitmap untouched;
    EXPECT_EQ(readbmpfile(path.c_str(), 24, 0, &untouched, &palette, nullptr, 0, 0),
              ErrUnknownFormat);
    EXPECT_FALSE(untouched);
    EXPECT_EQ(readpngfile(path.c_str(), 24, 0, &untouched, &palette, nullptr, 0, 0),
              ErrUnknownFormat);
    // TGA has no signature to check: its reader still refuses what another format claims.
    EXPECT_EQ(readtgafile(path.c_str(), 24, 0, &untouched, &palette, nullptr, 0, 0),
              ErrUnknownFormat);
    EXPECT_FALSE(untouched);
}

struct GifStill {
    Info info;
    image::SharedBitmap bitmap;
    std::int16_t frames = 0;
};

GifStill readGifStill(const std::vector<unsigned char>& bytes)
{
    Scratch scratch;
    const std::string path = scratch.path("still.gif");
    writeBytes(path, bytes);
    GifStill still;
    still.info = infoOf(path);
    EXPECT_EQ(still.info.status, Success);
    SharedPalette palette;
    EXPECT_EQ(
        readgiffile(path.c_str(), 0, 0, &still.bitmap, &palette, &still.frames, nullptr, 0, 0),
        Success);
    return still;
}

TEST(FileInfo, GifCountsItsFramesAndReaderReportsThem)
{
    // Two 1x1 frames, the second offset: GIF89a with a global table of two colours.
    static constexpr std::array<unsigned char, 50> twoFrames = {
        'G',  'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,  // screen 2x1, table of 2
        255,  0,   0,   0,   0,   255,                          // red, blue
        0x2c, 0,   0,   0,   0,   1,   0, 1, 0, 0, 2,    2, 0x4c,
        0x01, 0,  // frame 1 at (0,0): index 1
        0x2c, 1,   0,   0,   0,   1,   0, 1, 0, 0, 2,    2, 0x44,
        0x01, 0,  // frame 2 at (1,0): index 0
        0x3b};
    const GifStill still = readGifStill({twoFrames.begin(), twoFrames.end()});
    EXPECT_EQ(still.info.images, 2);
    EXPECT_EQ(still.info.width, 2);
    ASSERT_TRUE(still.bitmap);
    EXPECT_EQ(still.frames, 2);
    // The still is the first frame alone; what it leaves uncovered is white.
    EXPECT_EQ(still.bitmap->pixel(0, 0), Blue);
    EXPECT_EQ(still.bitmap->pixel(1, 0), White);
}

TEST(FileInfo, AGifsTransparentIndexShowsWhite)
{
    const std::vector<unsigned char> transparent = {
        'G',  'I',  'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,    255,  0, 0,
        0,    0,    255,                                                            // red, blue
        0x21, 0xf9, 4,   1,   0,   0,   0, 0,                                       // index 0 clear
        0x2c, 0,    0,   0,   0,   2,   0, 1, 0, 0, 2,    2, 0x44, 0x0a, 0, 0x3b};  // indexes 0, 1
    const GifStill still = readGifStill(transparent);
    ASSERT_TRUE(still.bitmap);
    EXPECT_EQ(still.bitmap->pixel(0, 0), White);
    EXPECT_EQ(still.bitmap->pixel(1, 0), Blue);
}

TEST(FileInfo, AGifWithoutItsTrailerIsReadWhole)
{
    const std::vector<unsigned char> noTrailer = {
        'G', 'I', 'F',  '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0,    0,    0,
        0,   255, 0x2c, 0,   0,   0,   0, 1, 0, 1, 0,    0, 2, 2,   0x4c, 0x01, 0};
    const GifStill still = readGifStill(noTrailer);
    ASSERT_TRUE(still.bitmap);
    EXPECT_EQ(still.frames, 1);
    EXPECT_EQ(still.bitmap->pixel(0, 0), Blue);
}

TEST(FileInfo, ManyFramesAreCountedInBoundedMemoryAndTheCountSaturates)
{
    std::vector<unsigned char> gif = {'G',  'I', 'F', '8', '9', 'a', 1,   0,   1,  0,
                                      0x80, 0,   0,   0,   0,   0,   255, 255, 255};
    const std::vector<unsigned char> frame = {0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4c, 0x01, 0};
    for (int i = 0; i < 40000; ++i)
        gif.insert(gif.end(), frame.begin(), frame.end());
    gif.push_back(0x3b);
    const GifStill still = readGifStill(gif);
    EXPECT_EQ(still.info.images, 32767);
    ASSERT_TRUE(still.bitmap);
    EXPECT_EQ(still.frames, 32767);
    EXPECT_EQ(still.bitmap->pixel(0, 0), White);
}

// Inline BMP fixtures of the header variants, with the pixels they hold.
struct BmpFixture {
    const char* label;
    std::vector<unsigned char> bytes;
    int width, height, bits;
    const char* detail;
    std::vector<image::Rgb> pixels;  // row by row from the top
};

void PrintTo(const BmpFixture& f, std::ostream* out) { *out << f.label; }

class BmpVariant : public ::testing::TestWithParam<BmpFixture> {};

TEST_P(BmpVariant, DecodesToTheExpectedPixels)
{
    const BmpFixture& f = GetParam();
    Scratch scratch;
    const std::string path = scratch.path("fixture.bmp");
    writeBytes(path, f.bytes);
    const Info info = infoOf(path);
    ASSERT_EQ(info.status, Success);
    EXPECT_EQ(info.bits, f.bits);
    EXPECT_EQ(info.detail, f.detail);
    image::SharedBitmap bitmap;
    SharedPalette palette;
    ASSERT_EQ(readbmpfile(path.c_str(), 0, 0, &bitmap, &palette, nullptr, 0, 0), Success);
    ASSERT_EQ(bitmap->width(), f.width);
    ASSERT_EQ(bitmap->height(), f.height);
    EXPECT_EQ(bitmap->bitsPerPixel(), f.bits);
    EXPECT_EQ(palette != nullptr, f.bits <= 8);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            EXPECT_EQ(bitmap->pixel(x, y), f.pixels[static_cast<std::size_t>(y * f.width + x)])
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, BmpVariant,
    ::testing::Values(
        BmpFixture{"Rle8",
                   {'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                    0, 0, 1, 0, 8, 0, 1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
                    0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0,  // table:
                                                             // blue, red
                    2, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1},     // bottom row: red red; top: blue red
                   2,
                   2,
                   8,
                   "RLE8",
                   {Blue, Red, Red, Red}},
        BmpFixture{"Rle4",
                   {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 1, 0,
                    0, 0, 1, 0, 4, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0,  // table:
                                                            // black,
                                                            // white
                    4, 0x10, 0, 1},                         // run of 4 alternating 1, 0
                   4,
                   1,
                   4,
                   "RLE4",
                   {White, Black, White, Black}},
        BmpFixture{"ShortTableBeforeThePixels",
                   {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0,
                    0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0,  // two entries
                                                          // of 256
                                                          // implied:
                                                          // green, blue
                    1, 0, 0, 0},                          // blue, green, padding
                   2,
                   1,
                   8,
                   "none",
                   {Blue, Green}},
        BmpFixture{"TwoBitWidenedToFour",
                   {'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 1, 0,
                    0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 255, 0, 0, 0,  // black,
                                                                                        // white,
                                                                                        // red, blue
                    0b11100100, 0, 0, 0},  // indexes 3, 2, 1
                   3,
                   1,
                   4,
                   "none",
                   {Blue, Red, White}},
        BmpFixture{
            "Os2Core24",
            {'B', 'M', 34, 0, 0, 0, 0, 0,  0, 0, 26, 0,   0, 0,   12, 0, 0,
             0,   2,   0,  1, 0, 1, 0, 24, 0, 0, 0,  255, 0, 255, 0,  0, 0},  // red, green, padding
            2,
            1,
            24,
            "none",
            {Red, Green}},
        BmpFixture{
            "TopDownBitfields565",
            {'B', 'M',  74, 0, 0,    0,    0,    0,    0,    0, 66, 0,    0, 0, 40, 0, 0,
             0,   1,    0,  0, 0,    0xfe, 0xff, 0xff, 0xff, 1, 0,  16,   0, 3, 0,  0, 0,
             8,   0,    0,  0, 0,    0,    0,    0,    0,    0, 0,  0,    0, 0, 0,  0, 0,
             0,   0,    0,  0, 0xf8, 0,    0,    0xe0, 0x07, 0, 0,  0x1f, 0, 0, 0,  // masks 5-6-5
             0,   0xf8, 0,  0, 0xe0, 0x07, 0,    0},  // red on top, green below
            1,
            2,
            24,
            "Bitfields",
            {Red, Green}},
        BmpFixture{"AlphaOverWhite",
                   {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0,
                    0, 0, 1, 0, 32, 0, 6, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255,  // masks R,
                                                                                         // G, B, A
                    0, 0, 255, 0x80, 255, 0, 0, 255},  // half-transparent red, opaque blue
                   2,
                   1,
                   24,
                   "Bitfields",
                   {image::rgb(255, 127, 127), Blue}},
        BmpFixture{
            "Rgb32",
            {'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,   0, 40, 0, 0, 0,   2, 0, 0,
             0,   1,   0,  0, 0, 1, 0, 32, 0, 0, 0,  0, 0,   8, 0,  0, 0, 0,   0, 0, 0,
             0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 255, 0, 0,  0, 0, 255, 0, 0},  // blue,
                                                                                       // green
                                                                                       // (BGRX)
            2,
            1,
            24,
            "none",
            {Blue, Green}}),
    [](const ::testing::TestParamInfo<BmpFixture>& param) {
        return std::string(param.param.label);
    });

TEST(RequestedDepth, ManyColoursAreQuantisedToTheAskedTable)
{
    Scratch scratch;
    const std::string path = scratch.path("colour.png");
    const image::SharedBitmap source = gradient(60, 40);
    ASSERT_EQ(writepngfile(path.c_str(), 24, 0, source, nullptr, nullptr, 0, 0), Success);
    for (const bool dither : {false, true}) {
        for (const int bits : {8, 4}) {
            image::SharedBitmap bitmap;
            ASSERT_EQ(readAny(path, bits, bitmap, dither), Success);
            EXPECT_EQ(bitmap->bitsPerPixel(), bits);
            EXPECT_LE(bitmap->colorTable().size(), std::size_t{1} << bits);
            EXPECT_GE(psnr(*source, *bitmap), bits == 8 ? 28 : 18) << bits << dither;
        }
        image::SharedBitmap bw;
        ASSERT_EQ(readAny(path, 1, bw, dither), Success);
        EXPECT_EQ(bw->bitsPerPixel(), 1);
        EXPECT_EQ(bw->colorTable(), (std::vector<image::Rgb>{Black, White}));
    }
}

TEST(RequestedDepth, GreyPicturesStayGreyAtFewerBits)
{
    Scratch scratch;
    const std::string path = scratch.path("grey.jpg");
    ASSERT_EQ(writejpgfile(path.c_str(), 90, 0, 1, gradient(64, 64), nullptr, nullptr, 0, 0),
              Success);
    image::SharedBitmap bitmap;
    ASSERT_EQ(readAny(path, 4, bitmap, true), Success);
    ASSERT_EQ(bitmap->bitsPerPixel(), 4);
    for (const image::Rgb c : bitmap->colorTable()) {
        EXPECT_NEAR(int(image::red(c)), int(image::green(c)), 1);
        EXPECT_NEAR(int(image::green(c)), int(image::blue(c)), 1);
    }
}

TEST(RequestedDepth, DitheringChangesTheResultAndKeepsTheAverage)
{
    Scratch scratch;
    const std::string path = scratch.path("grey.bmp");
    auto grey = std::make_shared<image::Bitmap>(32, 32, 24);
    grey->fill(image::rgb(100, 100, 100));
    ASSERT_EQ(writebmpfile(path.c_str(), 24, grey, nullptr, nullptr, 0, 0), Success);
    image::SharedBitmap threshold, dithered;
    ASSERT_EQ(readAny(path, 1, threshold, false), Success);
    ASSERT_EQ(readAny(path, 1, dithered, true), Success);
    int whites = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(threshold->pixel(x, y), Black);
            whites += dithered->pixel(x, y) == White;
        }
    EXPECT_NEAR(whites / 1024.0, 100 / 255.0, 0.05);
}

TEST(RequestedDepth, FewerBitsThanAskedKeepTheirOwnDepthAndTwentyFourExpands)
{
    Scratch scratch;
    const std::string path = scratch.path("two.png");
    const image::SharedBitmap source = indexedPattern(9, 9, 1, 2);
    ASSERT_EQ(writepngfile(path.c_str(), 1, 0, source, nullptr, nullptr, 0, 0), Success);
    image::SharedBitmap at8, at24;
    ASSERT_EQ(readAny(path, 8, at8), Success);
    EXPECT_EQ(at8->bitsPerPixel(), 1);
    EXPECT_TRUE(samePixels(*source, *at8));
    ASSERT_EQ(readAny(path, 24, at24), Success);
    EXPECT_EQ(at24->bitsPerPixel(), 24);
    EXPECT_TRUE(samePixels(*source, *at24));
}

TEST(RequestedDepth, JpegAtEightBitsUsesAColourTable)
{
    Scratch scratch;
    const std::string path = scratch.path("photo.jpg");
    const image::SharedBitmap source = gradient(48, 48);
    ASSERT_EQ(writejpgfile(path.c_str(), 95, 0, 24, source, nullptr, nullptr, 0, 0), Success);
    for (const int bits : {8, 4, 1}) {
        image::SharedBitmap bitmap;
        ASSERT_EQ(readAny(path, bits, bitmap, true), Success);
        EXPECT_EQ(bitmap->bitsPerPixel(), bits);
        if (bits > 1) {
            EXPECT_GE(psnr(*source, *bitmap), bits == 8 ? 26 : 16);
        }
    }
}

TEST(RequestedDepth, BadDepthsAndMissingOutputsAreRefused)
{
    Scratch scratch;
    const std::string path = scratch.path("p.png");
    ASSERT_EQ(writepngfile(path.c_str(), 24, 0, gradient(4, 4), nullptr, nullptr, 0, 0), Success);
    image::SharedBitmap bitmap;
    SharedPalette palette;
    EXPECT_EQ(readpngfile(path.c_str(), 16, 0, &bitmap, &palette, nullptr, 0, 0), ErrBadDepth);
    EXPECT_EQ(readpngfile(path.c_str(), 8, 0, nullptr, &palette, nullptr, 0, 0), ErrBadArgument);
    EXPECT_EQ(readpngfile(nullptr, 8, 0, &bitmap, &palette, nullptr, 0, 0), ErrOpen);
    EXPECT_FALSE(bitmap);
}

TEST(ErrorTexts, EveryErrorNumberHasAText)
{
    EXPECT_STREQ(codecerrortext(Success), "");
    for (Status s = ErrOpen; s >= ErrInternal; --s) {
        const char* text = codecerrortext(s);
        ASSERT_NE(text, nullptr) << s;
        EXPECT_GT(std::strlen(text), 10u) << s;
        EXPECT_LT(std::strlen(text), 100u) << s;
    }
    EXPECT_EQ(codecerrortext(0), nullptr);
    EXPECT_EQ(codecerrortext(ErrInternal - 1), nullptr);
    EXPECT_EQ(codecerrortext(2), nullptr);
}

}  // namespace
