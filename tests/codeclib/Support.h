#pragma once
// Shared helpers of the codec library tests: a scratch folder, test pictures and comparisons.

#include <filesystem>
#include <string>
#include <vector>

#include "codeclib/codeclib.h"

namespace codeclibtest {

// A fresh folder for one test, removed with it.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// A smooth colour gradient with some texture: many colours, so indexed depths must quantise.
image::SharedBitmap gradient(int width, int height);
// An 8-bit grey ramp from left to right.
image::SharedBitmap greyRamp(int width, int height);
// An indexed picture with `colours` distinct colours in a pattern that uses all of them.
image::SharedBitmap indexedPattern(int width, int height, int bits, int colours);

// Every pixel shows the same colour in both pictures (depths may differ).
bool samePixels(const image::Bitmap& a, const image::Bitmap& b);
// Peak signal-to-noise ratio over the red, green and blue of every pixel, in dB.
double psnr(const image::Bitmap& a, const image::Bitmap& b);
// The largest difference of any channel of any pixel.
int maxDifference(const image::Bitmap& a, const image::Bitmap& b);

std::vector<unsigned char> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// The file information's format name, or "" on failure.
std::string formatName(const std::string& path);

// Reads with whichever reader the file information names, at `bits` (0: the file's own depth).
codeclib::Status readAny(const std::string& path, int bits, image::SharedBitmap& bitmap,
                         bool dither = false);

}  // namespace codeclibtest
