#pragma once
// Transparency, the same in every reader: a picture's alpha is composited over white, the colour
// of a page, so that a still shows what a viewer shows on a white ground.

#include "image/Bitmap.h"

namespace codeclib {

// A channel value of opacity alpha (0 transparent, 255 opaque) over white.
constexpr unsigned overWhite(unsigned value, unsigned alpha)
{
    return (value * alpha + 255 * (255 - alpha) + 127) / 255;
}

// A channel value already multiplied by its alpha (associated alpha) over white.
constexpr unsigned premultipliedOverWhite(unsigned value, unsigned alpha)
{
    const unsigned sum = value + 255 - alpha;
    return sum > 255 ? 255 : sum;
}

// A colour 0xAARRGGBB over white, made opaque.
constexpr image::Rgb colourOverWhite(image::Rgb argb)
{
    const unsigned alpha = argb >> 24;
    return image::rgb(overWhite(image::red(argb), alpha), overWhite(image::green(argb), alpha),
                      overWhite(image::blue(argb), alpha));
}

}  // namespace codeclib
