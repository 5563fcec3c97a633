#pragma once
// Bitmaps whose pixels tell where they came from.

#include <QColor>
#include <QRgb>

#include <memory>

#include "document/Bitmap.h"

// The colour of picture pixel (x, y) of a pattern bitmap: unique for x, y below 4096.
QRgb patternColor(int x, int y);
std::unique_ptr<TBitmap> patternBitmap(int width, int height);
std::unique_ptr<TBitmap> solidBitmap(int width, int height, QColor color);
