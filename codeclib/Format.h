#pragma once
// Inside the codec library: one codec per format, each a row of the format table. A codec
// recognises its files by content, describes them, reads them and (for the writable formats)
// writes them. Errors inside are thrown as Failure and turned into a status at the surface.

#include <cstdint>
#include <span>
#include <string>

#include "codeclib/codeclib.h"

namespace codeclib {

// Thrown inside the library only; the surface catches it (and std::bad_alloc) and returns status.
struct Failure {
    Status status;
};
[[noreturn]] inline void fail(Status status) { throw Failure{status}; }

// The whole input file, read once. Throws Failure{ErrOpen or ErrRead}.
class InputFile {
public:
    explicit InputFile(const char* path);
    const std::string& path() const { return path_; }
    std::span<const std::uint8_t> bytes() const { return {data_.data(), data_.size()}; }

private:
    std::string path_;
    std::basic_string<std::uint8_t> data_;
};

struct FileInfo {
    std::string name;             // the file-information name of the format table
    int bitsPerPixel = 0;         // 1, 4, 8 or 24 (what a reader at depth 0 returns)
    std::string detail = "none";  // the compression or encoding for the status bar
    int width = 0;
    int height = 0;
    int images = 1;  // frames or pages
};

struct ReadRequest {
    int bitsPerPixel = 0;  // 0: the file's own depth; else 1, 4, 8 or 24
    bool dither = false;
};

struct WriteOptions {
    int bitsPerPixel = 24;  // 1, 4, 8 or 24: the bitmap handed to write() already has it
    int jpegQuality = 80;
    int jpegSmoothing = 0;
    bool pngInterlaced = false;
    int tiffCompression = 1;  // TIFF compression tag
    bool tiffAppend = false;
};

struct FormatCodec {
    const char* name;
    // By content only; bytes is the whole file.
    bool (*recognise)(std::span<const std::uint8_t> bytes);
    FileInfo (*info)(const InputFile& file);
    // Returns the picture at the file's own depth or already at the requested one; the surface
    // brings it to the requested depth afterwards (convertDepth).
    image::SharedBitmap (*read)(const InputFile& file, const ReadRequest& request);
    // nullptr for formats that are only read.
    void (*write)(const char* path, const image::Bitmap& bitmap, const WriteOptions& options);
};

const FormatCodec& bmpCodec();
const FormatCodec& gifCodec();
const FormatCodec& jpegCodec();
const FormatCodec& pngCodec();
const FormatCodec& pcxCodec();
const FormatCodec& tiffCodec();
const FormatCodec& tgaCodec();
const FormatCodec& epsCodec();
const FormatCodec& pcdCodec();

// The picture at another depth (1, 4, 8 or 24): more colours than the depth holds are quantised
// (and dithered when asked); colours that fit keep their exact values; 1 bit is black and white
// (a threshold, or error diffusion when dithering). 24 always expands; with `keepSmaller` an
// indexed picture asked for more indexed bits stays as it is. The same handle comes back when
// the depth already matches. Throws Failure.
image::SharedBitmap convertDepth(const image::SharedBitmap& bitmap, int bitsPerPixel, bool dither,
                                 bool keepSmaller);

// Throws Failure{ErrTooLarge} when width x height exceeds image::MaxPixels, Failure{ErrBadData}
// when a side is < 1. Call it before allocating the picture.
void checkSize(std::int64_t width, std::int64_t height);

}  // namespace codeclib
