#pragma once
// Inside the codec library: one codec per format, each a row of the table. A codec recognises its
// files by content, describes them, decodes them and (for the writable formats) encodes them.
// Errors inside are thrown as Failure and turned into an Error at the surface (Registry.cpp).

#include <cstdint>
#include <optional>

#include "codeclib/Registry.h"

namespace codeclib {

// Thrown inside the library only; the surface catches it (and std::bad_alloc).
struct Failure {
    ErrorCode code;
};
[[noreturn]] inline void fail(ErrorCode code) { throw Failure{code}; }

struct FormatCodec {
    const char* name;
    // By content only; bytes is the whole file.
    bool (*recognise)(ByteView bytes);
    FileInfo (*describe)(ByteView bytes);  // the surface fills in the name
    // Returns the picture at the file's own depth or already at the requested one; the surface
    // brings it to the requested depth afterwards (convertDepth).
    image::SharedBitmap (*decode)(ByteView bytes, const DecodeRequest& request);
    // nullptr for formats that are only read. The bitmap arrives at encodedDepth of the depth
    // asked for.
    EncodedBytes (*encode)(const image::Bitmap& bitmap, const EncodeOptions& options);
    // The depth the picture is brought to before encode for the depth asked for; 0 refuses it.
    int (*encodedDepth)(int bitsPerPixel);
};

// The depth as asked, when it is one a bitmap can have (1, 4, 8 or 24); else 0.
int plainDepth(int bitsPerPixel);

const FormatCodec& bmpCodec();
const FormatCodec& gifCodec();
const FormatCodec& jpegCodec();
const FormatCodec& pngCodec();
const FormatCodec& pcxCodec();
const FormatCodec& tiffCodec();
const FormatCodec& tgaCodec();
const FormatCodec& epsCodec();
const FormatCodec& pcdCodec();

// The JPEG codec's decode at the smallest DCT scale that covers width x height (see
// decodeCovering), at the file's own depth or already at the requested one.
ScaledPicture decodeJpegCovering(ByteView bytes, const DecodeRequest& request, int width,
                                 int height);

// The JPEG decode behind both: at the smallest scale that covers `covering`, or at full size
// without it. A baseline file whose restart markers begin MCU rows is decoded in up to maxBands
// bands of rows at once, each on a thread of its own, into the same pixels as the decode on one
// thread; `bands` says how many it took (1: the file was decoded whole).
struct ViewSize {
    int width;
    int height;
};
struct JpegPicture {
    ScaledPicture scaled;
    int bands = 1;
};
JpegPicture decodeJpegPicture(ByteView bytes, const DecodeRequest& request,
                              std::optional<ViewSize> covering, int maxBands);
// The bands a decode takes at most: one per core, up to 8.
int jpegBandLimit();

// Throws Failure{TooLarge} when width x height exceeds image::MaxPixels, Failure{BadData} when a
// side is < 1. Call it before allocating the picture.
void checkSize(std::int64_t width, std::int64_t height);

}  // namespace codeclib
