// Reading: file information by content, the requested depth, and BMP's header variants.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

constexpr image::Rgb Red = image::rgb(255, 0, 0), Green = image::rgb(0, 255, 0),
                     Blue = image::rgb(0, 0, 255), Black = image::rgb(0, 0, 0),
                     White = image::rgb(255, 255, 255);

// Holds a description in flat form so that a test can compare fields without unwrapping a result
// first. When error is set, the other fields keep their defaults: empty strings and zeros.
struct Info {
    std::optional<ErrorCode> error;
    std::string name;
    int width = 0, height = 0, bits = 0, images = 0;
    std::string detail;
};

// Runs recognition and description only; no pixels are decoded here. Success shows up as an empty
// error, which is why the callers compare it with std::nullopt.
Info infoOf(const Bytes& bytes)
{
    const auto described = codeclib::describe(bytes);
    Info info;
    info.error = errorOf(described);
    // The result may be dereferenced only when it holds a value, so a failure leaves here with
    // nothing but the error filled in.
    if (!described)
        return info;
    info.name = described->name;
    info.detail = described->detail;
    info.width = described->width;
    info.height = described->height;
    info.bits = described->bitsPerPixel;
    info.images = described->images;
    return info;
}

// Files made by the library's encoders, described by the file information.
TEST(FileInfo, DescribesEveryWritableFormat)
{
    const image::SharedBitmap picture = gradient(50, 20);
    codeclib::EncodeOptions interlaced;
    interlaced.pngInterlaced = true;
    codeclib::EncodeOptions quality;
    quality.jpegQuality = 75;
    // Ties an encoded file to what its description must report. The bits value repeats the depth
    // passed to the encoder, so the depth has to survive the trip through the file.
    struct Expected {
        Bytes file;
        std::string name;
        int bits;
        std::string detail;
    };
    // The list is built before the first pass, so all five files are already encoded when checking
    // starts. One picture serves every row, which keeps width, height and image count constant
    // while format, depth and detail vary. The two PNG rows differ in detail as well as depth:
    // only the one written with the interlaced option must report it.
    for (const Expected& e :
         {Expected{encoded("BMP", *picture, 8), "BMP", 8, "none"},
          Expected{encoded("GIF", *picture, 4), "GIF", 4, "none"},
          Expected{encoded("PNG", *picture, 24), "PNG", 24, "none"},
          Expected{encoded("PNG", *picture, 1, interlaced), "PNG", 1, "Interlaced"},
          Expected{encoded("JPEG", *picture, 24, quality), "JPEG", 24, "Baseline"}}) {
        const Info info = infoOf(e.file);
        EXPECT_EQ(info.error, std::nullopt) << e.name;
        EXPECT_EQ(info.name, e.name);
        EXPECT_EQ(info.width, 50) << e.name;
        EXPECT_EQ(info.height, 20) << e.name;
        EXPECT_EQ(info.bits, e.bits) << e.name;
        EXPECT_EQ(info.images, 1) << e.name;
        EXPECT_EQ(info.detail, e.detail) << e.name;
    }
}

TEST(FileInfo, UnknownContentFails)
{
    EXPECT_EQ(infoOf({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}).error,
              ErrorCode::UnknownFormat);
    // Empty input is an ordinary unknown format, with the same error as unrecognised text, and not
    // a case of its own.
    EXPECT_EQ(infoOf({}).error, ErrorCode::UnknownFormat);
}

// Each codec decodes only what recognition gives it.
TEST(FileInfo, ACodecRefusesWhatAnotherFormatClaims)
{
    const Bytes jpeg = encoded("JPEG", *gradient(16, 16), 24);
    EXPECT_EQ(formatName(jpeg), "JPEG");
    // First the matching codec must accept the file, so that the refusals below can be put down to
    // the codec chosen and not to a damaged JPEG.
    const auto decoded = codeclib::codecNamed("JPEG")->decode(jpeg, {24, false});
    ASSERT_TRUE(succeeds(decoded));
    EXPECT_EQ(decoded.value()->width(), 16);
    // TGA has no signature to check: its decoder still refuses what another format claims.
    for (const char* other : {"BMP", "PNG", "TGA"}) {
        EXPECT_EQ(errorOf(codeclib::codecNamed(other)->decode(jpeg, {24, false})),
                  ErrorCode::UnknownFormat)
            << other;
        // Describing must refuse just as decoding does; otherwise a file could be reported as a
        // format that its own codec will not open.
        EXPECT_EQ(errorOf(codeclib::codecNamed(other)->describe(jpeg)), ErrorCode::UnknownFormat)
            << other;
    }
}

// Pairs the description of a GIF with its decoded picture. The bitmap stays null when decoding
// failed, so each test asserts it before reading a pixel.
struct GifStill {
    Info info;
    image::SharedBitmap bitmap;
};

// Uses EXPECT throughout because the ASSERT macros return without a value and so cannot stand in a
// function that returns one. A failure is recorded here, and the caller's own assertion on the
// bitmap then stops the test.
GifStill readGifStill(const Bytes& bytes)
{
    GifStill still;
    still.info = infoOf(bytes);
    EXPECT_EQ(still.info.error, std::nullopt);
    // Depth 0 is an accepted request, unlike the depths 16, 2 and -1 that are refused elsewhere in
    // these tests.
    const auto decoded = readAny(bytes, 0);
    EXPECT_TRUE(succeeds(decoded));
    if (decoded)
        still.bitmap = decoded.value();
    return still;
}

TEST(FileInfo, GifCountsItsFrames)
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
    // The still is the first frame alone; what it leaves uncovered is white.
    EXPECT_EQ(still.bitmap->pixel(0, 0), Blue);
    // The second frame would paint this pixel red, so white shows that it was counted but not
    // drawn.
    EXPECT_EQ(still.bitmap->pixel(1, 0), White);
}

TEST(FileInfo, AGifsTransparentIndexShowsWhite)
{
    // The control block's flag byte 1 switches transparency on, and its index byte 0 picks the red
    // entry. The data 0x44 0x0a reads as the codes 4, 0, 1, 5, giving one transparent and one blue
    // pixel. Were the control block ignored, the left pixel would come out red.
    const Bytes transparent = {'G',  'I',  'F',  '8',  '9', 'a', 2, 0, 1,   0,
                               0x80, 0,    0,    255,  0,   0,   0, 0, 255,  // red, blue
                               0x21, 0xf9, 4,    1,    0,   0,   0, 0,       // index 0 clear
                               0x2c, 0,    0,    0,    0,   2,   0, 1, 0,   0,
                               2,    2,    0x44, 0x0a, 0,   0x3b};  // indexes 0, 1
    const GifStill still = readGifStill(transparent);
    ASSERT_TRUE(still.bitmap);
    EXPECT_EQ(still.bitmap->pixel(0, 0), White);
    EXPECT_EQ(still.bitmap->pixel(1, 0), Blue);
}

TEST(FileInfo, AGifWithoutItsTrailerIsReadWhole)
{
    // The bytes stop after the zero that closes the image data, where 0x3b would normally follow.
    // The end of the input has to count as the end of the file, with the finished frame kept.
    const Bytes noTrailer = {'G', 'I', 'F', '8', '7', 'a', 1,   0,    1,    0, 0x80, 0,
                             0,   255, 0,   0,   0,   0,   255, 0x2c, 0,    0, 0,    0,
                             1,   0,   1,   0,   0,   2,   2,   0x4c, 0x01, 0};
    const GifStill still = readGifStill(noTrailer);
    ASSERT_TRUE(still.bitmap);
    EXPECT_EQ(still.info.images, 1);
    EXPECT_EQ(still.bitmap->pixel(0, 0), Blue);
}

TEST(FileInfo, ManyFramesAreCountedInBoundedMemory)
{
    // The header and table take 19 bytes and each frame 15, so the finished file has 19 + 40000 *
    // 15 + 1 = 600020 bytes. The count of 40000 also lies above 32767, the limit of a signed
    // 16-bit counter.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    const Bytes frame = {0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4c, 0x01, 0};
    for (int i = 0; i < 40000; ++i)
        gif.insert(gif.end(), frame.begin(), frame.end());
    gif.push_back(0x3b);
    const GifStill still = readGifStill(gif);
    EXPECT_EQ(still.info.images, 40000);
    ASSERT_TRUE(still.bitmap);
    EXPECT_EQ(still.bitmap->pixel(0, 0), White);
}

// Inline BMP fixtures of the header variants, with the pixels they hold.
struct BmpFixture {
    const char* label;
    // A whole file: a 14-byte file header, the info header, then masks or a colour table where
    // present, then the pixels. Colours are stored blue first, so 255, 0, 0 in a table is blue,
    // the reverse of the argument order of image::rgb.
    std::vector<unsigned char> bytes;
    // Expected values after decoding, which may differ from the header. A 2-bit file becomes 4
    // bits, 16-bit and 32-bit files become 24, and a stored height of -2 (0xfffffffe) means two
    // rows from the top down.
    int width, height, bits;
    const char* detail;
    // Holds final colours, with alpha already blended over white. Red with alpha 128 keeps 255 in
    // red, while green and blue become 255 * 127 / 255 = 127.
    std::vector<image::Rgb> pixels;  // row by row from the top
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// parameter in place of the raw bytes of the struct.
void PrintTo(const BmpFixture& f, std::ostream* out) { *out << f.label; }

class BmpVariant : public ::testing::TestWithParam<BmpFixture> {};

TEST_P(BmpVariant, DecodesToTheExpectedPixels)
{
    const BmpFixture& f = GetParam();
    const Info info = infoOf(f.bytes);
    ASSERT_EQ(info.error, std::nullopt);
    // The description and the decoded bitmap are both held to the same f.bits, so file information
    // must report the widened depth and not the one in the header.
    EXPECT_EQ(info.bits, f.bits);
    EXPECT_EQ(info.detail, f.detail);
    const auto decoded = codeclib::codecNamed("BMP")->decode(f.bytes, {});
    ASSERT_TRUE(succeeds(decoded));
    const image::SharedBitmap& bitmap = decoded.value();
    // The sizes are asserted before the pixel loop because they bound both pixel() and the index
    // into f.pixels.
    ASSERT_EQ(bitmap->width(), f.width);
    ASSERT_EQ(bitmap->height(), f.height);
    EXPECT_EQ(bitmap->bitsPerPixel(), f.bits);
    // A colour table must exist exactly when the depth is 8 bits or less; a 24-bit result has to
    // leave it empty.
    EXPECT_EQ(!bitmap->colorTable().empty(), f.bits <= 8);
    // Row y starts at y * width in the expected list, so in a picture 2 wide the pixel (0, 1) is
    // entry 2, the first of the second row.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            EXPECT_EQ(bitmap->pixel(x, y), f.pixels[static_cast<std::size_t>(y * f.width + x)])
                << x << "," << y;
}

// Each entry's pixel offset, at byte 10, must match its layout: 62 in Rle8 is 14 + 40 + 8 for two
// table entries. Rle8 data traces as 2,1 (two of index 1), 0,0 (end of row), 1,0 and 1,1 (one each
// of index 0 and 1), 0,0, then 0,1 (end of bitmap). Rows run from the bottom up, so the red pair
// is the lower row. Uncompressed rows are padded to four bytes.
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
        // The label becomes part of the test name, so it must be unique and hold only letters and
        // digits.
        return std::string(param.param.label);
    });

TEST(RequestedDepth, ManyColoursAreQuantisedToTheAskedTable)
{
    const image::SharedBitmap source = gradient(60, 40);
    const Bytes png = encoded("PNG", *source, 24);
    for (const bool dither : {false, true}) {
        for (const int bits : {8, 4}) {
            const auto read = readAny(png, bits, dither);
            ASSERT_TRUE(succeeds(read));
            const image::SharedBitmap& bitmap = read.value();
            EXPECT_EQ(bitmap->bitsPerPixel(), bits);
            // A table may be smaller than the depth allows but not larger: at most 256 entries for
            // 8 bits and 16 for 4.
            EXPECT_LE(bitmap->colorTable().size(), std::size_t{1} << bits);
            // The floors are in decibels, where higher is closer. With the usual peak of 255, 28
            // allows a root mean square error of about 10 and 18 one of about 32.
            EXPECT_GE(psnr(*source, *bitmap), bits == 8 ? 28 : 18) << bits << dither;
        }
        const auto bw = readAny(png, 1, dither);
        ASSERT_TRUE(succeeds(bw));
        EXPECT_EQ(bw.value()->bitsPerPixel(), 1);
        // One bit is a special case: the table is fixed as black then white, in that order, with
        // or without dithering.
        EXPECT_EQ(bw.value()->colorTable(), (std::vector<image::Rgb>{Black, White}));
    }
}

TEST(RequestedDepth, GreyPicturesStayGreyAtFewerBits)
{
    codeclib::EncodeOptions options;
    options.jpegQuality = 90;
    const auto read = readAny(encoded("JPEG", *gradient(64, 64), 1, options), 4, true);
    ASSERT_TRUE(succeeds(read));
    ASSERT_EQ(read.value()->bitsPerPixel(), 4);
    // Checks the table and not the pixels, so even an entry that no pixel uses must be grey. The
    // margin of 1 leaves room for rounding in colour conversion.
    for (const image::Rgb c : read.value()->colorTable()) {
        EXPECT_NEAR(int(image::red(c)), int(image::green(c)), 1);
        EXPECT_NEAR(int(image::green(c)), int(image::blue(c)), 1);
    }
}

TEST(RequestedDepth, DitheringChangesTheResultAndKeepsTheAverage)
{
    // A flat picture makes the outcome predictable: with no dithering, every pixel must fall on
    // the same side of the threshold. BMP at 24 bits keeps the value 100 exactly.
    auto grey = std::make_shared<image::Bitmap>(32, 32, 24);
    grey->fill(image::rgb(100, 100, 100));
    const Bytes bmp = encoded("BMP", *grey, 24);
    const auto threshold = readAny(bmp, 1, false);
    const auto dithered = readAny(bmp, 1, true);
    ASSERT_TRUE(succeeds(threshold));
    ASSERT_TRUE(succeeds(dithered));
    int whites = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(threshold.value()->pixel(x, y), Black);
            // The comparison adds 1 for white and 0 otherwise.
            whites += dithered.value()->pixel(x, y) == White;
        }
    // Dithering must keep the mean brightness: 100 / 255 is about 0.392, or some 402 white pixels
    // of 1024. The margin of 0.05 accepts counts from 351 to 452.
    EXPECT_NEAR(whites / 1024.0, 100 / 255.0, 0.05);
}

TEST(RequestedDepth, FewerBitsThanAskedKeepTheirOwnDepthAndTwentyFourExpands)
{
    const image::SharedBitmap source = indexedPattern(9, 9, 1, 2);
    const Bytes png = encoded("PNG", *source, 1);
    // For a table depth the request is an upper limit: a 1-bit file asked for at 8 bits stays at 1
    // and its pixels are untouched.
    const auto at8 = readAny(png, 8);
    ASSERT_TRUE(succeeds(at8));
    EXPECT_EQ(at8.value()->bitsPerPixel(), 1);
    EXPECT_TRUE(samePixels(*source, *at8.value()));
    // A request for 24 is different, as it does raise the depth. The colours must still match the
    // 1-bit source exactly.
    const auto at24 = readAny(png, 24);
    ASSERT_TRUE(succeeds(at24));
    EXPECT_EQ(at24.value()->bitsPerPixel(), 24);
    EXPECT_TRUE(samePixels(*source, *at24.value()));
}

TEST(RequestedDepth, JpegAtEightBitsUsesAColourTable)
{
    const image::SharedBitmap source = gradient(48, 48);
    codeclib::EncodeOptions options;
    options.jpegQuality = 95;
    const Bytes jpeg = encoded("JPEG", *source, 24, options);
    for (const int bits : {8, 4, 1}) {
        const auto read = readAny(jpeg, bits, true);
        ASSERT_TRUE(succeeds(read));
        EXPECT_EQ(read.value()->bitsPerPixel(), bits);
        if (bits > 1) {
            // Both floors are 2 dB below those of the PNG test, since JPEG loses some detail
            // before the colours are reduced. At 1 bit only the depth is checked.
            EXPECT_GE(psnr(*source, *read.value()), bits == 8 ? 26 : 16);
        }
    }
}

TEST(RequestedDepth, BadDepthsAreRefused)
{
    const Bytes png = encoded("PNG", *gradient(4, 4), 24);
    // The refusal concerns the request, not the file: a 2-bit BMP can be read, yet 2 is not a
    // depth one may ask for.
    for (const int bits : {16, 2, -1})
        EXPECT_EQ(errorOf(readAny(png, bits)), ErrorCode::BadDepth) << bits;
}

TEST(ErrorTexts, EveryErrorNumberHasAText)
{
    // Walks downwards because the error numbers descend from UnknownFormat to Internal. They must
    // be contiguous, since a gap without a text would stop the test.
    for (int code = int(ErrorCode::UnknownFormat); code >= int(ErrorCode::Internal); --code) {
        const char* text = codeclib::errorText(code);
        // Must be an assertion that ends the test, because strlen on a null pointer is undefined.
        // The length checks then accept 11 to 99 characters.
        ASSERT_NE(text, nullptr) << code;
        EXPECT_GT(std::strlen(text), 10u) << code;
        EXPECT_LT(std::strlen(text), 100u) << code;
    }
    // Numbers outside the range give null and not a generic text. Internal - 1 tests the value
    // just beyond the last error, so an error added there must also move the bounds of this test.
    for (const int none : {1, 0, int(ErrorCode::Internal) - 1, 2, 100000})
        EXPECT_EQ(codeclib::errorText(none), nullptr) << none;
}

}  // namespace
