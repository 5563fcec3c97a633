#pragma once
// The one door to GraphicsMagick for the formats it reads faithfully (TGA, PCD). The library is
// set up once, limited so that a hostile file cannot claim unbounded memory or disk, and always
// told the format explicitly: its own content sniffing never picks a coder for our input.

#include <cstdint>
#include <span>

#include "image/Bitmap.h"

namespace codeclib::magick {

// Decodes the first picture of `bytes` with the coder `format` ("TGA", "PCD"). A colour-mapped
// picture whose table fits `indexedBits` (1, 4 or 8; 0 for none) comes back indexed with its own
// table; everything else comes back at 24 bits. `firstSceneOnly` stops a coder that reads
// pictures one after another (TGA) after the first, so the bytes behind it, whatever header they
// hold, are never decoded; coders that use the scene selection otherwise (PCD: the resolution)
// pass false. Throws Failure: ErrorCode::TooLarge when a resource limit stops the decoder,
// ErrorCode::BadData for any other decoder error.
image::SharedBitmap decode(std::span<const std::uint8_t> bytes, const char* format, int indexedBits,
                           bool firstSceneOnly);

struct Dimensions {
    int width = 0;
    int height = 0;
};
// The size of the first picture without decoding its pixels where the coder allows it.
Dimensions ping(std::span<const std::uint8_t> bytes, const char* format);

}  // namespace codeclib::magick
