// Rotating and flipping bitmaps. Every depth keeps one byte (index) or one word (colour) per
// pixel, so one pixel-moving routine serves them all; the colour table travels unchanged.
#include <algorithm>
#include <cstring>

#include "codeclib/Guard.h"

namespace codeclib {

namespace {

// Clockwise90 is the only turn that swaps width and height. The other two keep the size and send
// row y to row h - 1 - y, which lets them share one loop in movePixels.
enum class Turn { Clockwise90, HalfTurn, FlipVertical };

// A quarter turn reads rows and writes columns; working in tiles keeps both in the cache.
template <class Pixel>
void turnQuarter(const image::Bitmap& from, image::Bitmap& to)
{
    constexpr int Tile = 64;
    const int w = from.width();
    const int h = from.height();
    for (int y0 = 0; y0 < h; y0 += Tile) {
        for (int x0 = 0; x0 < w; x0 += Tile) {
            // std::min trims the last tile in each direction: with a width of 100, the second tile
            // covers x = 64 to 99.
            for (int y = y0; y < std::min(h, y0 + Tile); ++y) {
                const Pixel* source = reinterpret_cast<const Pixel*>(from.scanLine(y));
                // Source pixel (x, y) lands in row x, column h - 1 - y, so the target must be h
                // wide and w high. In a source 3 wide and 2 high, the top right pixel (2, 0) goes
                // to row 2, column 1, the bottom right corner.
                for (int x = x0; x < std::min(w, x0 + Tile); ++x)
                    reinterpret_cast<Pixel*>(to.scanLine(x))[h - 1 - y] = source[x];
            }
        }
    }
}

template <class Pixel>
void movePixels(const image::Bitmap& from, image::Bitmap& to, Turn turn)
{
    if (turn == Turn::Clockwise90) {
        turnQuarter<Pixel>(from, to);
        return;
    }
    const int w = from.width();
    const int h = from.height();
    for (int y = 0; y < h; ++y) {
        const Pixel* source = reinterpret_cast<const Pixel*>(from.scanLine(y));
        // Rows are written from the bottom up while the source is read from the top down, so both
        // bitmaps must be distinct; in place, the lower rows would be overwritten before they were
        // read.
        Pixel* target = reinterpret_cast<Pixel*>(to.scanLine(h - 1 - y));
        if (turn == Turn::FlipVertical) {
            std::memcpy(target, source, sizeof(Pixel) * static_cast<std::size_t>(w));
            continue;
        }
        for (int x = 0; x < w; ++x)
            target[w - 1 - x] = source[x];
    }
}

// The depth argument is only checked against the source; the new bitmap takes its depth from the
// source itself.
image::SharedBitmap transform(const image::Bitmap& from, int bitsPerPixel, Turn turn)
{
    if (bitsPerPixel != from.bitsPerPixel())
        fail(ErrorCode::BadDepth);
    const bool quarter = turn == Turn::Clockwise90;
    auto to = std::make_shared<image::Bitmap>(quarter ? from.height() : from.width(),
                                              quarter ? from.width() : from.height(),
                                              from.bitsPerPixel());
    if (from.indexed()) {
        to->setColorTable(from.colorTable());
        movePixels<std::uint8_t>(from, *to, turn);
    } else {
        movePixels<image::Rgb>(from, *to, turn);
    }
    return to;
}

}  // namespace

// The work runs inside guarded because the function is noexcept: an exception leaving it would end
// the program.
Result<image::SharedBitmap> rotate90Clockwise(const image::Bitmap& bitmap,
                                              int bitsPerPixel) noexcept
{
    return guarded([&] { return transform(bitmap, bitsPerPixel, Turn::Clockwise90); });
}

Result<image::SharedBitmap> rotate180(const image::Bitmap& bitmap, int bitsPerPixel) noexcept
{
    return guarded([&] { return transform(bitmap, bitsPerPixel, Turn::HalfTurn); });
}

Result<image::SharedBitmap> flipVertical(const image::Bitmap& bitmap, int bitsPerPixel) noexcept
{
    return guarded([&] { return transform(bitmap, bitsPerPixel, Turn::FlipVertical); });
}

}  // namespace codeclib
