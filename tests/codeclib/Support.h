#pragma once
// Shared helpers of the codec library tests: test pictures, comparisons, and the surface of the
// library used on bytes in memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codeclib/Registry.h"

namespace codeclib {
void PrintTo(ErrorCode code, std::ostream* out);
}

namespace codeclibtest {

using Bytes = std::vector<unsigned char>;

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

Bytes readBytes(const std::string& path);

// Appends a big-endian 32-bit number.
void putU32be(Bytes& b, std::uint32_t v);
// Appends a PNG chunk: length, type, data and its CRC.
void pngChunk(Bytes& png, const char* type, const Bytes& data);

// A JPEG that libjpeg writes itself, not our encoder, with optimised Huffman tables: every row
// holds `row`, width x components samples (1 gray, 3 RGB, 4 CMYK inverted as Adobe writes it,
// with its APP14 segment), at libjpeg's quality 0-100; progressive when asked.
Bytes libjpegFile(int width, int height, const Bytes& row, int components, int quality,
                  bool progressive = false);

// How libjpeg writes a file of libjpegPicture.
struct LibjpegLayout {
    int components = 3;  // as for libjpegFile
    int lumaH = 2;       // the first component's sampling factors (the others are 1 x 1):
    int lumaV = 2;       // 2 x 2 is 4:2:0, 2 x 1 4:2:2, 1 x 2 4:4:0, 1 x 1 4:4:4
    int quality = 90;
    int restartInterval = 0;  // restart markers every this many MCUs; 0: none
    int restartRows = 0;      // or every this many rows of MCUs
    bool progressive = false;
};
// A JPEG that libjpeg writes of a textured picture whose colours change sharply from row to row
// and column to column, so chroma upsampling shows at every row.
Bytes libjpegPicture(int width, int height, const LibjpegLayout& layout);

// A file of the named codec ("BMP" ...) holding the picture at `bits`; the test fails, and the
// bytes are empty, when the encoder refuses it.
Bytes encoded(const char* codec, const image::Bitmap& bitmap, int bits,
              codeclib::EncodeOptions options = {});
// The encoder's result itself, for its errors.
codeclib::Result<codeclib::EncodedBytes> encodeAs(const char* codec, const image::Bitmap& bitmap,
                                                  const codeclib::EncodeOptions& options);

// The file information's format name, or "" on failure.
std::string formatName(const Bytes& bytes);

// Decodes with whichever codec claims the bytes, at `bits` (0: the file's own depth).
codeclib::Result<image::SharedBitmap> readAny(const Bytes& bytes, int bits, bool dither = false);
codeclib::Result<image::SharedBitmap> readFile(const std::string& path, int bits = 0);

// A result that holds a value, or the failure with the error's text.
template <class T>
::testing::AssertionResult succeeds(const codeclib::Result<T>& result)
{
    if (result)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "error " << static_cast<int>(result.error().code) << ": " << result.error().text();
}

// The error a result holds; nothing for a value.
template <class T>
std::optional<codeclib::ErrorCode> errorOf(const codeclib::Result<T>& result)
{
    if (result)
        return std::nullopt;
    return result.error().code;
}

}  // namespace codeclibtest
