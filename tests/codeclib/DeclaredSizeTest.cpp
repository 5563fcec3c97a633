// A header may declare a huge picture over a few bytes of data: such files are refused (their
// cost is measured in bench/hostile), while the most compressible legal pictures, whose data is
// small for their size, still load.
#include <gtest/gtest.h>

#include <zlib.h>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

// An 8-bit PNG of the colour type whose image data is `rows` (filter bytes included) deflated by
// zlib at its best compression; no image data at all when rows is empty.
Bytes png(std::uint32_t width, std::uint32_t height, int colourType, const Bytes& rows)
{
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putU32be(header, width);
    putU32be(header, height);
    header.insert(header.end(), {8, static_cast<unsigned char>(colourType), 0, 0, 0});
    pngChunk(file, "IHDR", header);
    Bytes deflated;
    if (!rows.empty()) {
        uLongf size = compressBound(uLong(rows.size()));
        deflated.resize(size);
        compress2(deflated.data(), &size, rows.data(), uLong(rows.size()), Z_BEST_COMPRESSION);
        deflated.resize(size);
    }
    pngChunk(file, "IDAT", deflated);
    pngChunk(file, "IEND", {});
    return file;
}

// A GIF with one global colour table of two entries, the screen and one frame of the given sizes
// whose LZW data (root size 2) is `data`.
Bytes gif(int screenSide, int frameSide, const Bytes& data)
{
    const auto lo = [](int v) { return static_cast<unsigned char>(v & 0xff); };
    const auto hi = [](int v) { return static_cast<unsigned char>(v >> 8); };
    Bytes file = {'G',
                  'I',
                  'F',
                  '8',
                  '9',
                  'a',
                  lo(screenSide),
                  hi(screenSide),
                  lo(screenSide),
                  hi(screenSide),
                  0x80,
                  0,
                  0,
                  0,
                  0,
                  0,
                  255,
                  255,
                  255,
                  0x2c,
                  0,
                  0,
                  0,
                  0,
                  lo(frameSide),
                  hi(frameSide),
                  lo(frameSide),
                  hi(frameSide),
                  0,
                  2,
                  static_cast<unsigned char>(data.size())};
    file.insert(file.end(), data.begin(), data.end());
    file.insert(file.end(), {0, 0x3b});
    return file;
}

struct Declared {
    const char* label;
    Bytes bytes;
};

void PrintTo(const Declared& d, std::ostream* out) { *out << d.label; }

class HugeDeclaredOverLittleData : public ::testing::TestWithParam<Declared> {};

TEST_P(HugeDeclaredOverLittleData, IsRefusedAsDamaged)
{
    EXPECT_EQ(errorOf(readAny(GetParam().bytes, 0)), ErrorCode::BadData);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, HugeDeclaredOverLittleData,
    ::testing::Values(
        // 1 x 100,000,000 with empty image data: 69 bytes.
        Declared{"PngTallWithoutData", png(1, 100'000'000, 2, {})},
        // 20000 x 20000 RGBA whose data holds ten rows.
        Declared{"PngWideWithTenRows", png(20000, 20000, 6, Bytes(10 * (1 + 20000 * 4), 0))},
        // A 19999 x 19999 frame whose LZW data ends after one pixel: 34 bytes.
        Declared{"GifHugeFrameOnePixel", gif(19999, 19999, {0x04})}),
    [](const ::testing::TestParamInfo<Declared>& param) { return std::string(param.param.label); });

TEST(DeclaredSize, ThePngThatZlibCompressesBestStillLoads)
{
    // Rows of zeros deflate close to the most deflate can do (1032 : 1).
    const Bytes file = png(4000, 4000, 0, Bytes(4000 * 4001, 0));
    ASSERT_LT(file.size(), 4000u * 4001 / 1000);
    const auto decoded = readAny(file, 0);
    ASSERT_TRUE(succeeds(decoded));
    EXPECT_EQ(decoded.value()->height(), 4000);
    EXPECT_EQ(decoded.value()->scanLine(3999)[3999], 0);
}

TEST(DeclaredSize, ASmallGifFrameOnALargeScreenLoads)
{
    // Clear and four zeros: a 2 x 2 frame on a 4000 x 4000 screen.
    const auto decoded = readAny(gif(4000, 2, {0x04, 0x00}), 0);
    ASSERT_TRUE(succeeds(decoded));
    EXPECT_EQ(decoded.value()->width(), 4000);
}

}  // namespace
