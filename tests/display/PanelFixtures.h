#pragma once
// A shown panel's pixels and metrics, beside the pattern bitmaps the panel tests show.

#include <QImage>

#include "display/ImagePanel.h"
#include "tests/support/PatternBitmaps.h"

// The panel's client pixels as its paint leaves them.
QImage clientPixels(TCustomSpecImagePanel& panel);

int scrollBarExtent(const QWidget& widget);
