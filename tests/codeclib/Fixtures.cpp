#include "tests/codeclib/Fixtures.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

namespace fixtures {

ScratchFolder::ScratchFolder()
{
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("tessella-formats-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

image::SharedBitmap patternBitmap(int width, int height, int bitsPerPixel)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, bitsPerPixel);
    if (bitsPerPixel == 24) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap->rgbLine(y)[x] = image::rgb(x * 37 + y, y * 53 + 7, (x ^ y) * 29);
        return bitmap;
    }
    const int colours = 1 << bitsPerPixel;
    std::vector<image::Rgb> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(bitsPerPixel == 1 ? image::rgb(i * 255, i * 255, i * 255)
                                          : image::rgb(i * 97 + 3, 255 - i * 41, i * 13 + 100));
    bitmap->setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>((x + 3 * y) % colours);
    return bitmap;
}

::testing::AssertionResult samePixels(const image::Bitmap& expected, const image::Bitmap& actual)
{
    if (expected.width() != actual.width() || expected.height() != actual.height())
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.pixel(x, y) != actual.pixel(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << std::hex << actual.pixel(x, y)
                       << ", expected " << expected.pixel(x, y);
    return ::testing::AssertionSuccess();
}

codeclib::Status statusOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const codeclib::Failure& failure) {
        return failure.status;
    }
    return codeclib::Success;
}

image::SharedBitmap readWith(const codeclib::FormatCodec& codec, const std::string& path)
{
    const codeclib::InputFile file(path.c_str());
    return codec.read(file, {});
}

codeclib::FileInfo infoWith(const codeclib::FormatCodec& codec, const std::string& path)
{
    const codeclib::InputFile file(path.c_str());
    return codec.info(file);
}

void expectTruncationsFailCleanly(const codeclib::FormatCodec& codec, const Bytes& whole,
                                  const std::string& scratchPath)
{
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 40);
    for (std::size_t size = 0; size < whole.size(); size += size < 64 ? 1 : step) {
        writeBytes(scratchPath, Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
        const codeclib::Status status = statusOf([&] { readWith(codec, scratchPath); });
        EXPECT_LT(status, 0) << "a prefix of " << size << " of " << whole.size() << " bytes";
    }
}

}  // namespace fixtures
