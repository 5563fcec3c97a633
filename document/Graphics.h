#pragma once
// The picture layer: a picture container holding one graphic (a bitmap, an icon, a metafile or a
// GIF image) with a change notification, over the pixel buffers of image/.

#include "image/Bitmap.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <memory>
#include <stdexcept>

#include "document/Color.h"

// The graphic classes a picture may hold; the picture's users ask for a class by its kind.
enum TGraphicKind { gkBitmap, gkIcon, gkMetafile, gkGIFImage };

// Whether changing a flag tells the graphic's owner.
enum class TNotify { nyChange, nyQuiet };
// A file that is not a whole, readable picture of the graphic's class; carries only its message.
class EInvalidGraphic : public std::runtime_error {
public:
    explicit EInvalidGraphic(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

class TGraphic {
public:
    virtual ~TGraphic() = default;
    TGraphic& operator=(const TGraphic&) = delete;

    virtual TGraphicKind Kind() const = 0;
    bool IsBitmap() const { return Kind() == gkBitmap; }
    bool IsIcon() const { return Kind() == gkIcon; }
    bool IsMetafile() const { return Kind() == gkMetafile; }
    bool IsGIFImage() const { return Kind() == gkGIFImage; }

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // The colour table to realise for this graphic, or none.
    virtual image::SharedPalette Palette() const { return nullptr; }

    bool PaletteModified() const { return paletteModified_; }
    void SetPaletteModified(bool value) { paletteModified_ = value; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value, TNotify notify = TNotify::nyChange);

    // Stretch-draws the whole graphic into rect.
    virtual void Draw(QPainter& painter, const QRect& rect) const = 0;
    // A copy that shares nothing with this graphic (and no change handler).
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    // Fired after every change of the graphic's image or flags.
    std::function<void(TGraphic& sender)> OnChange;

protected:
    TGraphic() = default;
    TGraphic(const TGraphic& other)
        : transparent_(other.transparent_),
          paletteModified_(other.paletteModified_)
    {}
    void Changed();

private:
    bool transparent_ = false;
    bool paletteModified_ = false;
};

// A bitmap over an image pixel buffer and the palette it travels with.
class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    // A new 24-bit bitmap filled with color; throws as image::Bitmap does for impossible sizes.
    TBitmap(int width, int height, const QColor& color);
    TBitmap(const TBitmap& other);

    TGraphicKind Kind() const override { return gkBitmap; }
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
    QImage Image() const;

    // Fills the whole bitmap: a 24-bit one with the colour, an indexed one with the nearest table
    // entry.
    void Fill(const QColor& color);
    // Paints on a 24-bit bitmap's own pixels, then notifies the change.
    void Paint(const std::function<void(QPainter&)>& paint);

    // Stretch-draws with smooth filtering; with Transparent on, pixels of TransparentColor are
    // left unpainted. A picture shrunk to less than half its size is averaged down once per
    // target size and kept until the bitmap changes, so repaints of a fitted picture stay cheap.
    void Draw(QPainter& painter, const QRect& rect) const override;
    // Copies source (bitmap pixels) into target by nearest neighbour: the fast path for showing
    // the visible part of a large bitmap.
    void DrawPart(QPainter& painter, const QRect& target, const QRect& source) const;

    std::unique_ptr<TGraphic> Clone() const override;

private:
    QImage TransparentImage() const;
    const QImage& ShrunkImage(const QSize& size) const;

    image::SharedBitmap handle_;
    image::SharedPalette palette_;
    TColor transparentColor_ = clDefault;
    mutable QImage view_;
    mutable QImage shrunk_;
};

// The picture container: one graphic or none, and a notification after every change.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return graphic_.get(); }
    // The graphic as a bitmap, or none when it holds another class or nothing.
    TBitmap* AsBitmap() const { return dynamic_cast<TBitmap*>(graphic_.get()); }
    // The bitmap, replacing any other graphic (or none) by an empty bitmap.
    TBitmap& Bitmap();

    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    bool Holds(TGraphicKind kind) const { return graphic_ && graphic_->Kind() == kind; }

    // Stores a copy of graphic; none empties the picture.
    void SetGraphic(const TGraphic* graphic);
    // Takes graphic over as it is (a loader's fresh graphic).
    void AdoptGraphic(std::unique_ptr<TGraphic> graphic);
    // Stores a copy of source's graphic.
    void Assign(const TPicture& source) { SetGraphic(source.Graphic()); }

    std::function<void(TPicture& sender)> OnChange;

private:
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};
