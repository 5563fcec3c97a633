// Transparency is composited over white in every reader: one picture of two pixels per format,
// a fully transparent one and a half transparent one, written by hand or by libpng. TIFF's alpha
// layouts are among the layouts of TiffTest.
#include <gtest/gtest.h>

#include <png.h>

#include "tests/codeclib/Fixtures.h"

using namespace fixtures;

namespace {

// The two pixels: this colour with alpha 0, then with alpha 128.
constexpr unsigned Red = 200, Green = 100, Blue = 50, Half = 128;

constexpr unsigned blended(unsigned value)
{
    return (value * Half + 255 * (255 - Half) + 127) / 255;
}
constexpr image::Rgb White = image::rgb(255, 255, 255);
constexpr image::Rgb HalfOverWhite = image::rgb(blended(Red), blended(Green), blended(Blue));
constexpr image::Rgb Opaque = image::rgb(Red, Green, Blue);

void putU16(Bytes& bytes, unsigned value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(Bytes& bytes, std::uint32_t value)
{
    putU16(bytes, value & 0xffff);
    putU16(bytes, value >> 16);
}

Bytes pngFile()
{
    const std::uint8_t pixels[] = {Red, Green, Blue, 0, Red, Green, Blue, Half};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
    Bytes file(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels, 0, nullptr));
    file.resize(size);
    return file;
}

// A top-down 32-bit BMP with a V4 header whose bitfields include an alpha mask.
Bytes bmpFile()
{
    Bytes file = {'B', 'M'};
    putU32(file, 14 + 108 + 8);
    putU32(file, 0);
    putU32(file, 14 + 108);
    putU32(file, 108);
    putU32(file, 2);
    putU32(file, static_cast<std::uint32_t>(-1));
    putU16(file, 1);
    putU16(file, 32);
    putU32(file, 3);  // bitfields
    putU32(file, 8);
    for (int i = 0; i < 4; ++i)
        putU32(file, 0);
    for (const std::uint32_t mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u})
        putU32(file, mask);
    file.resize(14 + 108, 0);  // colour space, end points and gamma
    for (const unsigned alpha : {0u, Half})
        file.insert(file.end(), {Blue, Green, Red, static_cast<std::uint8_t>(alpha)});
    return file;
}

// A top-down 32-bit TGA with 8 attribute bits.
Bytes tgaFile()
{
    Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28};
    for (const unsigned alpha : {0u, Half})
        file.insert(file.end(), {Blue, Green, Red, static_cast<std::uint8_t>(alpha)});
    return file;
}

// The first of two pixels is the transparent index 1 (green in the table), the second index 0.
Bytes gifFile()
{
    return {'G',  'I',  'F',  '8',  '9',   'a',  2, 0,   1, 0,
            0x80, 0,    0,    Red,  Green, Blue, 0, 255, 0,     // index 0 our colour, 1 green
            0x21, 0xf9, 4,    1,    0,     0,    1, 0,          // index 1 is transparent
            0x2c, 0,    0,    0,    0,     2,    0, 1,   0, 0,  // a 2 x 1 image
            2,    2,    0x0c, 0x0a, 0,                          // codes: clear, 1, 0, end
            0x3b};
}

struct AlphaCase {
    const char* name;
    Bytes (*file)();
    image::Rgb transparent;  // what the two pixels show
    image::Rgb half;
};

void PrintTo(const AlphaCase& c, std::ostream* out) { *out << c.name; }

class ReadsAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(ReadsAlpha, OverWhite)
{
    const AlphaCase& c = GetParam();
    const auto decoded = codeclib::decode(c.file(), {24, false});
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    const image::Bitmap& bitmap = *decoded.value();
    ASSERT_EQ(bitmap.width(), 2);
    EXPECT_EQ(bitmap.pixel(0, 0), c.transparent) << std::hex << bitmap.pixel(0, 0);
    EXPECT_EQ(bitmap.pixel(1, 0), c.half) << std::hex << bitmap.pixel(1, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ReadsAlpha,
                         ::testing::Values(AlphaCase{"Png", pngFile, White, HalfOverWhite},
                                           AlphaCase{"Bmp", bmpFile, White, HalfOverWhite},
                                           AlphaCase{"Tga", tgaFile, White, HalfOverWhite},
                                           AlphaCase{"Gif", gifFile, White, Opaque}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
