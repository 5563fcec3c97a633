/*
 * Checks the PCX codec in both directions. Pictures it encodes itself must come back with the same
 * depth and colours, while a small builder makes by hand the plane layouts that its writer does
 * not produce. Both kinds go through a scratch file and are read back by the codec. The damage
 * tests cut encoded files short, or use the builder for files with false claims or no palette, and
 * expect errors.
 */
#include <gtest/gtest.h>

#include "tests/codeclib/Fixtures.h"

using namespace fixtures;

namespace {

class PcxRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(PcxRoundTrip, GivesBackEveryPixelAtItsDepth)
{
    const int bits = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("round.pcx");
    // An odd width makes the padding of every plane line count; 70 pixels of one value in the
    // last row make runs longer than one count byte holds.
    const image::SharedBitmap original = patternBitmap(70, 5, bits);
    // A 24-bit row holds colours and the other depths hold indexes, so each needs its own line
    // accessor. The fill is the highest index of the depth, 255 at 8 bits. A count byte keeps six
    // bits for the count, at most 63, so 70 equal bytes need a run of 63 and one of 7.
    if (bits == 24)
        std::fill_n(original->rgbLine(4), 70, image::rgb(200, 201, 202));
    else
        std::fill_n(original->scanLine(4), 70, static_cast<std::uint8_t>((1 << bits) - 1));
    codeclib::EncodeOptions options;
    options.bitsPerPixel = bits;
    writeWith(pcxCodec(), path, *original, options);

    EXPECT_TRUE(pcxCodec().recognises(readBytes(path)));
    const codeclib::FileInfo info = infoWith(pcxCodec(), path);
    EXPECT_EQ(info.name, "PCX");
    EXPECT_EQ(info.bitsPerPixel, bits);
    EXPECT_EQ(info.width, 70);
    EXPECT_EQ(info.height, 5);
    const image::SharedBitmap back = readWith(pcxCodec(), path);
    EXPECT_EQ(back->bitsPerPixel(), bits);
    EXPECT_TRUE(samePixels(*original, *back));
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, PcxRoundTrip, ::testing::Values(1, 4, 8, 24));

TEST(PcxWrite, AMonochromePictureWithWhiteFirstKeepsItsLook)
{
    ScratchFolder folder;
    const std::string path = folder.file("inverted.pcx");
    const image::SharedBitmap inverted = patternBitmap(13, 3, 1);
    // Index 0 is now white, but a one-bit PCX reads back with 0 as black whatever its header
    // colours say (OneBitIgnoresHeaderColours below). The look survives only if the bits are
    // written by colour and not by index.
    inverted->setColorTable({image::rgb(255, 255, 255), image::rgb(0, 0, 0)});
    codeclib::EncodeOptions options;
    options.bitsPerPixel = 1;
    writeWith(pcxCodec(), path, *inverted, options);
    EXPECT_TRUE(samePixels(*inverted, *readWith(pcxCodec(), path)));
}

// Files in layouts our writer never produces. Every byte is written as a run of one
// (0xc1, value), which the encoding allows for any value.
struct RawPcx {
    const char* name;
    int bitsPerPlane;
    int planes;
    Bytes planeLines;                  // one row: the line of each plane in turn, all of one length
    std::vector<image::Rgb> expected;  // the colours of the first four pixels
    // The bits per pixel the codec must report, which differ from the bits per plane: three planes
    // of one bit give a 4-bit picture.
    int depth;
    // Version 3 files carry no palette of their own, so the header colours must be ignored for
    // them.
    int version = 5;
    // Leaves the 48 palette bytes of the header zero.
    bool blankHeaderPalette = false;
};

// All sixteen colours differ, so a wrongly assembled index shows up as a wrong colour.
const std::vector<image::Rgb> HeaderPalette = {
    image::rgb(0, 0, 0),       image::rgb(255, 0, 0),     image::rgb(0, 255, 0),
    image::rgb(0, 0, 255),     image::rgb(255, 255, 0),   image::rgb(0, 255, 255),
    image::rgb(255, 0, 255),   image::rgb(128, 128, 128), image::rgb(10, 20, 30),
    image::rgb(40, 50, 60),    image::rgb(70, 80, 90),    image::rgb(100, 110, 120),
    image::rgb(130, 140, 150), image::rgb(160, 170, 180), image::rgb(190, 200, 210),
    image::rgb(255, 255, 255)};

// Builds a header of 128 bytes and then `rows` copies of the same row. No 256-colour palette is
// appended, whatever the layout. Only the low byte of the height is set, so `rows` must lie
// between 1 and 256.
Bytes pcxFile(const RawPcx& raw, int rows)
{
    Bytes out(128, 0);
    out[0] = 0x0a;
    out[1] = static_cast<std::uint8_t>(raw.version);
    out[2] = 1;
    out[3] = static_cast<std::uint8_t>(raw.bitsPerPlane);
    // The bounds are inclusive and start at zero, so the last column and row are stored, one less
    // than the size.
    out[8] = 3;  // 4 pixels wide
    out[10] = static_cast<std::uint8_t>(rows - 1);
    for (std::size_t i = 0; i < HeaderPalette.size() && !raw.blankHeaderPalette; ++i) {
        out[16 + 3 * i] = static_cast<std::uint8_t>(image::red(HeaderPalette[i]));
        out[17 + 3 * i] = static_cast<std::uint8_t>(image::green(HeaderPalette[i]));
        out[18 + 3 * i] = static_cast<std::uint8_t>(image::blue(HeaderPalette[i]));
    }
    out[65] = static_cast<std::uint8_t>(raw.planes);
    // The length of one plane's line: six bytes over three planes give 2. The bytes must divide
    // evenly among the planes.
    out[66] = static_cast<std::uint8_t>(raw.planeLines.size() / raw.planes);
    out[68] = 1;
    for (int row = 0; row < rows; ++row)
        for (std::uint8_t byte : raw.planeLines)
            out.insert(out.end(), {0xc1, byte});
    return out;
}

class PcxReadsLayout : public ::testing::TestWithParam<RawPcx> {};

TEST_P(PcxReadsLayout, ShowsTheColoursOfTheHeaderPalette)
{
    const RawPcx& raw = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("raw.pcx");
    // Two equal rows, so that a reader losing its place at the end of the first row fails on the
    // second.
    writeBytes(path, pcxFile(raw, 2));
    EXPECT_EQ(infoWith(pcxCodec(), path).bitsPerPixel, raw.depth);
    const image::SharedBitmap bitmap = readWith(pcxCodec(), path);
    ASSERT_EQ(bitmap->width(), 4);
    for (int y : {0, 1})
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bitmap->pixel(x, y), raw.expected[x])
                << x << " " << std::hex << bitmap->pixel(x, y);
}

// In the one-bit layouts the first plane gives the lowest bit of the index, and the leftmost pixel
// is the highest bit of a byte. The planes 0x50, 0x30 and 0x80 start with 0101, 0011 and 1000, so
// the four pixels are the indexes 4, 1, 2 and 3. In the version 3 case each pixel has one plane's
// bit set, giving 1, 2, 4 and 8: blue, green, red and dark gray. The fourth plane of the
// true-colour case must not change the colours.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PcxReadsLayout,
    ::testing::Values(
        RawPcx{"FourBitsInOnePlane",
               4,
               1,
               {0x01, 0x2f},
               {HeaderPalette[0], HeaderPalette[1], HeaderPalette[2], HeaderPalette[15]},
               4},
        RawPcx{"OneBitInThreePlanes",
               1,
               3,
               {0x50, 0, 0x30, 0, 0x80, 0},
               {HeaderPalette[4], HeaderPalette[1], HeaderPalette[2], HeaderPalette[3]},
               4},
        RawPcx{"OneBitBlankPaletteIsBlackAndWhite",
               1,
               1,
               {0x50, 0},
               {image::rgb(0, 0, 0), image::rgb(255, 255, 255), image::rgb(0, 0, 0),
                image::rgb(255, 255, 255)},
               1,
               5,
               true},
        RawPcx{"OneBitIgnoresHeaderColours",
               1,
               1,
               {0x50, 0},
               {image::rgb(0, 0, 0), image::rgb(255, 255, 255), image::rgb(0, 0, 0),
                image::rgb(255, 255, 255)},
               1},
        RawPcx{"Version3MeansEgaColours",
               1,
               4,
               {0x80, 0, 0x40, 0, 0x20, 0, 0x10, 0},
               {image::rgb(0, 0, 170), image::rgb(0, 170, 0), image::rgb(170, 0, 0),
                image::rgb(85, 85, 85)},
               4,
               3},
        RawPcx{"TrueColourWithAlphaPlane",
               8,
               4,
               {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 255, 255, 255, 255},
               {image::rgb(10, 50, 90), image::rgb(20, 60, 100), image::rgb(30, 70, 110),
                image::rgb(40, 80, 120)},
               24}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PcxRecognise, WantsTheManufacturerAVersionAndRunLengthEncoding)
{
    Bytes header(128, 0);
    header[0] = 0x0a;
    header[2] = 1;
    for (std::uint8_t version : {0, 2, 3, 4, 5}) {
        header[1] = version;
        EXPECT_TRUE(pcxCodec().recognises(header)) << int(version);
    }
    header[1] = 1;
    EXPECT_FALSE(pcxCodec().recognises(header));
    header[1] = 5;
    header[2] = 0;
    EXPECT_FALSE(pcxCodec().recognises(header));
    // Restored, so that the length, short of the 128 header bytes, is the only thing wrong.
    header[2] = 1;
    EXPECT_FALSE(pcxCodec().recognises(Bytes(header.begin(), header.begin() + 100)));
}

TEST(PcxDamage, TruncatedPicturesGiveErrors)
{
    ScratchFolder folder;
    for (int bits : {1, 4, 8, 24}) {
        const std::string path = folder.file("whole.pcx");
        codeclib::EncodeOptions options;
        options.bitsPerPixel = bits;
        writeWith(pcxCodec(), path, *patternBitmap(30, 20, bits), options);
        // All depths share one path, so each file is read back before the next one replaces it.
        expectTruncationsFailCleanly(pcxCodec(), readBytes(path));
    }
}

TEST(PcxDamage, AnUnknownLayoutIsRefused)
{
    ScratchFolder folder;
    const std::string path = folder.file("odd.pcx");
    // Two planes of 8 bits are neither one plane of indexes nor the three or four planes of true
    // colour.
    writeBytes(path, pcxFile({"", 8, 2, {1, 2, 3, 4}, {}, 0}, 1));
    EXPECT_EQ(errorOf([&] { readWith(pcxCodec(), path); }), codeclib::ErrorCode::Unsupported);
}

TEST(PcxDamage, ATinyFileClaimingAHugePictureIsRefused)
{
    ScratchFolder folder;
    const std::string path = folder.file("claims.pcx");
    Bytes bytes = pcxFile({"", 8, 1, {1, 2, 3, 4}, {}, 8}, 2);
    // 0x4e1f is 19999, the last column and row. The line length below is 0x4e20, 20000, so the
    // header agrees with itself and only the 16 bytes of data, enough for 8 pixels, give the claim
    // away.
    bytes[8] = bytes[10] = 0x1f;  // 20000 x 20000
    bytes[9] = bytes[11] = 0x4e;
    bytes[66] = 0x20;
    bytes[67] = 0x4e;
    writeBytes(path, bytes);
    EXPECT_EQ(errorOf([&] { readWith(pcxCodec(), path); }), codeclib::ErrorCode::BadData);
}

TEST(PcxDamage, AVersion5PictureOf256ColoursWithoutItsPaletteGivesAnError)
{
    ScratchFolder folder;
    const std::string path = folder.file("nopalette.pcx");
    // The 256 colours belong after the pixels, where pcxFile puts nothing; the sixteen of the
    // header cannot stand in for them.
    writeBytes(path, pcxFile({"", 8, 1, {1, 2, 3, 4}, {}, 8}, 2));
    EXPECT_EQ(errorOf([&] { readWith(pcxCodec(), path); }), codeclib::ErrorCode::BadData);
}

}  // namespace
