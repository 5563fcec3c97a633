#pragma once
// The frames of a GIF image composed as playback shows them: each over the frames below it as
// their disposal methods leave them, from the last full-screen frame that restores to
// background. The last composition is kept, so a step forward draws only what changes (the
// shown frame's disposal and the new frame) instead of every frame below it again.

#include <QImage>
#include <QRect>

#include "document/GIFImage.h"

namespace display {

class GifComposition {
public:
    // Frame n (clamped to the frames there are) of image, composed on background (ARGB32:
    // alpha 0 for a background that stands for the transparent colour). With transparent on the
    // frames' transparent pixels let what lies below show. A step back, a frame before the kept
    // composition's start, or another image, flag or background composes from the start again.
    // The image must have frames; throws std::bad_alloc when the picture cannot be had.
    const QImage& compose(const TGIFImage& image, int n, bool transparent, QRgb background);
    // Forgets the kept composition (and its memory): the image it was made of may go.
    void clear();

private:
    bool keeps(const TGIFImage& image, bool transparent, QRgb background) const;
    void composeFromStart(int last);
    void disposeShown();
    void drawShown();

    const TGIFImage* image_ = nullptr;
    bool transparent_ = true;
    QRgb background_ = 0;
    // The frame whose composition `composed_` holds; -1 for none.
    int shown_ = -1;
    QImage composed_;
    // What lay under the shown frame before it was drawn, kept while its disposal restores it.
    QImage under_;
    QRect underArea_;
};

}  // namespace display
