#pragma once
// Icons as a graphic: the .ico file format (and the .cur format that shares its layout), with
// BMP images (1, 4, 8, 24 and 32 bits with their AND mask) and PNG images inside. Qt's own ICO
// reader also claims TGA files that lack their footer, so the directory is parsed here.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/Graphic.h"

namespace document {

// One decoded image of an icon or cursor file, ready to be drawn as the system draws icons: the
// pixels the mask hides leave the surface as it is, the rest replace it, and the hidden pixels
// whose colour is not black invert it (the XOR rule of monochrome cursors).
class IconImage {
public:
    // ARGB32 premultiplied: opaque where the mask shows the image, partly transparent through a
    // 32-bit alpha channel, fully transparent where the mask hides it.
    QImage Opaque;
    // RGB32 of the same size: the colour the surface is XOR-ed with (black leaves it alone); null
    // when no pixel inverts.
    QImage Inverse;
    QPoint HotSpot;
    int BitsPerPixel = 0;

    int width() const { return Opaque.width(); }
    int height() const { return Opaque.height(); }
    // Stretch-draws into rect. Inverting pixels need a raster painter (a QImage or a widget's
    // backing store); other painters leave them as they are.
    void draw(QPainter& painter, const QRect& rect) const;
    // The image as a cursor picture: inverting pixels become black.
    QImage composed() const;
};

// The facts of one directory entry, read from the image's own header (the directory's size and
// colour fields are often wrong).
struct IconEntry {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    bool Png = false;
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    QPoint HotSpot;  // cursors only
};

enum class IconFileType { Icon = 1, Cursor = 2 };

// The directory of an icon or cursor file held in memory. Throws EInvalidGraphic when the header
// is damaged or no entry has a readable image header within the data; entries that have none are
// left out.
class IconDirectory {
public:
    IconDirectory(const QByteArray& bytes, IconFileType type);

    const std::vector<IconEntry>& entries() const { return entries_; }
    // The entry a standard 32 x 32 icon shows: a 32 x 32 one with the most colours, else the one
    // of the nearest size (the larger and then the more colourful on ties).
    int standardEntry() const;
    // Decodes one entry; throws EInvalidGraphic when its pixels are damaged or too large.
    IconImage decode(int index) const;

private:
    QByteArray bytes_;
    IconFileType type_;
    std::vector<IconEntry> entries_;
};

}  // namespace document

class TIcon : public TGraphic {
public:
    TIcon() = default;
    TIcon(const TIcon& other) = default;

    document::GraphicKind kind() const override { return document::GraphicKind::Icon; }
    int Width() const override { return image_ ? image_->width() : 0; }
    int Height() const override { return image_ ? image_->height() : 0; }
    bool Empty() const override { return !image_; }

    // Reads an .ico file and keeps its standard image; throws EInvalidGraphic (the icon is
    // unchanged) when the file is not a whole, readable icon.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& bytes);
    // The file's bytes as loaded: what the clipboard carries besides the drawn icon.
    QByteArray bytes() const { return bytes_; }
    // The image shown, or none when empty.
    const document::IconImage* image() const { return image_.get(); }

    // Stretch-draws the image through its mask.
    void Draw(QPainter& painter, const QRect& rect) const override;
    std::unique_ptr<TGraphic> clone() const override;

private:
    QByteArray bytes_;
    // Decoded once and never changed, so copies share it.
    std::shared_ptr<const document::IconImage> image_;
};
