#pragma once
// Shared helpers of the format tests: a scratch folder per test, files from bytes, pictures with
// a recognisable pattern, and the status a codec call ends with.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codeclib/Format.h"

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

// The status a codec call ends with: Success when it returns, else the status of its Failure.
codeclib::Status statusOf(const std::function<void()>& call);

// Reads a file through a codec's reader and information.
image::SharedBitmap readWith(const codeclib::FormatCodec& codec, const std::string& path);
codeclib::FileInfo infoWith(const codeclib::FormatCodec& codec, const std::string& path);

// Every prefix of a file that needs all its bytes (every one of the first 64, then in steps)
// must give an error status, never a picture, a crash or a hang.
void expectTruncationsFailCleanly(const codeclib::FormatCodec& codec, const Bytes& whole,
                                  const std::string& scratchPath);

}  // namespace fixtures
