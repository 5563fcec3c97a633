/*
 * Checks the TIFF codec in both directions: pictures it writes are read back and compared, and
 * files made with libtiff or byte by byte are given to its reader. A typical test puts one file
 * into a ScratchFolder, reads it through infoWith and readWith, and compares the depth, the
 * compression's name and the pixels. writeRaw and writeZeros call libtiff directly, to get sample
 * layouts and declared sizes that do not depend on the codec's own writer. The damage tests cut
 * files short or declare far more than they hold, and expect an error instead of a picture.
 */
#include <gtest/gtest.h>

#include <optional>

#include <tiffio.h>

#include "tests/codeclib/Fixtures.h"

using namespace fixtures;

namespace {

// One depth written with one TIFF compression tag, and the name the file information must then
// give, such as tag 4 at 1 bit giving "Fax CCITT4".
struct RoundTrip {
    int bits;
    int compression;
    const char* detail;
};

// Builds the case's part of the test name, such as "1bit_tag32773". GoogleTest wants these names
// unique within a suite, so a depth and tag pair may stand in the list once.
std::string describe(const ::testing::TestParamInfo<RoundTrip>& info)
{
    return std::to_string(info.param.bits) + "bit_tag" + std::to_string(info.param.compression);
}

class TiffRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TiffRoundTrip, GivesBackEveryPixelAtItsDepth)
{
    const RoundTrip& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("round.tif");
    // An odd width makes rows end inside a byte at the low depths: 37 pixels take 4 bytes and 5
    // bits at 1 bit, and 18 and a half bytes at 4 bits. Mistakes in row padding then show as wrong
    // pixels.
    const image::SharedBitmap original = patternBitmap(37, 11, c.bits);
    codeclib::EncodeOptions options;
    options.bitsPerPixel = c.bits;
    options.tiffCompression = c.compression;
    writeWith(tiffCodec(), path, *original, options);

    const codeclib::FileInfo info = infoWith(tiffCodec(), path);
    EXPECT_EQ(info.name, "TIFF");
    EXPECT_EQ(info.bitsPerPixel, c.bits);
    EXPECT_EQ(info.detail, c.detail);
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 11);
    const image::SharedBitmap back = readWith(tiffCodec(), path);
    EXPECT_EQ(back->bitsPerPixel(), c.bits);
    EXPECT_TRUE(samePixels(*original, *back));
}

// The fax tags 2, 3 and 4 stand here at 1 bit alone, because they code bilevel pictures; the test
// of refused writes covers them at 4, 8 and 24 bits.
INSTANTIATE_TEST_SUITE_P(EveryTagAndDepth, TiffRoundTrip,
                         ::testing::Values(RoundTrip{1, 1, "none"}, RoundTrip{1, 2, "CCITT"},
                                           RoundTrip{1, 3, "Fax CCITT3"},
                                           RoundTrip{1, 4, "Fax CCITT4"}, RoundTrip{1, 5, "LZW"},
                                           RoundTrip{1, 32773, "PackBits"}, RoundTrip{4, 1, "none"},
                                           RoundTrip{4, 5, "LZW"}, RoundTrip{4, 32773, "PackBits"},
                                           RoundTrip{8, 1, "none"}, RoundTrip{8, 5, "LZW"},
                                           RoundTrip{8, 32773, "PackBits"},
                                           RoundTrip{24, 1, "none"}, RoundTrip{24, 5, "LZW"},
                                           RoundTrip{24, 32773, "PackBits"}),
                         describe);

TEST(TiffWrite, KeepsGrayPicturesGrayAndLightFirstBilevelPicturesAsTheyAre)
{
    ScratchFolder folder;
    const std::string path = folder.file("gray.tif");
    auto gray =
        std::make_shared<image::Bitmap>(16, 2, 8);  // a new indexed bitmap holds a gray ramp
    // The indexes run from 0 to 240 in steps of 16, so they fit a byte. With the gray ramp as
    // colour table, each index is also its gray level.
    for (int x = 0; x < 16; ++x)
        gray->scanLine(0)[x] = gray->scanLine(1)[x] = static_cast<std::uint8_t>(x * 16);
    codeclib::EncodeOptions options;
    options.bitsPerPixel = 8;
    writeWith(tiffCodec(), path, *gray, options);
    EXPECT_TRUE(samePixels(*gray, *readWith(tiffCodec(), path)));

    // Index 0 now shows white and index 1 black. A writer that took 0 for black without looking at
    // the colour table would give back the negative, which the comparison of colours would catch.
    auto inverted = patternBitmap(9, 3, 1);
    inverted->setColorTable({image::rgb(255, 255, 255), image::rgb(0, 0, 0)});
    options.bitsPerPixel = 1;
    options.tiffCompression = 4;
    writeWith(tiffCodec(), path, *inverted, options);
    EXPECT_TRUE(samePixels(*inverted, *readWith(tiffCodec(), path)));
}

TEST(TiffWrite, RefusesFaxCodingOfColourAndUnknownTags)
{
    ScratchFolder folder;
    const std::string path = folder.file("refused.tif");
    // Nine pairs of depth and tag. The tags themselves are known to the writer, as the round trips
    // show, so the error must be BadCombination and not BadArgument.
    for (int bits : {4, 8, 24})
        for (int tag : {2, 3, 4}) {
            codeclib::EncodeOptions options;
            options.bitsPerPixel = bits;
            options.tiffCompression = tag;
            EXPECT_EQ(
                errorOf([&] { writeWith(tiffCodec(), path, *patternBitmap(4, 4, bits), options); }),
                codeclib::ErrorCode::BadCombination)
                << bits << " bits, tag " << tag;
        }
    // Tag 7 is JPEG within TIFF. The writer must refuse the tag itself, hence BadArgument,
    // although the reader is expected to decode such files further down.
    codeclib::EncodeOptions options;
    options.tiffCompression = 7;
    EXPECT_EQ(errorOf([&] { writeWith(tiffCodec(), path, *patternBitmap(4, 4, 24), options); }),
              codeclib::ErrorCode::BadArgument);
    // Refused writes must leave neither the target nor a temporary file beside it. The folder
    // check works because this test puts nothing else into the folder.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(path).parent_path()));
}

// Counts the pages with libtiff instead of the codec's own reader, so a mistake shared by the
// codec's writer and reader cannot hide. A file that libtiff cannot open counts as 0 pages.
int pagesOf(const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return 0;
    const int pages = TIFFNumberOfDirectories(tiff);
    TIFFClose(tiff);
    return pages;
}

TEST(TiffWrite, AppendAddsAPageAndCreatesAMissingFile)
{
    ScratchFolder folder;
    const std::string path = folder.file("pages.tif");
    codeclib::EncodeOptions options;
    options.tiffCompression = 5;
    const image::SharedBitmap first = patternBitmap(20, 10, 24);
    // No file exists at the path yet, so this append has to create it with a single page.
    writeWith(tiffCodec(), path, *first, options, Pages::Append);
    EXPECT_EQ(pagesOf(path), 1);

    options.bitsPerPixel = 8;
    // The second page differs from the first in size and depth, so its directory has to describe
    // it independently of the first page.
    writeWith(tiffCodec(), path, *patternBitmap(5, 6, 8), options, Pages::Append);
    EXPECT_EQ(pagesOf(path), 2);
    EXPECT_EQ(infoWith(tiffCodec(), path).images, 2);
    // Reading still gives the first page after the append; the later page raises the count of
    // images but does not replace what is shown.
    EXPECT_TRUE(samePixels(*first, *readWith(tiffCodec(), path)));

    // Replacing drops both earlier pages, so the count falls from 2 to 1.
    writeWith(tiffCodec(), path, *first, options, Pages::Replace);
    EXPECT_EQ(pagesOf(path), 1);
}

TEST(TiffWrite, AppendToAFileThatIsNoTiffFailsAndLeavesItAlone)
{
    ScratchFolder folder;
    const std::string path = folder.file("text.tif");
    const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
    writeBytes(path, text);
    // The error alone would not show that the file survived, so its bytes are compared with the
    // original text afterwards.
    EXPECT_EQ(
        errorOf([&] { writeWith(tiffCodec(), path, *patternBitmap(3, 3, 24), {}, Pages::Append); }),
        codeclib::ErrorCode::BadData);
    EXPECT_EQ(readBytes(path), text);
}

// Files in layouts our writer never produces, written sample by sample with libtiff.
struct RawTiff {
    const char* name;
    std::uint16_t bitsPerSample;
    std::uint16_t samples;
    std::uint16_t photometric;
    // Samples are packed from the high bits down: 0x13 holds the 4-bit values 1 and 3. Samples of
    // 16 bits stand in the machine's own byte order, as libtiff takes them; on a little-endian
    // machine 0x00 0x12 is 0x1200, shown as gray 0x12.
    Bytes row;         // one row of 2 pixels, repeated on each of the 2 rows
    // Colours in the order shown, not stored: where the orientation starts at the right, `first`
    // is the colour of the second pixel in `row`.
    image::Rgb first;  // the expected colours of the two pixels
    image::Rgb second;
    // This can differ from the stored depth: 2-bit gray is kept at 4 bits, 16-bit gray at 8, and
    // gray with alpha at 24, since compositing goes beyond the file's own gray levels.
    int bitsPerPixel;  // the depth the reader keeps
    bool tiled = false;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    // Left empty, no ExtraSamples tag is written. The CMYK case relies on that, as all four of its
    // samples are colour.
    std::optional<std::uint16_t> extraSample = std::nullopt;  // what a last sample means
};

// Writes one file of the case's layout through libtiff. It returns void because ASSERT_TRUE needs
// that; a failed assertion ends this function but not the test that called it.
void writeRaw(const std::string& path, const RawTiff& raw)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(tiff);
    // TIFF wants tile sides that are multiples of 16, so the tiled picture is 16 x 16 and the
    // others are 2 x 2. The test looks at the top left 2 x 2 pixels in both cases.
    const std::uint32_t side = raw.tiled ? 16 : 2;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, raw.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, raw.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, raw.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, raw.orientation);
    // This has to follow SamplesPerPixel, because libtiff refuses more extra samples than the
    // pixel has samples. The tag takes a count and a pointer to the values.
    if (raw.extraSample)
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &*raw.extraSample);
    // libtiff takes as many entries from each array as BitsPerSample allows, so the depth must be
    // set before, and 16 entries fit the 4-bit cases. Map values have 16 bits: index 1 becomes
    // full red, and 0x8080 at index 3 becomes blue 0x80.
    if (raw.photometric == PHOTOMETRIC_PALETTE) {
        std::vector<std::uint16_t> red(16, 0), green(16, 0), blue(16, 0);
        red[1] = 0xffff;
        blue[3] = 0x8080;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (raw.tiled) {
        // One 16 x 16 tile whose rows all repeat the two pixels.
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16u);
        Bytes tile;
        // A tile row needs the pair of pixels 8 times and the tile has 16 rows, so the pair is
        // repeated 128 times. For 8-bit RGB that makes 128 x 6 = 768 bytes, which is 16 x 16 x 3.
        for (int i = 0; i < 16 * 8; ++i)
            tile.insert(tile.end(), raw.row.begin(), raw.row.end());
        TIFFWriteEncodedTile(tiff, 0, tile.data(), static_cast<tmsize_t>(tile.size()));
    } else {
        // TIFFWriteScanline takes a pointer to writable memory, while the case is const, so a copy
        // of the row is passed.
        Bytes row = raw.row;
        TIFFWriteScanline(tiff, row.data(), 0, 0);
        TIFFWriteScanline(tiff, row.data(), 1, 0);
    }
    // Closing flushes the pixels and writes the directory; until then the file cannot be read
    // back.
    TIFFClose(tiff);
}

class TiffReadsLayout : public ::testing::TestWithParam<RawTiff> {};

TEST_P(TiffReadsLayout, ShowsTheColoursOfTheSamples)
{
    const RawTiff& raw = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("raw.tif");
    writeRaw(path, raw);
    const image::SharedBitmap bitmap = readWith(tiffCodec(), path);
    EXPECT_EQ(bitmap->bitsPerPixel(), raw.bitsPerPixel);
    EXPECT_EQ(infoWith(tiffCodec(), path).bitsPerPixel, raw.bitsPerPixel);
    // Both stored rows are equal, so this shows mirroring from left to right but not a flip from
    // top to bottom. The bottom-up test below covers the flip.
    for (int y : {0, 1}) {
        EXPECT_EQ(bitmap->pixel(0, y), raw.first) << std::hex << bitmap->pixel(0, y);
        EXPECT_EQ(bitmap->pixel(1, y), raw.second) << std::hex << bitmap->pixel(1, y);
    }
}

// The expected colours follow from the samples. In Gray2Bit, 0x70 begins with the levels 1 and 3
// of 3, so 85 and 255. In Cmyk, full magenta and yellow without cyan or black give red. Straight
// alpha 128 over white turns 200 into (200 x 128 + 255 x 127) / 255 = 227; the associated case
// stores 100, already multiplied, and reaches the same value as 100 + 127.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffReadsLayout,
    ::testing::Values(RawTiff{"BilevelWhiteIsZero",
                              1,
                              1,
                              PHOTOMETRIC_MINISWHITE,
                              {0x40},
                              image::rgb(255, 255, 255),
                              image::rgb(0, 0, 0),
                              1},
                      RawTiff{"Gray2Bit",
                              2,
                              1,
                              PHOTOMETRIC_MINISBLACK,
                              {0x70},
                              image::rgb(85, 85, 85),
                              image::rgb(255, 255, 255),
                              4},
                      RawTiff{"Gray4BitWhiteIsZero",
                              4,
                              1,
                              PHOTOMETRIC_MINISWHITE,
                              {0x0f},
                              image::rgb(255, 255, 255),
                              image::rgb(0, 0, 0),
                              4},
                      RawTiff{"Gray16Bit",
                              16,
                              1,
                              PHOTOMETRIC_MINISBLACK,
                              {0x00, 0x12, 0xff, 0xff},
                              image::rgb(0x12, 0x12, 0x12),
                              image::rgb(255, 255, 255),
                              8},
                      RawTiff{"Palette4Bit",
                              4,
                              1,
                              PHOTOMETRIC_PALETTE,
                              {0x13},
                              image::rgb(255, 0, 0),
                              image::rgb(0, 0, 0x80),
                              4},
                      RawTiff{"Rgb16Bit",
                              16,
                              3,
                              PHOTOMETRIC_RGB,
                              {0xff, 0xff, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0xff, 0xff},
                              image::rgb(255, 0, 0),
                              image::rgb(0, 0x80, 255),
                              24},
                      RawTiff{"Cmyk",
                              8,
                              4,
                              PHOTOMETRIC_SEPARATED,
                              {0, 0, 0, 0, 0, 255, 255, 0},
                              image::rgb(255, 255, 255),
                              image::rgb(255, 0, 0),
                              24},
                      RawTiff{"RgbTiled",
                              8,
                              3,
                              PHOTOMETRIC_RGB,
                              {10, 20, 30, 40, 50, 60},
                              image::rgb(10, 20, 30),
                              image::rgb(40, 50, 60),
                              24,
                              true},
                      RawTiff{"Palette4BitFromTheRight",
                              4,
                              1,
                              PHOTOMETRIC_PALETTE,
                              {0x13},
                              image::rgb(0, 0, 0x80),
                              image::rgb(255, 0, 0),
                              4,
                              false,
                              ORIENTATION_TOPRIGHT},
                      RawTiff{"Palette4BitFromBottomRight",
                              4,
                              1,
                              PHOTOMETRIC_PALETTE,
                              {0x13},
                              image::rgb(0, 0, 0x80),
                              image::rgb(255, 0, 0),
                              4,
                              false,
                              ORIENTATION_BOTRIGHT},
                      RawTiff{"RgbFromTheRight",
                              8,
                              3,
                              PHOTOMETRIC_RGB,
                              {10, 20, 30, 40, 50, 60},
                              image::rgb(40, 50, 60),
                              image::rgb(10, 20, 30),
                              24,
                              false,
                              ORIENTATION_TOPRIGHT},
                      // Alpha is composited over white: 200 100 50 at alpha 0 and at alpha 128.
                      RawTiff{"RgbUnassociatedAlpha",
                              8,
                              4,
                              PHOTOMETRIC_RGB,
                              {200, 100, 50, 0, 200, 100, 50, 128},
                              image::rgb(255, 255, 255),
                              image::rgb(227, 177, 152),
                              24,
                              false,
                              ORIENTATION_TOPLEFT,
                              EXTRASAMPLE_UNASSALPHA},
                      RawTiff{"RgbAssociatedAlpha",
                              8,
                              4,
                              PHOTOMETRIC_RGB,
                              {0, 0, 0, 0, 100, 50, 25, 128},
                              image::rgb(255, 255, 255),
                              image::rgb(227, 177, 152),
                              24,
                              false,
                              ORIENTATION_TOPLEFT,
                              EXTRASAMPLE_ASSOCALPHA},
                      RawTiff{"GreyUnassociatedAlpha",
                              8,
                              2,
                              PHOTOMETRIC_MINISBLACK,
                              {200, 0, 200, 128},
                              image::rgb(255, 255, 255),
                              image::rgb(227, 227, 227),
                              24,
                              false,
                              ORIENTATION_TOPLEFT,
                              EXTRASAMPLE_UNASSALPHA},
                      RawTiff{"UnspecifiedExtraSampleIsNoAlpha",
                              8,
                              4,
                              PHOTOMETRIC_RGB,
                              {200, 100, 50, 0, 10, 20, 30, 128},
                              image::rgb(200, 100, 50),
                              image::rgb(10, 20, 30),
                              24,
                              false,
                              ORIENTATION_TOPLEFT,
                              EXTRASAMPLE_UNSPECIFIED}),
    [](const auto& param) { return std::string(param.param.name); });

// Two rows of one pixel each, stored top row last: the first stored row shows at the bottom.
TEST(TiffRead, HonoursABottomUpOrientationAtEveryDepth)
{
    ScratchFolder folder;
    const std::string path = folder.file("bottomup.tif");
    // One gray file and one RGB file, written to the same path; opening with "w" discards the file
    // of the previous round.
    for (const std::uint16_t samples : {1, 3}) {
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        ASSERT_TRUE(tiff);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 1u);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2u);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                     samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
        // Stored row 0 is dark (10) and row 1 light (200). With the origin at the bottom left, the
        // light row must appear at y = 0.
        Bytes stored(samples, 10);
        TIFFWriteScanline(tiff, stored.data(), 0, 0);
        stored.assign(samples, 200);
        TIFFWriteScanline(tiff, stored.data(), 1, 0);
        TIFFClose(tiff);
        const image::SharedBitmap bitmap = readWith(tiffCodec(), path);
        EXPECT_EQ(bitmap->pixel(0, 0), image::rgb(200, 200, 200)) << samples << " samples";
        EXPECT_EQ(bitmap->pixel(0, 1), image::rgb(10, 10, 10)) << samples << " samples";
    }
}

// A compression tag written by libtiff itself, the name the codec must report for it, and how far
// a channel may stray from the value written.
struct ForeignCompression {
    std::uint16_t tag;
    const char* detail;
    unsigned tolerance;  // JPEG is lossy
};

class TiffReadsCompression : public ::testing::TestWithParam<ForeignCompression> {};

TEST_P(TiffReadsCompression, AndNamesIt)
{
    const ForeignCompression& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("foreign.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(tiff);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 16u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 16u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, c.tag);
    // All 16 rows go into one strip, which for JPEG is exactly two blocks of 8 rows, so no padding
    // rows are needed.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16u);
    Bytes row;
    for (int x = 0; x < 16; ++x)
        row.insert(row.end(), {200, 100, 50});
    // A libtiff built without this coding fails here, at the write, so the failure is not mistaken
    // for one of the reader.
    for (std::uint32_t y = 0; y < 16; ++y)
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
    TIFFClose(tiff);

    EXPECT_EQ(infoWith(tiffCodec(), path).detail, c.detail);
    const image::SharedBitmap bitmap = readWith(tiffCodec(), path);
    // The whole picture has one colour, so a single pixel away from the edges stands for it.
    const image::Rgb middle = bitmap->pixel(8, 8);
    // The smaller value is taken from the larger because the values are unsigned: 198 - 200 would
    // wrap to a huge number and fail even within the tolerance.
    const auto near = [&](unsigned actual, unsigned expected) {
        return (actual > expected ? actual - expected : expected - actual) <= c.tolerance;
    };
    EXPECT_TRUE(near(image::red(middle), 200) && near(image::green(middle), 100) &&
                near(image::blue(middle), 50))
        << std::hex << middle;
}

INSTANTIATE_TEST_SUITE_P(OtherWriters, TiffReadsCompression,
                         ::testing::Values(ForeignCompression{COMPRESSION_ADOBE_DEFLATE, "Deflate",
                                                              0},
                                           ForeignCompression{COMPRESSION_JPEG, "JPEG", 6},
                                           ForeignCompression{COMPRESSION_LZMA, "LZMA", 0}));

TEST(TiffRecognise, TakesBothByteOrdersAndNothingElse)
{
    // The header is the byte order mark, the number 42 as 16 bits in that order, and the 32-bit
    // offset of the first directory, here 8.
    EXPECT_TRUE(tiffCodec().recognises(Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}));
    EXPECT_TRUE(tiffCodec().recognises(Bytes{'M', 'M', 0, 42, 0, 0, 0, 8}));
    // The mark and the 42 are right, but the directory's offset is missing, so eight bytes are
    // needed.
    EXPECT_FALSE(tiffCodec().recognises(Bytes{'I', 'I', 42, 0}));
    // The 42 is stored little-endian behind the big-endian mark, so it reads as 42 x 256 and does
    // not match.
    EXPECT_FALSE(tiffCodec().recognises(Bytes{'M', 'M', 42, 0, 0, 0, 0, 8}));
    EXPECT_FALSE(tiffCodec().recognises(Bytes{0x0a, 5, 1, 8, 0, 0, 0, 0}));
}

TEST(TiffDamage, TruncatedFilesGiveErrors)
{
    ScratchFolder folder;
    const std::string path = folder.file("whole.tif");
    codeclib::EncodeOptions options;
    options.tiffCompression = 5;
    writeWith(tiffCodec(), path, *patternBitmap(40, 30, 24), options);
    const Bytes whole = readBytes(path);
    // libtiff puts the directory after the pixels: every prefix loses it or the strips.
    expectTruncationsFailCleanly(tiffCodec(), whole);
}

// Reads a little-endian 32-bit number; the caller must make sure that four bytes lie at `at`. The
// top byte is widened before the shift because a byte of 128 or more, shifted by 24, would not fit
// a signed int.
std::uint32_t u32At(const Bytes& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8u) | (bytes[at + 2] << 16u) |
           (std::uint32_t{bytes[at + 3]} << 24u);
}

// Where the colour map of a little-endian classic TIFF's first directory lies: [first, end).
std::pair<std::size_t, std::size_t> colourMapOf(const Bytes& tiff)
{
    // Bytes 4 to 7 of the header give the directory's offset. The directory starts with a 16-bit
    // count of entries.
    const std::uint32_t directory = u32At(tiff, 4);
    const unsigned count = tiff[directory] | (tiff[directory + 1] << 8u);
    for (unsigned i = 0; i < count; ++i) {
        // Entries have 12 bytes and follow the 2-byte count: tag at 0, type at 2, number of values
        // at 4, value or offset at 8. Entry 3, for example, starts 2 + 36 = 38 bytes into the
        // directory.
        const std::size_t entry = directory + 2 + 12 * std::size_t(i);
        if ((tiff[entry] | (tiff[entry + 1] << 8u)) == TIFFTAG_COLORMAP) {
            // The map is too long for the entry's 4-byte value field, so the field holds its
            // offset. Its values have 2 bytes: an 8-bit picture has 3 x 256 = 768 of them, or 1536
            // bytes.
            const std::size_t first = u32At(tiff, entry + 8);
            return {first, first + 2 * std::size_t(u32At(tiff, entry + 4))};
        }
    }
    // ADD_FAILURE records the failure and carries on, so a range must still be returned. The empty
    // one then stops the caller at its check that the map ends with the file.
    ADD_FAILURE() << "no colour map";
    return {0, 0};
}

// Many writers put the colour map last: a file cut inside it is damage, not a grey picture.
TEST(TiffDamage, APaletteCutShortIsRefused)
{
    ScratchFolder folder;
    const std::string path = folder.file("palette.tif");
    for (const int compression : {1, 5, 32773}) {
        codeclib::EncodeOptions options;
        options.tiffCompression = compression;
        options.bitsPerPixel = 8;
        writeWith(tiffCodec(), path, *patternBitmap(16, 4, 8), options);
        const Bytes whole = readBytes(path);
        const auto [first, end] = colourMapOf(whole);
        // The cuts below prove something about the map only if nothing follows it: header,
        // directory and pixels then stay whole, and the missing colours are the sole damage.
        ASSERT_EQ(end, whole.size()) << "libtiff puts the map last";
        // Keeps one byte of the map, half of it, and all but its last byte; of 1536 bytes that is
        // 1, 768 and 1535.
        for (const std::size_t cut : {first + 1, (first + end) / 2, end - 1}) {
            const Bytes cutShort(whole.begin(), whole.begin() + long(cut));
            const auto decoded = tiffCodec().decode(cutShort, {});
            ASSERT_FALSE(decoded.ok()) << "compression " << compression << ", cut at " << cut;
            EXPECT_EQ(decoded.error().code, codeclib::ErrorCode::BadData);
            // Asking for the file information must fail too, so a damaged file is not described as
            // a good one.
            EXPECT_FALSE(tiffCodec().describe(cutShort).ok());
        }
    }
}

// A side x side picture of grey or RGB zeros in one strip, of which `rows` are written.
void writeZeros(const std::string& path, std::uint32_t side, std::uint32_t rows,
                std::uint16_t compression = COMPRESSION_NONE, int samples = 1)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
    Bytes row(std::size_t{side} * samples, 0);
    // The directory declares `side` rows whatever is written here. With fewer `rows` the strip
    // ends early, which gives a small file that claims a large picture.
    for (std::uint32_t y = 0; y < rows; ++y)
        TIFFWriteScanline(tiff, row.data(), y, 0);
    TIFFClose(tiff);
}

TEST(TiffDamage, ADeclaredSizeBeyondTheLimitIsRefused)
{
    ScratchFolder folder;
    const std::string path = folder.file("huge.tif");
    // Declares 100000 x 100000, ten thousand million pixels, but stores a single row. The size has
    // to be refused as such, before the missing data matters.
    writeZeros(path, 100000, 1);
    EXPECT_EQ(errorOf([&] { readWith(tiffCodec(), path); }), codeclib::ErrorCode::TooLarge);
}

// Codings where a number of file bytes can stand for only so many pixels: uncompressed data does
// not expand at all, and PackBits makes at most 128 bytes out of 2. The next two tests use them to
// check both sides of that bound.
constexpr std::uint16_t BoundedCodings[] = {COMPRESSION_NONE, COMPRESSION_PACKBITS, COMPRESSION_LZW,
                                            COMPRESSION_ADOBE_DEFLATE};

// Refused before libtiff takes memory for the whole strip.
TEST(TiffDamage, AFileFarTooShortForItsPixelsIsRefused)
{
    ScratchFolder folder;
    const std::string path = folder.file("short.tif");
    for (const std::uint16_t compression : BoundedCodings) {
        for (const int samples : {1, 3}) {
            // Declares 400 million pixels and stores one row of 20000. The expected BadData, not
            // TooLarge, means that the size itself is accepted and the shortage of data is what
            // counts.
            writeZeros(path, 20000, 1, compression, samples);
            EXPECT_EQ(errorOf([&] { readWith(tiffCodec(), path); }), codeclib::ErrorCode::BadData)
                << compression << " " << samples;
        }
    }
}

// The counterpart of the test above: complete pictures of nothing but zeros compress about as far
// as these codings can. A check that demanded too many file bytes per pixel would wrongly refuse
// them.
TEST(TiffRead, TheMostCompressiblePicturesStillLoad)
{
    ScratchFolder folder;
    const std::string path = folder.file("zeros.tif");
    for (const std::uint16_t compression : BoundedCodings) {
        for (const int samples : {1, 3}) {
            writeZeros(path, 2000, 2000, compression, samples);
            image::SharedBitmap read;
            EXPECT_EQ(errorOf([&] { read = readWith(tiffCodec(), path); }), std::nullopt)
                << compression << " " << samples;
            // `read` stays null when reading fails; the test then reports height 0 instead of
            // following a null pointer.
            EXPECT_EQ(read ? read->height() : 0, 2000);
        }
    }
}

TEST(TiffDamage, GarbageAfterTheHeaderGivesAnError)
{
    ScratchFolder folder;
    const std::string path = folder.file("garbage.tif");
    // A valid little-endian header whose directory offset, 0x7ffffff0, lies far behind the end of
    // this file of 308 bytes.
    Bytes bytes = {'I', 'I', 42, 0, 0xf0, 0xff, 0xff, 0x7f};
    // The filler is the same on each run. As 131 is odd, the low byte goes through all 256 values
    // before it repeats.
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i * 131));
    writeBytes(path, bytes);
    // Which error comes back is left open; what counts is that both reading and describing the
    // file report one.
    EXPECT_TRUE(errorOf([&] { readWith(tiffCodec(), path); }).has_value());
    EXPECT_TRUE(errorOf([&] { infoWith(tiffCodec(), path); }).has_value());
}

}  // namespace
