#pragma once
// Bringing a picture to another bit depth, and the pixel helpers several codecs share.

#include <vector>

#include "image/Bitmap.h"

namespace codeclib {

// ITU-R BT.601 luma, 0-255: the grey a colour becomes in grayscale files and black and white.
constexpr unsigned luminance(image::Rgb c)
{
    return (299 * image::red(c) + 587 * image::green(c) + 114 * image::blue(c) + 500) / 1000;
}

// True when every colour of the table is a grey (red = green = blue).
bool isGrayTable(const std::vector<image::Rgb>& table);

// The picture at another depth (1, 4, 8 or 24): more colours than the depth holds are quantised
// (and dithered when asked); colours that fit keep their exact values; 1 bit is black and white
// (a threshold, or error diffusion when dithering). 24 always expands; with `keepSmaller` an
// indexed picture asked for more indexed bits stays as it is. nullptr when the picture stays as
// it is (its depth already matches). Throws Failure.
image::SharedBitmap convertDepth(const image::Bitmap& bitmap, int bitsPerPixel, bool dither,
                                 bool keepSmaller);

}  // namespace codeclib
