#pragma once
// The codec library's surface: one function per reader and writer, the file information, the
// three transforms and the error texts. Every function returns a 16-bit status: 1 is success,
// any other value an error number whose text `codecerrortext` gives. Nothing here throws or
// aborts; a damaged, truncated or oversized file gives an error status.
//
// Handles travel by value, out-parameters as pointers to the caller's variables. The context
// argument and the trailing zeros are passed through unused.

#include <cstdint>

#include "image/Bitmap.h"

namespace codeclib {

using Status = std::int16_t;
constexpr Status Success = 1;

// Error numbers. Their texts come from codecerrortext.
enum : Status {
    ErrOpen = -1,             // the file cannot be opened
    ErrRead = -2,             // the file cannot be read
    ErrCreate = -3,           // the output file cannot be created
    ErrWrite = -4,            // the output file cannot be written
    ErrUnknownFormat = -5,    // the content is no format this library knows
    ErrBadData = -6,          // damaged or truncated image data
    ErrTooLarge = -7,         // the picture exceeds image::MaxPixels
    ErrNoMemory = -8,         // memory could not be had
    ErrBadDepth = -9,         // a bit depth the format or call cannot take
    ErrBadCombination = -10,  // an option the picture cannot take (CCITT of colour, ...)
    ErrNoBitmap = -11,        // no bitmap handle given
    ErrUnsupported = -12,     // a variant of the format that is not supported
    ErrExternal = -13,        // the outside renderer (Ghostscript for EPS) failed or is missing
    ErrBadArgument = -14,     // an argument out of its range (compression tag, quality, ...)
    ErrQuantise = -15,        // the colour quantiser failed
    ErrInternal = -16,        // an unexpected fault inside the library (a bug, never bad input)
};

using image::SharedBitmap;
using image::SharedPalette;

// Readers: file name; requested bits per pixel (0 reads at the file's own depth; 1, 4, 8, 24);
// dither flag (0 or 1); bitmap and palette out; context, 0, 0.
Status readbmpfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void* context, std::int32_t,
                   std::int32_t);
Status readpngfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void* context, std::int32_t,
                   std::int32_t);
Status readpcxfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void* context, std::int32_t,
                   std::int32_t);
Status readtgafile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void* context, std::int32_t,
                   std::int32_t);
Status readepsfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void* context, std::int32_t,
                   std::int32_t);
// The size selector (1) stands between the bits per pixel and the dither flag.
Status readjpgfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t sizeSelector,
                   std::int16_t dither, SharedBitmap* bitmap, SharedPalette* palette, void* context,
                   std::int32_t, std::int32_t);
// The size selector (1) follows the dither flag.
Status readpcdfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   std::int16_t sizeSelector, SharedBitmap* bitmap, SharedPalette* palette,
                   void* context, std::int32_t, std::int32_t);
// The values 0 and 100 follow the dither flag.
Status readtiffile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   std::int32_t zero, std::int32_t hundred, SharedBitmap* bitmap,
                   SharedPalette* palette, void* context, std::int32_t, std::int32_t);
// One more 16-bit out value after the palette (the number of frames in the file).
Status readgiffile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, std::int16_t* extra, void* context,
                   std::int32_t, std::int32_t);

// Writers: file name; bits per pixel (1, 4, 8, 24); bitmap; palette (may be empty); context, 0, 0.
Status writebmpfile(const char* fileName, std::int16_t bitsPerPixel, SharedBitmap bitmap,
                    SharedPalette palette, void* context, std::int32_t, std::int32_t);
Status writegiffile(const char* fileName, std::int16_t bitsPerPixel, SharedBitmap bitmap,
                    SharedPalette palette, void* context, std::int32_t, std::int32_t);
Status writepcxfile(const char* fileName, std::int16_t bitsPerPixel, SharedBitmap bitmap,
                    SharedPalette palette, void* context, std::int32_t, std::int32_t);
// Quality and smoothing 0-100; bits per pixel 1 writes grayscale, anything else colour.
Status writejpgfile(const char* fileName, std::int16_t quality, std::int16_t smoothing,
                    std::int16_t bitsPerPixel, SharedBitmap bitmap, SharedPalette palette,
                    void* context, std::int32_t, std::int32_t);
// Interlace flag 1 writes Adam7.
Status writepngfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t interlace,
                    SharedBitmap bitmap, SharedPalette palette, void* context, std::int32_t,
                    std::int32_t);
// Compression tag 1, 2, 3, 4, 5 or 32773 (passed as its 16-bit pattern); append flag 1 adds a page.
Status writetiffile(const char* fileName, std::int16_t compression, std::int16_t bitsPerPixel,
                    std::int16_t append, SharedBitmap bitmap, SharedPalette palette, void* context,
                    std::int32_t, std::int32_t);

// File information by content: the format name ("BMP", "GIF", "JPEG", "PNG", "PCX", "TIFF",
// "TGA", "EPS", "PCD") into an 81-byte buffer; five 16-bit values: width, height, bits per
// pixel, number of images (frames or pages), 0 (width and height saturate at 32767); the detail
// text (the compression or encoding, "none" when there is nothing to say) into an 81-byte buffer.
Status fileinfo(const char* fileName, char* formatName, std::int16_t* width, std::int16_t* height,
                std::int16_t* bitsPerPixel, std::int16_t* images, std::int16_t* reserved,
                char* detail, std::int32_t);

// Transforms: bits per pixel; bitmap and palette in and out (replaced by new handles on success).
Status RotateDdb90(std::int16_t bitsPerPixel, SharedBitmap* bitmap, SharedPalette* palette,
                   std::int32_t);
Status RotateDdb180(std::int16_t bitsPerPixel, SharedBitmap* bitmap, SharedPalette* palette,
                    std::int32_t);
Status FlipDdb(std::int16_t bitsPerPixel, SharedBitmap* bitmap, SharedPalette* palette,
               std::int32_t);

// The text kept for an error number, or nullptr when the library has none for it.
const char* codecerrortext(Status status);

}  // namespace codeclib
