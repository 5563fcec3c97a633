#include <gtest/gtest.h>

#include <magick/api.h>

#include <cstdlib>
#include <cstring>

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

// Where the file's first pixel lies: the descriptor's bits 5 (top) and 4 (right).
enum class Origin { BottomLeft, BottomRight, TopLeft, TopRight };

bool fromTop(Origin origin) { return origin == Origin::TopLeft || origin == Origin::TopRight; }
bool fromRight(Origin origin)
{
    return origin == Origin::BottomRight || origin == Origin::TopRight;
}

// The pixel layouts of the format: image type (raw; the run-length type is 8 more), bits per
// pixel, and the depth the reader keeps.
struct Layout {
    const char* name;
    int imageType;
    int pixelBits;
    int depth;
};

const Layout Mapped8{"Mapped8", 1, 8, 8};
const Layout Rgb15{"Rgb15", 2, 15, 24};
const Layout Rgb16{"Rgb16", 2, 16, 24};
const Layout Rgb24{"Rgb24", 2, 24, 24};
const Layout Rgb32{"Rgb32", 2, 32, 24};
const Layout Gray8{"Gray8", 3, 8, 8};
const Layout Gray16{"GrayAlpha16", 3, 16, 8};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

struct TgaCase {
    Layout layout;
    bool runLength = false;
    Origin origin = Origin::BottomLeft;

    int imageType() const { return layout.imageType + (runLength ? 8 : 0); }
    bool mapped() const { return layout.imageType == 1; }
    bool gray() const { return layout.imageType == 3; }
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

// The bytes of the picture's pixel `index` (row-major, top row first), opaque.
Bytes encodePixel(const TgaCase& c, int index)
{
    if (c.mapped())
        return {MapIndexes[index]};
    if (c.gray())
        return c.layout.pixelBits == 16 ? Bytes{Grays[index], 255} : Bytes{Grays[index]};
    const image::Rgb colour = Picture[index];
    const unsigned r = image::red(colour), g = image::green(colour), b = image::blue(colour);
    if (c.layout.pixelBits <= 16) {  // A RRRRR GGGGG BBBBB, the attribute bit set in 16 bits
        const unsigned attribute = c.layout.pixelBits == 16 ? 0x8000u : 0;
        const unsigned word = attribute | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        return {static_cast<std::uint8_t>(word & 0xff), static_cast<std::uint8_t>(word >> 8)};
    }
    Bytes out = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                 static_cast<std::uint8_t>(r)};
    if (c.layout.pixelBits == 32)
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

// The header of a file of the case, with the attribute bits the pixels carry.
Bytes tgaHeader(const TgaCase& c, int width, int height, int attributeBits)
{
    const int mapLength = c.mapped() ? static_cast<int>(ColourMap.size()) : 0;
    const int descriptor =
        (fromTop(c.origin) ? 0x20 : 0) | (fromRight(c.origin) ? 0x10 : 0) | attributeBits;
    return {4,
            static_cast<std::uint8_t>(c.mapped()),
            static_cast<std::uint8_t>(c.imageType()),
            0,
            0,
            static_cast<std::uint8_t>(mapLength),
            0,
            static_cast<std::uint8_t>(c.mapped() ? 24 : 0),
            0,
            0,
            0,
            0,
            static_cast<std::uint8_t>(width),
            0,
            static_cast<std::uint8_t>(height),
            0,
            static_cast<std::uint8_t>(c.layout.pixelBits),
            static_cast<std::uint8_t>(descriptor)};
}

int attributeBitsOf(const TgaCase& c)
{
    if (c.layout.pixelBits == 32 || (c.gray() && c.layout.pixelBits == 16))
        return 8;
    return c.layout.pixelBits == 16 ? 1 : 0;
}

// A whole file: header, image ID, colour map, then `pixels` (row-major, top row first) in the
// order the origin puts them, raw or run-length coded.
Bytes tgaFileOf(const TgaCase& c, int width, int height, const std::vector<Bytes>& pixels,
                int attributeBits)
{
    Bytes out = tgaHeader(c, width, height, attributeBits);
    // The image ID field, appended element by element: g++ 12 at -O3 misreads an insert after the
    // fixed-size header as a copy out of bounds (-Warray-bounds).
    for (const char letter : {'t', 'e', 's', 't'})
        out.push_back(static_cast<std::uint8_t>(letter));
    if (c.mapped())
        for (const image::Rgb entry : ColourMap)
            out.insert(out.end(), {static_cast<std::uint8_t>(image::blue(entry)),
                                   static_cast<std::uint8_t>(image::green(entry)),
                                   static_cast<std::uint8_t>(image::red(entry))});
    std::vector<Bytes> ordered;
    for (int row = 0; row < height; ++row) {
        const int y = fromTop(c.origin) ? row : height - 1 - row;
        for (int column = 0; column < width; ++column) {
            const int x = fromRight(c.origin) ? width - 1 - column : column;
            ordered.push_back(pixels[std::size_t(y * width + x)]);
        }
    }
    if (c.runLength)
        appendRunLength(out, ordered);
    else
        for (const Bytes& p : ordered)
            out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes tgaFile(const TgaCase& c)
{
    std::vector<Bytes> pixels;
    for (int i = 0; i < Width * Height; ++i)
        pixels.push_back(encodePixel(c, i));
    return tgaFileOf(c, Width, Height, pixels, attributeBitsOf(c));
}

image::Rgb expected(const TgaCase& c, int x, int y)
{
    if (!c.gray())
        return Picture[y * Width + x];
    const unsigned g = Grays[y * Width + x];
    return image::rgb(g, g, g);
}

class TgaReads : public ::testing::TestWithParam<std::tuple<Layout, bool, Origin>> {
protected:
    TgaCase param() const
    {
        return {std::get<0>(GetParam()), std::get<1>(GetParam()), std::get<2>(GetParam())};
    }
};

TEST_P(TgaReads, ShowsEveryPixelWhereItBelongs)
{
    const TgaCase c = param();
    ScratchFolder folder;
    const std::string path = folder.file("picture.tga");
    const Bytes bytes = tgaFile(c);
    writeBytes(path, bytes);
    EXPECT_TRUE(tgaCodec().recognises(bytes));
    const codeclib::FileInfo info = infoWith(tgaCodec(), path);
    EXPECT_EQ(info.name, "TGA");
    EXPECT_EQ(info.bitsPerPixel, c.layout.depth);
    EXPECT_EQ(info.detail, c.runLength ? "RLE" : "none");
    const image::SharedBitmap bitmap = readWith(tgaCodec(), path);
    ASSERT_EQ(bitmap->width(), Width);
    ASSERT_EQ(bitmap->height(), Height);
    EXPECT_EQ(bitmap->bitsPerPixel(), c.layout.depth);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            EXPECT_EQ(bitmap->pixel(x, y), expected(c, x, y))
                << "(" << x << "," << y << ") " << std::hex << bitmap->pixel(x, y);
}

// The picture as GraphicsMagick decodes the file, top row first; empty when it refuses it.
std::vector<image::Rgb> magickPixels(const Bytes& bytes)
{
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
    ImageInfo* info = CloneImageInfo(nullptr);
    std::strcpy(info->magick, "TGA");
    std::strcpy(info->filename, "TGA:picture");
    Image* picture = BlobToImage(info, bytes.data(), bytes.size(), &exception);
    std::vector<image::Rgb> pixels;
    if (picture) {
        std::vector<std::uint8_t> rgb(std::size_t(picture->columns) * picture->rows * 3);
        if (DispatchImage(picture, 0, 0, picture->columns, picture->rows, "RGB", CharPixel,
                          rgb.data(), &exception))
            for (std::size_t i = 0; i < rgb.size(); i += 3)
                pixels.push_back(image::rgb(rgb[i], rgb[i + 1], rgb[i + 2]));
        DestroyImage(picture);
    }
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    return pixels;
}

bool near(image::Rgb a, image::Rgb b)
{
    const auto close = [](int x, int y) { return std::abs(x - y) <= 8; };
    return close(image::red(a), image::red(b)) && close(image::green(a), image::green(b)) &&
           close(image::blue(a), image::blue(b));
}

// An independent reader agrees: GraphicsMagick, at the origins and layouts it reads right (it
// shows pictures whose origin is at the right unmirrored, as ImageMagick 6 does, and refuses grey
// with alpha), so those are checked against the pixels the fixture holds alone.
class TgaAgrees : public TgaReads {};

TEST_P(TgaAgrees, WithGraphicsMagick)
{
    const TgaCase c = param();
    const Bytes bytes = tgaFile(c);
    const std::vector<image::Rgb> reference = magickPixels(bytes);
    ASSERT_EQ(reference.size(), std::size_t(Width * Height));
    const auto decoded = tgaCodec().decode(bytes, {0, false});
    ASSERT_TRUE(decoded.ok());
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            EXPECT_TRUE(near(decoded.value()->pixel(x, y), reference[std::size_t(y * Width + x)]))
                << "(" << x << "," << y << ") " << std::hex << decoded.value()->pixel(x, y)
                << " against " << reference[std::size_t(y * Width + x)];
}

const char* originName(Origin origin)
{
    switch (origin) {
    case Origin::BottomLeft:
        return "BottomLeft";
    case Origin::BottomRight:
        return "BottomRight";
    case Origin::TopLeft:
        return "TopLeft";
    case Origin::TopRight:
        return "TopRight";
    }
    return "";
}

std::string caseName(const ::testing::TestParamInfo<TgaReads::ParamType>& info)
{
    const Layout& layout = std::get<0>(info.param);
    return std::string(layout.name) + (std::get<1>(info.param) ? "Rle" : "") +
           originName(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Variants, TgaReads,
    ::testing::Combine(::testing::Values(Mapped8, Rgb15, Rgb16, Rgb24, Rgb32, Gray8, Gray16),
                       ::testing::Bool(),
                       ::testing::Values(Origin::BottomLeft, Origin::BottomRight, Origin::TopLeft,
                                         Origin::TopRight)),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    LeftOrigins, TgaAgrees,
    ::testing::Combine(::testing::Values(Mapped8, Rgb15, Rgb16, Rgb24, Rgb32, Gray8),
                       ::testing::Bool(), ::testing::Values(Origin::BottomLeft, Origin::TopLeft)),
    caseName);

// A 2 x 1 colour-mapped file whose map is ColourMap's first `length` entries, numbered from
// `first`, and whose pixels are the values given.
Bytes mappedFile(int first, int length, std::uint8_t left, std::uint8_t right)
{
    Bytes bytes = tgaFileOf({Mapped8}, 2, 1, {{left}, {right}}, 0);
    bytes[3] = static_cast<std::uint8_t>(first);
    bytes[5] = static_cast<std::uint8_t>(length);
    const auto map = bytes.begin() + 18 + 4;  // behind the header and the image ID
    bytes.erase(map + 3 * length, map + 3 * long(ColourMap.size()));
    return bytes;
}

// Pixel values index the map from its first entry's index on; the map's length gives the depth;
// a value without an entry is damage.
TEST(TgaColourMap, StartsAtItsFirstEntryAndGivesTheDepthByItsLength)
{
    const Bytes two = mappedFile(2, 2, 3, 2);
    const auto read = tgaCodec().decode(two, {});
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read.value()->bitsPerPixel(), 1);
    EXPECT_EQ(read.value()->pixel(0, 0), ColourMap[1]);
    EXPECT_EQ(read.value()->pixel(1, 0), ColourMap[0]);
    EXPECT_EQ(tgaCodec().describe(two).value().bitsPerPixel, 1);
    EXPECT_EQ(tgaCodec().decode(mappedFile(0, 16, 15, 0), {}).value()->bitsPerPixel(), 4);
    for (const std::uint8_t outside : {1, 4}) {
        const auto refused = tgaCodec().decode(mappedFile(2, 2, 2, outside), {});
        ASSERT_FALSE(refused.ok()) << int(outside);
        EXPECT_EQ(refused.error().code, codeclib::ErrorCode::BadData);
    }
}

// Two pixels of one layout with the alpha given, for the alpha rules.
struct AlphaCase {
    const char* name;
    Layout layout;
    int attributeBits;
    std::vector<Bytes> pixels;
    int attributesType;  // of an extension area; -1 for none
    std::vector<image::Rgb> shown;
};

void PrintTo(const AlphaCase& c, std::ostream* out) { *out << c.name; }

// A version 2 footer after an extension area whose attributes type is `type`.
void appendExtensionArea(Bytes& file, int type)
{
    const std::size_t at = file.size();
    file.resize(at + 495, 0);
    file[at] = 495 & 0xff;
    file[at + 1] = 495 >> 8;
    file[at + 494] = static_cast<std::uint8_t>(type);
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<std::uint8_t>(at >> shift));
    file.insert(file.end(), 4, 0);
    for (const char c : std::string("TRUEVISION-XFILE."))
        file.push_back(static_cast<std::uint8_t>(c));
    file.push_back(0);
}

class TgaAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(TgaAlpha, IsCompositedOverWhiteWhenTheFileMeansIt)
{
    const AlphaCase& c = GetParam();
    Bytes file = tgaFileOf({c.layout, false, Origin::TopLeft}, 2, 1, c.pixels, c.attributeBits);
    if (c.attributesType >= 0)
        appendExtensionArea(file, c.attributesType);
    const auto read = tgaCodec().decode(file, {});
    ASSERT_TRUE(read.ok()) << read.error().text();
    for (int x = 0; x < 2; ++x)
        EXPECT_EQ(read.value()->pixel(x, 0), c.shown[std::size_t(x)])
            << x << ": " << std::hex << read.value()->pixel(x, 0);
}

constexpr image::Rgb White = image::rgb(255, 255, 255);
// 0x40 0x80 0xc0 with alpha 0x80 over white, straight and premultiplied.
constexpr image::Rgb Half = image::rgb(0x9f, 0xbf, 0xdf);
constexpr image::Rgb HalfPremultiplied = image::rgb(0xbf, 0xff, 0xff);

INSTANTIATE_TEST_SUITE_P(
    Rules, TgaAlpha,
    ::testing::Values(AlphaCase{"Straight32",
                                Rgb32,
                                8,
                                {{0xc0, 0x80, 0x40, 0}, {0xc0, 0x80, 0x40, 0x80}},
                                -1,
                                {White, Half}},
                      AlphaCase{"WithoutAttributeBitsIgnored",
                                Rgb32,
                                0,
                                {{0xc0, 0x80, 0x40, 0}, {0xc0, 0x80, 0x40, 0x80}},
                                -1,
                                {image::rgb(0x40, 0x80, 0xc0), image::rgb(0x40, 0x80, 0xc0)}},
                      AlphaCase{"AllZeroIsOpaque",
                                Rgb32,
                                8,
                                {{0xc0, 0x80, 0x40, 0}, {0, 0, 0, 0}},
                                -1,
                                {image::rgb(0x40, 0x80, 0xc0), image::rgb(0, 0, 0)}},
                      AlphaCase{"ExtensionSaysAlpha",
                                Rgb32,
                                8,
                                {{1, 2, 3, 0}, {0xc0, 0x80, 0x40, 0x80}},
                                3,
                                {White, Half}},
                      AlphaCase{"ExtensionSaysPremultiplied",
                                Rgb32,
                                8,
                                {{0, 0, 0, 0}, {0xc0, 0x80, 0x40, 0x80}},
                                4,
                                {White, HalfPremultiplied}},
                      AlphaCase{"ExtensionSaysUndefined",
                                Rgb32,
                                8,
                                {{0xc0, 0x80, 0x40, 0}, {0, 0, 0, 0x80}},
                                2,
                                {image::rgb(0x40, 0x80, 0xc0), image::rgb(0, 0, 0)}},
                      AlphaCase{"AttributeBitOf16",
                                Rgb16,
                                1,
                                {{0x1f, 0x7c}, {0x1f, 0xfc}},
                                -1,
                                {White, image::rgb(255, 0, 255)}},
                      AlphaCase{"GreyAlpha",
                                Gray16,
                                8,
                                {{0x40, 0}, {0x40, 0x80}},
                                -1,
                                {White, image::rgb(0x9f, 0x9f, 0x9f)}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TgaRecognise, WantsAPlausibleHeader)
{
    const Bytes good = tgaFile({Rgb24});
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
    const Bytes whole = tgaFile({Rgb24, true});
    expectTruncationsFailCleanly(tgaCodec(), whole);
}

TEST(TgaDamage, AHugeDeclaredSizeIsRefused)
{
    ScratchFolder folder;
    const std::string path = folder.file("huge.tga");
    Bytes bytes = tgaFile({Rgb24, true});
    bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0xff;  // 65535 x 65535 run-length pixels
    writeBytes(path, bytes);
    // A file far too short for the run-length packets of such a picture is no plausible TGA.
    EXPECT_EQ(errorOf([&] { readWith(tgaCodec(), path); }), codeclib::ErrorCode::UnknownFormat);
}

TEST(TgaDamage, ATinyFileClaimingAHugePictureIsNoTga)
{
    ScratchFolder folder;
    const std::string path = folder.file("claims.tga");
    Bytes bytes = tgaFile({Rgb24, true});
    bytes[12] = bytes[14] = 0x20;  // 20000 x 20000 run-length pixels
    bytes[13] = bytes[15] = 0x4e;
    writeBytes(path, bytes);
    EXPECT_FALSE(tgaCodec().recognises(bytes));
    EXPECT_EQ(errorOf([&] { readWith(tgaCodec(), path); }), codeclib::ErrorCode::UnknownFormat);
}

}  // namespace
