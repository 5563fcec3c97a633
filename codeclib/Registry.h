#pragma once
// The format table: every codec of the library, and recognition by content.

#include <array>
#include <cstdint>
#include <span>

#include "codeclib/Format.h"

namespace codeclib {

// The nine codecs in the order of the format codes: BMP, GIF, JPEG, PNG, PCX, TIFF, TGA, EPS, PCD.
const std::array<const FormatCodec*, 9>& formatTable();

// The codec whose signature the bytes carry; formats with a strong signature are asked first and
// those with a weak one (TGA has none at its start) last. nullptr when none claims them.
const FormatCodec* recogniseFormat(std::span<const std::uint8_t> bytes);

}  // namespace codeclib
