/*
 * Sizes a bitmap from the icon or the caller's layout, then has the graphic draw itself over all
 * of it.
 */
#include "document/PictureBitmap.h"

std::unique_ptr<TBitmap> CreatePictureBitmap(const TGraphic* graphic, const QColor& color,
                                             const QSize& metafileSize)
{
    if (!graphic || !(graphic->isIcon() || graphic->isMetafile()))
        return nullptr;
    // With a metafileSize of 200 x 100, a 32 x 32 icon still gives a 32 x 32 bitmap.
    const QSize size =
        graphic->isIcon() ? QSize(graphic->Width(), graphic->Height()) : metafileSize;
    auto bitmap = std::make_unique<TBitmap>(size.width(), size.height(), color);
    bitmap->paint([&](QPainter& painter) { graphic->Draw(painter, QRect(QPoint(0, 0), size)); });
    bitmap->SetTransparentColor(document::colorFromRgb(color));
    bitmap->SetTransparent(false);
    return bitmap;
}
