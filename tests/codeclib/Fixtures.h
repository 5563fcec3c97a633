#pragma once
// Shared helpers of the format tests: a scratch folder per test, files from bytes, pictures with
// a recognisable pattern, and the codecs of the table used on files that libtiff,
// GraphicsMagick or the tests themselves wrote.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codeclib/Registry.h"

namespace codeclib {
void PrintTo(ErrorCode code, std::ostream* out);
}

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void writeBytes(const std::string& path, const Bytes& bytes);
Bytes readBytes(const std::string& path);

// A picture whose every pixel differs from its neighbours: indexes cycle through the whole
// table of the depth (a table of distinct colours), 24-bit pixels vary in all three channels.
image::SharedBitmap patternBitmap(int width, int height, int bitsPerPixel);

// Compares the colours shown, pixel by pixel.
::testing::AssertionResult samePixels(const image::Bitmap& expected, const image::Bitmap& actual);

// The codecs of the table, by format.
const codeclib::Codec& tiffCodec();
const codeclib::Codec& tgaCodec();
const codeclib::Codec& pcxCodec();
const codeclib::Codec& epsCodec();
const codeclib::Codec& pcdCodec();

// What went wrong in a codec call of the helpers below; nothing when it succeeded.
std::optional<codeclib::ErrorCode> errorOf(const std::function<void()>& call);

// The codec's decode (at the file's own depth) and description of a file's bytes, and its
// encoding into a file (appending to the file's pages when asked); each throws the error it met,
// for errorOf.
image::SharedBitmap readWith(const codeclib::Codec& codec, const std::string& path);
codeclib::FileInfo infoWith(const codeclib::Codec& codec, const std::string& path);
void writeWith(const codeclib::Codec& codec, const std::string& path, const image::Bitmap& bitmap,
               const codeclib::EncodeOptions& options);
enum class Pages { Replace, Append };
void writeWith(const codeclib::Codec& codec, const std::string& path, const image::Bitmap& bitmap,
               codeclib::EncodeOptions options, Pages pages);

// Every prefix of a file that needs all its bytes (every one of the first 64, then in steps)
// must give an error, never a picture, a crash or a hang.
void expectTruncationsFailCleanly(const codeclib::Codec& codec, const Bytes& whole);

}  // namespace fixtures
