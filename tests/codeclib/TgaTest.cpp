#include <gtest/gtest.h>

#include "tests/codeclib/Fixtures.h"

using namespace fixtures;

namespace {

// The picture every fixture holds, top row first: red green blue / blue white white. In the
// file's bottom-up order the two whites make a run; in top-down order the blues make a run that
// crosses from one row into the next, as version 2 allows.
const std::vector<image::Rgb> Picture = {image::rgb(255, 0, 0),     image::rgb(0, 255, 0),
                                         image::rgb(0, 0, 255),     image::rgb(0, 0, 255),
                                         image::rgb(255, 255, 255), image::rgb(255, 255, 255)};
constexpr int Width = 3;
constexpr int Height = 2;

enum class Origin { BottomUp, TopDown };

struct TgaCase {
    const char* name;
    int imageType;  // 1, 2, 3 raw; 9, 10, 11 run-length
    int pixelBits;
    Origin origin;
    int depth;  // the depth the reader keeps
};

const std::vector<image::Rgb> ColourMap = {
    image::rgb(0, 0, 0),    image::rgb(255, 0, 0),     image::rgb(0, 255, 0),
    image::rgb(0, 0, 255),  image::rgb(255, 255, 255), image::rgb(9, 9, 9),
    image::rgb(10, 10, 10), image::rgb(11, 11, 11),    image::rgb(12, 12, 12),
    image::rgb(13, 13, 13), image::rgb(14, 14, 14),    image::rgb(15, 15, 15),
    image::rgb(16, 16, 16), image::rgb(17, 17, 17),    image::rgb(18, 18, 18),
    image::rgb(19, 19, 19), image::rgb(20, 20, 20)};

// The same six pixels as gray levels and as indexes into ColourMap.
const std::vector<std::uint8_t> Grays = {40, 80, 120, 120, 255, 255};
const std::vector<std::uint8_t> MapIndexes = {1, 2, 3, 3, 4, 4};

Bytes encodePixel(const TgaCase& c, int index)
{
    if (c.imageType % 8 == 1)
        return {MapIndexes[index]};
    if (c.imageType % 8 == 3)
        return {Grays[index]};
    const image::Rgb colour = Picture[index];
    const unsigned r = image::red(colour), g = image::green(colour), b = image::blue(colour);
    if (c.pixelBits == 16) {  // A RRRRR GGGGG BBBBB, the attribute bit set
        const unsigned word = 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        return {static_cast<std::uint8_t>(word & 0xff), static_cast<std::uint8_t>(word >> 8)};
    }
    Bytes out = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                 static_cast<std::uint8_t>(r)};
    if (c.pixelBits == 32)
        out.push_back(255);
    return out;
}

// Packets of equal neighbours become runs, the rest raw packets.
void appendRunLength(Bytes& out, const std::vector<Bytes>& pixels)
{
    const auto sameAsNext = [&](std::size_t i) {
        return i + 1 < pixels.size() && pixels[i] == pixels[i + 1];
    };
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t count = 1;
        if (sameAsNext(i)) {
            while (sameAsNext(i + count - 1) && count < 128)
                ++count;
            out.push_back(static_cast<std::uint8_t>(0x80 | (count - 1)));
            out.insert(out.end(), pixels[i].begin(), pixels[i].end());
        } else {
            while (i + count < pixels.size() && !sameAsNext(i + count) && count < 128)
                ++count;
            out.push_back(static_cast<std::uint8_t>(count - 1));
            for (std::size_t k = 0; k < count; ++k)
                out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
        }
        i += count;
    }
}

Bytes tgaFile(const TgaCase& c)
{
    const bool mapped = c.imageType % 8 == 1;
    const int mapLength = mapped ? static_cast<int>(ColourMap.size()) : 0;
    Bytes out = {4,
                 static_cast<std::uint8_t>(mapped),
                 static_cast<std::uint8_t>(c.imageType),
                 0,
                 0,
                 static_cast<std::uint8_t>(mapLength),
                 0,
                 static_cast<std::uint8_t>(mapped ? 24 : 0),
                 0,
                 0,
                 0,
                 0,
                 Width,
                 0,
                 Height,
                 0,
                 static_cast<std::uint8_t>(c.pixelBits),
                 static_cast<std::uint8_t>((c.origin == Origin::TopDown ? 0x20 : 0) |
                                           (c.pixelBits == 32   ? 8
                                            : c.pixelBits == 16 ? 1
                                                                : 0))};
    // The image ID field, appended element by element: g++ 12 at -O3 misreads an insert after the
    // fixed-size header as a copy out of bounds (-Warray-bounds).
    for (const char letter : {'t', 'e', 's', 't'})
        out.push_back(static_cast<std::uint8_t>(letter));
    for (int i = 0; i < mapLength; ++i)
        out.insert(out.end(), {static_cast<std::uint8_t>(image::blue(ColourMap[i])),
                               static_cast<std::uint8_t>(image::green(ColourMap[i])),
                               static_cast<std::uint8_t>(image::red(ColourMap[i]))});
    std::vector<Bytes> pixels;
    for (int row = 0; row < Height; ++row) {
        const int y = c.origin == Origin::TopDown ? row : Height - 1 - row;
        for (int x = 0; x < Width; ++x)
            pixels.push_back(encodePixel(c, y * Width + x));
    }
    if (c.imageType >= 9)
        appendRunLength(out, pixels);
    else
        for (const Bytes& p : pixels)
            out.insert(out.end(), p.begin(), p.end());
    return out;
}

image::Rgb expected(const TgaCase& c, int x, int y)
{
    if (c.imageType % 8 != 3)
        return Picture[y * Width + x];
    const unsigned g = Grays[y * Width + x];
    return image::rgb(g, g, g);
}

class TgaReads : public ::testing::TestWithParam<TgaCase> {};

TEST_P(TgaReads, ShowsEveryPixelWhereItBelongs)
{
    const TgaCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("picture.tga");
    const Bytes bytes = tgaFile(c);
    writeBytes(path, bytes);
    EXPECT_TRUE(tgaCodec().recognises(bytes));
    const codeclib::FileInfo info = infoWith(tgaCodec(), path);
    EXPECT_EQ(info.name, "TGA");
    EXPECT_EQ(info.bitsPerPixel, c.depth);
    EXPECT_EQ(info.detail, c.imageType >= 9 ? "RLE" : "none");
    const image::SharedBitmap bitmap = readWith(tgaCodec(), path);
    ASSERT_EQ(bitmap->width(), Width);
    ASSERT_EQ(bitmap->height(), Height);
    EXPECT_EQ(bitmap->bitsPerPixel(), c.depth);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            EXPECT_EQ(bitmap->pixel(x, y), expected(c, x, y))
                << "(" << x << "," << y << ") " << std::hex << bitmap->pixel(x, y);
}

INSTANTIATE_TEST_SUITE_P(Variants, TgaReads,
                         ::testing::Values(TgaCase{"Mapped8BottomUp", 1, 8, Origin::BottomUp, 8},
                                           TgaCase{"Mapped8TopDownRle", 9, 8, Origin::TopDown, 8},
                                           TgaCase{"Gray8", 3, 8, Origin::BottomUp, 8},
                                           TgaCase{"Gray8Rle", 11, 8, Origin::TopDown, 8},
                                           TgaCase{"Rgb16", 2, 16, Origin::BottomUp, 24},
                                           TgaCase{"Rgb16RleTopDown", 10, 16, Origin::TopDown, 24},
                                           TgaCase{"Rgb24", 2, 24, Origin::BottomUp, 24},
                                           TgaCase{"Rgb24TopDown", 2, 24, Origin::TopDown, 24},
                                           TgaCase{"Rgb24Rle", 10, 24, Origin::BottomUp, 24},
                                           TgaCase{"Rgb24RleTopDown", 10, 24, Origin::TopDown, 24},
                                           TgaCase{"Rgb32", 2, 32, Origin::BottomUp, 24},
                                           TgaCase{"Rgb32RleTopDown", 10, 32, Origin::TopDown, 24}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TgaRecognise, WantsAPlausibleHeader)
{
    const Bytes good = tgaFile({"", 2, 24, Origin::BottomUp, 24});
    EXPECT_TRUE(tgaCodec().recognises(good));
    const auto changed = [&](std::size_t offset, std::uint8_t value) {
        Bytes bytes = good;
        bytes[offset] = value;
        return tgaCodec().recognises(bytes);
    };
    EXPECT_FALSE(changed(2, 4)) << "image type 4 does not exist";
    EXPECT_FALSE(changed(16, 12)) << "12 bits per pixel";
    EXPECT_FALSE(changed(17, 0xc0)) << "interleaving";
    EXPECT_FALSE(changed(12, 0)) << "width 0";
    EXPECT_FALSE(tgaCodec().recognises(Bytes(good.begin(), good.end() - 1))) << "pixels missing";
    EXPECT_FALSE(tgaCodec().recognises(Bytes{'G', 'I', 'F', '8', '9', 'a'}));
}

TEST(TgaDamage, TruncatedRunLengthDataGivesAnError)
{
    const Bytes whole = tgaFile({"", 10, 24, Origin::BottomUp, 24});
    expectTruncationsFailCleanly(tgaCodec(), whole);
}

TEST(TgaDamage, AHugeDeclaredSizeIsRefused)
{
    ScratchFolder folder;
    const std::string path = folder.file("huge.tga");
    Bytes bytes = tgaFile({"", 10, 24, Origin::BottomUp, 24});
    bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0xff;  // 65535 x 65535 run-length pixels
    writeBytes(path, bytes);
    // A file far too short for the run-length packets of such a picture is no plausible TGA.
    EXPECT_EQ(errorOf([&] { readWith(tgaCodec(), path); }), codeclib::ErrorCode::UnknownFormat);
}

TEST(TgaDamage, ATinyFileClaimingAHugePictureIsNoTga)
{
    ScratchFolder folder;
    const std::string path = folder.file("claims.tga");
    Bytes bytes = tgaFile({"", 10, 24, Origin::BottomUp, 24});
    bytes[12] = bytes[14] = 0x20;  // 20000 x 20000 run-length pixels
    bytes[13] = bytes[15] = 0x4e;
    writeBytes(path, bytes);
    EXPECT_FALSE(tgaCodec().recognises(bytes));
    EXPECT_EQ(errorOf([&] { readWith(tgaCodec(), path); }), codeclib::ErrorCode::UnknownFormat);
}

}  // namespace
