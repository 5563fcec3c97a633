#pragma once
// Pixel helpers that several codecs and the depth conversion share.

#include "platform/gdi/Gdi.h"

namespace codeclib {

// ITU-R BT.601 luma, 0-255: the grey a colour becomes in grayscale files and black and white.
constexpr unsigned luminance(gdi::Rgb c)
{
    return (299 * gdi::red(c) + 587 * gdi::green(c) + 114 * gdi::blue(c) + 500) / 1000;
}

// The colour table of an indexed bitmap as a palette handle; no handle for 24 bits.
gdi::HPALETTE paletteOf(const gdi::Bitmap& bitmap);

// True when every colour of the table is a grey (red = green = blue).
bool isGrayTable(const std::vector<gdi::Rgb>& table);

}  // namespace codeclib
