/*
 * Shared helpers for the codec tests: scratch folders, file access, test pictures, comparison and
 * calls to a codec by format. The library reports failure in a Result, while these helpers return
 * plain values and throw a private exception instead. A test that expects success calls readWith,
 * infoWith or writeWith directly, and one that expects failure wraps the call in errorOf, which
 * turns the exception back into an error code. Files are read and written here as whole byte
 * vectors, so the codecs themselves work on memory.
 */
#include "tests/codeclib/Fixtures.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

namespace codeclib {

// Has to stand in the namespace of ErrorCode, where GoogleTest's lookup finds it; failures then
// show the number with its text.
void PrintTo(ErrorCode code, std::ostream* out)
{
    *out << static_cast<int>(code) << " (" << errorText(static_cast<int>(code)) << ")";
}

}  // namespace codeclib

namespace fixtures {

namespace {

// Carries the error code from valueOf to errorOf. Tests cannot name this type, so one that escapes
// from a call outside errorOf simply fails the test.
struct CodecFailure {
    codeclib::ErrorCode code;
};

// Gives the value of a successful result or throws its error code. The result is taken by value so
// that its content can be moved out.
template <class T>
T valueOf(codeclib::Result<T> result)
{
    if (!result)
        throw CodecFailure{result.error().code};
    return std::move(result).value();
}

const codeclib::Codec& named(const char* name)
{
    const codeclib::Codec* codec = codeclib::codecNamed(name);
    EXPECT_NE(codec, nullptr) << name;
    return *codec;
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    std::random_device random;
    // The process id and a random number keep tests that run in parallel out of each other's
    // folders.
    path_ = std::filesystem::temp_directory_path() /
            ("tessella-formats-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code does not throw on a failed removal, which matters because an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    // Replaces any file already there. Binary mode keeps newline bytes as they are, and the stream
    // closes on return, so the file is complete for the next reader.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector and no error, so the codec then sees empty
// input.
Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

image::SharedBitmap patternBitmap(int width, int height, int bitsPerPixel)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, bitsPerPixel);
    if (bitsPerPixel == 24) {
        // Red follows mainly x, green only y, and blue mixes both, so swapped channels, swapped
        // axes or shifted rows do not go unnoticed.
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
    // Each pixel index takes a byte of its own, even at 1 bit. Each row starts three indices
    // further on than the one before, so a misplaced row shows; with two colours this makes a
    // checkerboard.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>((x + 3 * y) % colours);
    return bitmap;
}

::testing::AssertionResult samePixels(const image::Bitmap& expected, const image::Bitmap& actual)
{
    // Sizes come first, because the loops below read both pictures with the bounds of the expected
    // one. Colours are compared and not table indices, so pictures of different depth can still
    // match.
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

const codeclib::Codec& tiffCodec() { return named("TIFF"); }
const codeclib::Codec& tgaCodec() { return named("TGA"); }
const codeclib::Codec& pcxCodec() { return named("PCX"); }
const codeclib::Codec& epsCodec() { return named("EPS"); }
const codeclib::Codec& pcdCodec() { return named("PCD"); }

// An empty result means that the call succeeded. Only CodecFailure is caught; any other exception
// passes through to the test.
std::optional<codeclib::ErrorCode> errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CodecFailure& failure) {
        return failure.code;
    }
    return std::nullopt;
}

image::SharedBitmap readWith(const codeclib::Codec& codec, const std::string& path)
{
    return valueOf(codec.decode(readBytes(path), {}));
}

codeclib::FileInfo infoWith(const codeclib::Codec& codec, const std::string& path)
{
    return valueOf(codec.describe(readBytes(path)));
}

void writeWith(const codeclib::Codec& codec, const std::string& path, const image::Bitmap& bitmap,
               const codeclib::EncodeOptions& options)
{
    writeWith(codec, path, bitmap, options, Pages::Replace);
}

void writeWith(const codeclib::Codec& codec, const std::string& path, const image::Bitmap& bitmap,
               codeclib::EncodeOptions options, Pages pages)
{
    // Appending hands the present content of the file to the encoder, which returns the complete
    // new file. A file that does not exist yet counts as empty.
    const Bytes old = pages == Pages::Append ? readBytes(path) : Bytes();
    options.tiffAppendTo = old;
    // Encoding finishes before the file is opened for writing, so a failed encode throws and
    // leaves the old file as it was.
    writeBytes(path, valueOf(codec.encode(bitmap, options)));
}

void expectTruncationsFailCleanly(const codeclib::Codec& codec, const Bytes& whole)
{
    // Limits the work on long files to about 40 steps beyond the start, and is at least 1 so that
    // the loop advances.
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 40);
    // Tries each length below 64, where headers lie, then moves on in steps. For 1000 bytes the
    // step is 25 and the lengths go 63, 64, 89, 114 and so on. The whole file itself is left out,
    // since it should decode.
    for (std::size_t size = 0; size < whole.size(); size += size < 64 ? 1 : step) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<long>(size));
        const auto decoded = codec.decode(prefix, {});
        EXPECT_FALSE(decoded.ok()) << "a prefix of " << size << " of " << whole.size() << " bytes";
    }
}

}  // namespace fixtures
