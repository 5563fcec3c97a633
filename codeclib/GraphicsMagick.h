#pragma once
// The one door to GraphicsMagick, for the format it reads faithfully (PCD). The library is
// set up once, limited so that a hostile file cannot claim unbounded memory or disk, and always
// told the format explicitly: its own content sniffing never picks a coder for our input.

#include <cstdint>
#include <span>

#include "image/Bitmap.h"

namespace codeclib::magick {

// Decodes the picture of `bytes` with the coder `format` ("PCD") at 24 bits. Throws Failure:
// ErrorCode::TooLarge when a resource limit stops the decoder, ErrorCode::BadData for any other
// decoder error.
image::SharedBitmap decode(std::span<const std::uint8_t> bytes, const char* format);

struct Dimensions {
    int width = 0;
    int height = 0;
};
// The size of the first picture without decoding its pixels where the coder allows it.
Dimensions ping(std::span<const std::uint8_t> bytes, const char* format);

}  // namespace codeclib::magick
