/*
 * Replacing the graphic goes through adoptGraphic, which ties the new graphic's callbacks to this
 * picture's signals and then announces the change.
 */
#include "document/Picture.h"

TBitmap& TPicture::Bitmap()
{
    if (TBitmap* bitmap = asBitmap())
        return *bitmap;
    adoptGraphic(std::make_unique<TBitmap>());
    return *asBitmap();
}

void TPicture::SetGraphic(const TGraphic* graphic)
{
    // The clone is made before the old graphic is released, so passing this picture's own graphic
    // works.
    adoptGraphic(graphic ? graphic->clone() : nullptr);
}

void TPicture::adoptGraphic(std::unique_ptr<TGraphic> graphic)
{
    graphic_ = std::move(graphic);
    if (graphic_) {
        graphic_->OnChange = [this](TGraphic&) { Changed(); };
        graphic_->OnPixelsArrived = [this](TGraphic&) { emit OnPixelsArrived(this); };
    }
    Changed();
}

void TPicture::Changed() { emit OnChange(this); }
