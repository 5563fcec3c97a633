#pragma once
// Bitmaps whose pixels tell where they came from, and a shown panel of a given client size.

#include <QImage>

#include <memory>

#include "display/ImgPanel.h"

// The colour of picture pixel (x, y) of a pattern bitmap: unique for x, y below 4096.
QRgb patternColor(int x, int y);
std::unique_ptr<TBitmap> patternBitmap(int width, int height);
std::unique_ptr<TBitmap> solidBitmap(int width, int height, QColor color);

// The panel's client pixels as its paint leaves them.
QImage clientPixels(TCustomSpecImagePanel& panel);

int scrollBarExtent(const QWidget& widget);
