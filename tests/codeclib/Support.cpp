#include "tests/codeclib/Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

namespace codeclibtest {

Scratch::Scratch()
{
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              ("codeclib-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder_);
}

Scratch::~Scratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

image::SharedBitmap gradient(int width, int height)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->rgbLine(y)[x] =
                image::rgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                           static_cast<unsigned>(128 + 100 * std::sin((x + y) / 6.0)));
    return bitmap;
}

image::SharedBitmap greyRamp(int width, int height)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, 8);
    bitmap->setColorTable(image::grayTable(8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
    return bitmap;
}

image::SharedBitmap indexedPattern(int width, int height, int bits, int colours)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, bits);
    std::vector<image::Rgb> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(image::rgb(i * 37 % 256, 255 - i * 11 % 256, i * 97 % 256));
    bitmap->setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>((x * 3 + y * 7) % colours);
    return bitmap;
}

bool samePixels(const image::Bitmap& a, const image::Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

double psnr(const image::Bitmap& a, const image::Bitmap& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const image::Rgb p = a.pixel(x, y);
            const image::Rgb q = b.pixel(x, y);
            for (const auto channel : {image::red, image::green, image::blue}) {
                const double d = double(channel(p)) - double(channel(q));
                sum += d * d;
            }
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

int maxDifference(const image::Bitmap& a, const image::Bitmap& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const image::Rgb p = a.pixel(x, y);
            const image::Rgb q = b.pixel(x, y);
            for (const auto channel : {image::red, image::green, image::blue})
                worst = std::max(worst, std::abs(int(channel(p)) - int(channel(q))));
        }
    }
    return worst;
}

std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string formatName(const std::string& path)
{
    char name[81] = {};
    char detail[81] = {};
    std::int16_t w = 0, h = 0, bits = 0, images = 0, reserved = 0;
    if (codeclib::fileinfo(path.c_str(), name, &w, &h, &bits, &images, &reserved, detail, 0) !=
        codeclib::Success)
        return "";
    return name;
}

codeclib::Status readAny(const std::string& path, int bits, image::SharedBitmap& bitmap,
                         bool dither)
{
    using namespace codeclib;
    const std::string name = formatName(path);
    const auto b = static_cast<std::int16_t>(bits);
    const std::int16_t d = dither ? 1 : 0;
    SharedPalette palette;
    const char* file = path.c_str();
    if (name == "BMP")
        return readbmpfile(file, b, d, &bitmap, &palette, nullptr, 0, 0);
    if (name == "PNG")
        return readpngfile(file, b, d, &bitmap, &palette, nullptr, 0, 0);
    if (name == "JPEG")
        return readjpgfile(file, b, 1, d, &bitmap, &palette, nullptr, 0, 0);
    if (name == "GIF") {
        std::int16_t frames = 0;
        return readgiffile(file, b, d, &bitmap, &palette, &frames, nullptr, 0, 0);
    }
    return ErrUnknownFormat;
}

}  // namespace codeclibtest
