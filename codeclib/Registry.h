#pragma once
// The codec library's surface: one table of format codecs over bytes. Each codec recognises its
// files by content, describes them, decodes them at a requested depth and (for the writable
// formats) encodes a picture into the bytes of a file. The caller reads or maps the file once and
// hands over its bytes; no file name crosses this surface, and nothing here throws or aborts: a
// damaged, truncated or oversized file gives an error.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codeclib/Result.h"
#include "image/Bitmap.h"

namespace codeclib {

using ByteView = std::span<const std::uint8_t>;
using EncodedBytes = std::vector<std::uint8_t>;

struct FileInfo {
    std::string name;  // "BMP", "GIF", "JPEG", "PNG", "PCX", "TIFF", "TGA", "EPS", "PCD"
    int width = 0;     // of the picture a decode at depth 0 gives
    int height = 0;
    int bitsPerPixel = 0;         // 1, 4, 8 or 24: what a decode at depth 0 gives
    int images = 1;               // frames or pages
    std::string detail = "none";  // the compression or encoding for the status bar
};

struct DecodeRequest {
    int bitsPerPixel = 0;  // 0: the file's own depth; else 1, 4, 8 or 24
    bool dither = false;   // when colours must be dropped to reach the depth
};

struct EncodeOptions {
    int bitsPerPixel = 24;  // 1, 4, 8 or 24; the picture is brought to it (dithered) first
    int jpegQuality = 80;   // 0-100
    int jpegSmoothing = 0;  // 0-100
    bool pngInterlaced = false;
    int tiffCompression = 1;  // the TIFF compression tag: 1, 2, 3, 4, 5 or 32773
    // TIFF only: the bytes of the file the picture is added to as one more page; empty writes a
    // new file. A file that is no TIFF is refused.
    ByteView tiffAppendTo;
};

struct FormatCodec;

// One row of the table.
class Codec {
public:
    explicit Codec(const FormatCodec& format) : format_(&format) {}

    // The file-information name of the format ("BMP" ... "PCD").
    std::string_view name() const;
    bool recognises(ByteView bytes) const noexcept;
    // describe and decode refuse bytes that another codec claims (UnknownFormat), also when a
    // weak signature (TGA) would let them through.
    Result<FileInfo> describe(ByteView bytes) const noexcept;
    // The picture at the requested depth: 24 always gives 24 bits; 8 and 4 give a colour table
    // (quantised, dithered when asked, when the file holds more colours); 1 gives black and
    // white. A file with fewer indexed bits than asked keeps its own depth.
    Result<image::SharedBitmap> decode(ByteView bytes, const DecodeRequest& request) const noexcept;
    bool encodes() const;
    Result<EncodedBytes> encode(const image::Bitmap& bitmap,
                                const EncodeOptions& options) const noexcept;

private:
    const FormatCodec* format_;
};

// The nine codecs in the order of the program's format codes: BMP, GIF, JPEG, PNG, PCX, TIFF,
// TGA, EPS, PCD.
std::span<const Codec> codecs() noexcept;
// The codec of a file-information name; nullptr for another name.
const Codec* codecNamed(std::string_view name) noexcept;
// The codec whose signature the bytes carry; formats with a strong signature are asked first and
// those with a weak one (TGA has none at its start) last. nullptr when none claims them.
const Codec* recognise(ByteView bytes) noexcept;

// Recognition and then the codec's describe or decode; UnknownFormat when no codec claims them.
Result<FileInfo> describe(ByteView bytes) noexcept;
Result<image::SharedBitmap> decode(ByteView bytes, const DecodeRequest& request) noexcept;

// A picture decoded smaller than its file's, for a view that shows it reduced.
struct ScaledPicture {
    image::SharedBitmap picture;
    int eighths = 8;  // its sides over the file's, in eighths (rounded up): 8 is the full size
};

// The picture at the smallest size that still covers width x height (both sides at least as
// long; the file's own size when that is smaller), at the requested depth as decode gives it. A
// JPEG is decoded with libjpeg-turbo's DCT scaling at 1/8, 1/4 or 1/2 (its fast scales), which
// skips most of the inverse transform's and colour conversion's work; the other formats, and a
// JPEG that only its full size covers, are decoded at full size.
// A side below 1 is BadArgument.
Result<ScaledPicture> decodeCovering(ByteView bytes, const DecodeRequest& request, int width,
                                     int height) noexcept;

// Transforms: a new picture of the same depth and colour table; the source is left alone. The
// depth given must be the picture's own (BadDepth otherwise).
Result<image::SharedBitmap> rotate90Clockwise(const image::Bitmap& bitmap,
                                              int bitsPerPixel) noexcept;
Result<image::SharedBitmap> rotate180(const image::Bitmap& bitmap, int bitsPerPixel) noexcept;
Result<image::SharedBitmap> flipVertical(const image::Bitmap& bitmap, int bitsPerPixel) noexcept;

}  // namespace codeclib
