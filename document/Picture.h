#pragma once
// The picture container: one graphic or none, and a notification after every change of it.

#include <QObject>

#include <memory>

#include "document/Bitmap.h"
#include "document/Graphic.h"

class TPicture : public QObject {
    Q_OBJECT

public:
    TPicture() = default;

    TGraphic* Graphic() const { return graphic_.get(); }
    // The graphic as a bitmap, or none when it holds another class or nothing.
    TBitmap* asBitmap() const { return dynamic_cast<TBitmap*>(graphic_.get()); }
    // The bitmap, replacing any other graphic (or none) by an empty bitmap.
    TBitmap& Bitmap();

    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    bool holds(document::GraphicKind kind) const { return graphic_ && graphic_->kind() == kind; }

    // Stores a copy of graphic; none empties the picture.
    void SetGraphic(const TGraphic* graphic);
    // Takes graphic over as it is (a loader's fresh graphic).
    void adoptGraphic(std::unique_ptr<TGraphic> graphic);
    // Stores a copy of source's graphic.
    void Assign(const TPicture& source) { SetGraphic(source.Graphic()); }

signals:
    // After every change of the graphic or of the graphic's image or flags.
    void OnChange(TPicture* sender);
    // When the graphic can be drawn in more detail, nothing else having changed.
    void OnPixelsArrived(TPicture* sender);

private:
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};
