#pragma once
// A bitmap as a graphic: an image pixel buffer (1, 4 or 8 bits with a colour table, or 24 bits)
// and the palette it travels with.
//
// A bitmap may hold its pixels reduced (a JPEG decoded only as large as its fitted view needs) and
// the means to make the full ones: it still is a bitmap of the file's full size for everyone who
// asks. Paints that the reduced pixels cover draw from them; a larger paint has the full pixels
// decoded on a worker and draws the reduced ones scaled up until they arrive. Whatever reads or
// writes the pixels themselves (Handle, image, paint) gets the full picture first.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <memory>

#include "document/Color.h"
#include "document/FullPicture.h"
#include "document/Graphic.h"
#include "image/Bitmap.h"

class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    // A new 24-bit bitmap filled with color; throws as image::Bitmap does for impossible sizes.
    TBitmap(int width, int height, const QColor& color);
    TBitmap(const TBitmap& other);

    document::GraphicKind kind() const override { return document::GraphicKind::Bitmap; }
    int Width() const override;
    int Height() const override;
    bool Empty() const override { return !handle_; }
    image::SharedPalette Palette() const override { return palette_; }

    // The full pixel buffer: a reduced bitmap makes it first (see MakeFull).
    const image::SharedBitmap& Handle() const;
    // Adopt a pixel buffer (or none), releasing the previous one.
    void SetHandle(image::SharedBitmap handle);
    // Adopt pixels decoded reduced from source, which makes the full ones when they are needed.
    void SetReducedHandle(image::SharedBitmap reduced, document::SharedFullPictureSource source);
    // The pixels held are fewer than Width x Height.
    bool Reduced() const { return fullSource_ != nullptr; }
    // The size of the pixels held: Width x Height, or the reduced decode's.
    QSize HeldSize() const;
    // Makes the full pixels of a reduced bitmap now, under the hourglass: takes a running full
    // decode's result (waiting for it) or decodes at once. Nothing else changes, so no change is
    // notified. Throws ECrException with the codec's text when the decode fails, the bitmap left
    // reduced. Nothing happens for a bitmap that is not reduced.
    void MakeFull() const;
    // Drops a running full decode, whose result goes nowhere.
    void DropFullDecode() const;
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

    // A read-only view of the full pixels, without copying them: RGB32 for 24 bits, Indexed8
    // with the colour table otherwise. Null when the bitmap is empty. The view keeps the buffer
    // alive. A reduced bitmap makes its full pixels first.
    QImage image() const;

    // Fills the whole bitmap: a 24-bit one with the colour, an indexed one with the nearest table
    // entry.
    void fill(const QColor& color);
    // Paints on a 24-bit bitmap's own (full) pixels, then notifies the change.
    void paint(const std::function<void(QPainter&)>& painting);

    // Stretch-draws with smooth filtering; with Transparent on, pixels of TransparentColor are
    // left unpainted. A picture shrunk to less than half its size is averaged down once per
    // target size and kept until the bitmap changes, so repaints of a fitted picture stay cheap.
    void Draw(QPainter& painter, const QRect& rect) const override;
    // Copies source (in the full bitmap's pixels) into target by nearest neighbour: the fast
    // path for showing the visible part of a large bitmap.
    void drawPart(QPainter& painter, const QRect& target, const QRect& source) const;

    std::unique_ptr<TGraphic> clone() const override;

private:
    void replacePixels(image::SharedBitmap handle, document::SharedFullPictureSource source);
    // A view of the pixels held, reduced or not.
    const QImage& heldImage() const;
    QImage transparentImage() const;
    const QImage& shrunkImage(const QSize& size) const;
    // Before a paint of the whole picture at drawnSize (device pixels): takes full pixels that
    // arrived, or starts their decode when the reduced ones do not cover that size.
    void fetchFullFor(const QSize& drawnSize) const;
    void takeArrivedFull() const;
    void adoptFull(image::SharedBitmap full) const;
    void pixelsArrived() const;

    // Mutable: a reduced bitmap takes in its full pixels whenever they are needed, which changes
    // nothing it shows or reports.
    mutable image::SharedBitmap handle_;
    mutable image::SharedPalette palette_;
    mutable document::SharedFullPictureSource fullSource_;
    mutable std::unique_ptr<document::FullPictureDecode> fullDecode_;
    // A full decode on a worker failed: paints stop asking for one.
    mutable bool fullFailed_ = false;
    TColor transparentColor_ = clDefault;
    mutable QImage view_;
    mutable QImage shrunk_;
};
