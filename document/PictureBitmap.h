#pragma once
// Icons and metafiles turned into pixels as a panel shows them: on the panel's colour, the icon
// at its own size and the metafile at the size it is laid out at. Painting and saving both use it.

#include <QColor>
#include <QSize>

#include <memory>

#include "document/Bitmap.h"

// An opaque bitmap of an icon or metafile graphic drawn on color: the icon at its own size, the
// metafile stretched over metafileSize. None for any other graphic (or none). Errors while
// drawing pass on.
std::unique_ptr<TBitmap> CreatePictureBitmap(const TGraphic* graphic, const QColor& color,
                                             const QSize& metafileSize);
