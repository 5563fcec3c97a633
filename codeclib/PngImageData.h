#pragma once
// The image data of the common PNG pictures, read past libpng: non-interlaced, 8 bits a sample,
// palette, gray, colour or colour with alpha. libpng reads the header and every chunk before
// the image data; this reads the IDAT chunks and the chunks after them up to IEND. ISA-L's
// inflate decodes the data stream at about twice zlib's speed (zlib is all libpng can use), and
// the rows are unfiltered and widened straight into the bitmap's lines, so a large photo costs
// no copy of its pixels; a large picture is inflated on a second thread meanwhile. What a file is
// refused for stays libpng's: a bad CRC of a critical chunk, a bad checksum of the data stream,
// data cut short, a missing IEND; what libpng lets pass (a damaged ancillary chunk, data beyond the
// last row) passes here too.

#include <cstddef>

#include "codeclib/Registry.h"

namespace codeclib {

// What one pixel of the file becomes in the bitmap's line.
enum class PngPixels {
    Index,  // one byte, copied: a palette index or a gray level the table maps
    Rgb,    // three bytes, widened to a 32-bit word
    Rgba,   // four bytes, composited over white into a 32-bit word
};

// A chunk type is four ASCII letters.
bool isPngChunkType(ByteView type);

// Reads the image data into bitmap (the file's width and height, 8 bits for Index, else 24).
// firstData is the offset of the first IDAT chunk's data, where libpng's header reading stops.
// Throws Failure{BadData} for damage.
void readPngImageData(ByteView bytes, std::size_t firstData, PngPixels pixels,
                      image::Bitmap& bitmap);

}  // namespace codeclib
