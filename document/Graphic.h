#pragma once
// The graphic a picture holds: a bitmap, an icon, a metafile or a GIF image. Each knows its size,
// whether it is empty, its transparency and palette flags, and how to stretch-draw itself.

#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

#include "image/Bitmap.h"

namespace document {

// The graphic classes a picture may hold; the picture's users ask for a class by its kind.
enum class GraphicKind { Bitmap, Icon, Metafile, GIFImage };

// Whether changing a flag tells the graphic's owner.
enum class Notify { Change, Quiet };

}  // namespace document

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

    virtual document::GraphicKind kind() const = 0;
    bool isBitmap() const { return kind() == document::GraphicKind::Bitmap; }
    bool isIcon() const { return kind() == document::GraphicKind::Icon; }
    bool isMetafile() const { return kind() == document::GraphicKind::Metafile; }
    bool isGIFImage() const { return kind() == document::GraphicKind::GIFImage; }

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // The colour table to realise for this graphic, or none.
    virtual image::SharedPalette Palette() const { return nullptr; }

    bool PaletteModified() const { return paletteModified_; }
    void SetPaletteModified(bool value) { paletteModified_ = value; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value, document::Notify notify = document::Notify::Change);

    // Stretch-draws the whole graphic into rect.
    virtual void Draw(QPainter& painter, const QRect& rect) const = 0;
    // A copy that shares nothing with this graphic (and no change handler).
    virtual std::unique_ptr<TGraphic> clone() const = 0;

    // Fired after every change of the graphic's image or flags. A graphic has one holder, the
    // picture it sits in, which listens here and tells its own listeners.
    std::function<void(TGraphic& sender)> OnChange;
    // Fired when the graphic draws in more detail without any change of what it is (a reduced
    // bitmap's full pixels arrived): holders repaint and lay out nothing anew.
    std::function<void(TGraphic& sender)> OnPixelsArrived;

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
