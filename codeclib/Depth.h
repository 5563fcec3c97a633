#pragma once
// Pixel helpers that several codecs and the depth conversion share.

#include "image/Bitmap.h"

namespace codeclib {

// ITU-R BT.601 luma, 0-255: the grey a colour becomes in grayscale files and black and white.
constexpr unsigned luminance(image::Rgb c)
{
    return (299 * image::red(c) + 587 * image::green(c) + 114 * image::blue(c) + 500) / 1000;
}

// The colour table of an indexed bitmap as a palette handle; no handle for 24 bits.
image::SharedPalette paletteOf(const image::Bitmap& bitmap);

// True when every colour of the table is a grey (red = green = blue).
bool isGrayTable(const std::vector<image::Rgb>& table);

}  // namespace codeclib
