#pragma once
// Windows metafiles as a graphic: .wmf (with or without the placeable header) and .emf, played
// by our own GDI player (metafile/) onto any painter.

#include <QByteArray>
#include <QString>

#include <memory>

#include "document/Graphic.h"

namespace metafile {
class Metafile;
}

class TMetafile : public TGraphic {
public:
    TMetafile() = default;
    TMetafile(const TMetafile& other) : TGraphic(other), metafile_(other.metafile_) {}

    document::GraphicKind kind() const override { return document::GraphicKind::Metafile; }
    // The picture's size in screen pixels at 96 pixels per inch; 0 when empty.
    int Width() const override;
    int Height() const override;
    bool Empty() const override { return !metafile_; }
    // An enhanced metafile (EMF) rather than a Windows metafile (WMF).
    bool Enhanced() const;

    // Reads and checks a whole file; throws EInvalidGraphic (the metafile is unchanged) when it
    // cannot be read or is not a whole WMF or EMF file.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& bytes);
    // The file's bytes as loaded: what the clipboard and a metafile copy carry.
    QByteArray bytes() const;

    // Plays the picture scaled to rect, clipped to it.
    void Draw(QPainter& painter, const QRect& rect) const override;
    std::unique_ptr<TGraphic> clone() const override;

private:
    // Parsed once and never changed, so copies share it.
    std::shared_ptr<const metafile::Metafile> metafile_;
};
