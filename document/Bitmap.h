#pragma once
// A bitmap as a graphic: an image pixel buffer (1, 4 or 8 bits with a colour table, or 24 bits)
// and the palette it travels with.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <memory>

#include "document/Color.h"
#include "document/Graphic.h"
#include "image/Bitmap.h"

class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    // A new 24-bit bitmap filled with color; throws as image::Bitmap does for impossible sizes.
    TBitmap(int width, int height, const QColor& color);
    TBitmap(const TBitmap& other);

    document::GraphicKind kind() const override { return document::GraphicKind::Bitmap; }
    int Width() const override { return handle_ ? handle_->width() : 0; }
    int Height() const override { return handle_ ? handle_->height() : 0; }
    bool Empty() const override { return !handle_; }
    image::SharedPalette Palette() const override { return palette_; }

    const image::SharedBitmap& Handle() const { return handle_; }
    // Adopt a pixel buffer (or none), releasing the previous one.
    void SetHandle(image::SharedBitmap handle);
    // Adopt a palette (or none); a different palette marks the palette modified.
    void SetPalette(image::SharedPalette palette);
    // Replace the image by a blank one of that size at the current depth (24 bits when there is
    // none); the old pixels are not kept.
    void SetSize(int width, int height);
    // Tell the owner that pixels or the colour table were written through Handle().
    void Modified();

    // The colour keyed out when Transparent is on; clDefault means the bottom-left pixel's colour.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);

    // A read-only view of the pixels, without copying them: RGB32 for 24 bits, Indexed8 with the
    // colour table otherwise. Null when the bitmap is empty. The view keeps the buffer alive.
    QImage image() const;

    // Fills the whole bitmap: a 24-bit one with the colour, an indexed one with the nearest table
    // entry.
    void fill(const QColor& color);
    // Paints on a 24-bit bitmap's own pixels, then notifies the change.
    void paint(const std::function<void(QPainter&)>& painting);

    // Stretch-draws with smooth filtering; with Transparent on, pixels of TransparentColor are
    // left unpainted. A picture shrunk to less than half its size is averaged down once per
    // target size and kept until the bitmap changes, so repaints of a fitted picture stay cheap.
    void Draw(QPainter& painter, const QRect& rect) const override;
    // Copies source (bitmap pixels) into target by nearest neighbour: the fast path for showing
    // the visible part of a large bitmap.
    void drawPart(QPainter& painter, const QRect& target, const QRect& source) const;

    std::unique_ptr<TGraphic> clone() const override;

private:
    QImage transparentImage() const;
    const QImage& shrunkImage(const QSize& size) const;

    image::SharedBitmap handle_;
    image::SharedPalette palette_;
    TColor transparentColor_ = clDefault;
    mutable QImage view_;
    mutable QImage shrunk_;
};
