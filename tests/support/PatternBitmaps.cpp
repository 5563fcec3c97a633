/*
 * Builds bitmaps for tests, either in one colour or in a pattern whose pixel colours encode their
 * coordinates.
 */
#include "tests/support/PatternBitmaps.h"

QRgb patternColor(int x, int y)
{
    // Red and green take the low eight bits of x and y, blue the next four of each: (300, 20)
    // gives (44, 20, 16).
    return qRgb(x & 0xff, y & 0xff, (((x >> 8) & 0xf) << 4) | ((y >> 8) & 0xf));
}

std::unique_ptr<TBitmap> patternBitmap(int width, int height)
{
    auto handle = std::make_shared<image::Bitmap>(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            handle->rgbLine(y)[x] = patternColor(x, y);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetHandle(handle);
    return bitmap;
}

std::unique_ptr<TBitmap> solidBitmap(int width, int height, QColor color)
{
    return std::make_unique<TBitmap>(width, height, color);
}
