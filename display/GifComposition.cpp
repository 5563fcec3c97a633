/*
 * Builds the picture a GIF animation shows at a given frame by applying the disposals of the
 * frames before it. compose either continues from the composition it kept, alternating
 * disposeShown and drawShown up to the wanted frame, or starts again through composeFromStart.
 * Both ways must give the same pixels, so a change to how one treats a disposal has to be made in
 * the other too. composed_, shown_ and under_ describe one and the same frame and change together.
 */
#include "display/GifComposition.h"

#include <algorithm>
#include <new>

namespace display {

namespace {

bool restoresWholeScreen(const TGIFImage& image, int index)
{
    const TGIFFrame& frame = image.Frame(index);
    return frame.Disposal() == TGIFFrame::dmBackground && frame.Width() == image.ScreenWidth() &&
           frame.Height() == image.ScreenHeight();
}

bool leavesFrame(const TGIFFrame& frame)
{
    return frame.Disposal() == TGIFFrame::dmNone || frame.Disposal() == TGIFFrame::dmKeep;
}

bool restoresPrevious(const TGIFFrame& frame)
{
    return !leavesFrame(frame) && frame.Disposal() != TGIFFrame::dmBackground;
}

// Nothing before a full-screen frame that restores to background can show through it.
int startFrame(const TGIFImage& image, int last)
{
    // The last frame's own disposal acts only after it was shown, so the search begins one before
    // it: with last 5 and frame 3 such a full-screen frame, 4 is passed over and 3 returned.
    int start = std::max(0, last - 1);
    while (start > 0 && !restoresWholeScreen(image, start))
        --start;
    return start;
}

void fillArea(QImage& image, const QRect& rect, QRgb color)
{
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + area.left();
        std::fill(line, line + area.width(), color);
    }
}

void putArea(QImage& target, const QImage& source, const QPoint& at)
{
    const std::size_t bytes = std::size_t(source.width()) * sizeof(QRgb);
    for (int y = 0; y < source.height(); ++y)
        std::copy_n(source.constScanLine(y), bytes, target.scanLine(at.y() + y) + at.x() * 4);
}

}  // namespace

const QImage& GifComposition::compose(const TGIFImage& image, int n, bool transparent,
                                      QRgb background)
{
    const int last = std::clamp(n, 0, image.FrameCount() - 1);
    try {
        // A jump far ahead also starts over: with frame 1 kept and a start at 4 for frame 6,
        // stepping would draw frames that frame 4 wipes out anyway.
        if (!keeps(image, transparent, background) || last < shown_ ||
            shown_ < startFrame(image, last)) {
            image_ = &image;
            transparent_ = transparent;
            background_ = background;
            composeFromStart(last);
        }
        while (shown_ < last) {
            disposeShown();
            ++shown_;
            drawShown();
        }
    } catch (...) {
        clear();  // a composition cut short is no composition of any frame
        throw;
    }
    return composed_;
}

void GifComposition::clear()
{
    image_ = nullptr;
    shown_ = -1;
    composed_ = QImage();
    under_ = QImage();
}

bool GifComposition::keeps(const TGIFImage& image, bool transparent, QRgb background) const
{
    // The address cannot tell that the same image object has changed, and only its size is
    // compared besides; for other changes the owner has to call clear.
    return shown_ >= 0 && image_ == &image && transparent_ == transparent &&
           background_ == background && composed_.size() == QSize(image.Width(), image.Height());
}

void GifComposition::composeFromStart(int last)
{
    shown_ = -1;
    composed_ = QImage(image_->Width(), image_->Height(), QImage::Format_ARGB32);
    if (composed_.isNull())
        throw std::bad_alloc();
    composed_.fill(background_);
    const int start = startFrame(*image_, last);
    // At start the canvas is still plain background, so a frame there that restores to background
    // has nothing to fill.
    for (int j = start; j < last; ++j) {
        const TGIFFrame& frame = image_->Frame(j);
        if (leavesFrame(frame))
            frame.DrawOn(composed_, transparent_);
        else if (frame.Disposal() == TGIFFrame::dmBackground && j > start)
            fillArea(composed_, frame.Bounds(), background_);
        // A frame restored to what was before it does not remain.
    }
    shown_ = last;
    drawShown();
}

// Turns the shown frame's composition into what the next frame is drawn over. A frame that
// stays needs nothing; filling a frame's rectangle covers whatever it drew.
void GifComposition::disposeShown()
{
    const TGIFFrame& frame = image_->Frame(shown_);
    if (shown_ > 0 && restoresWholeScreen(*image_, shown_))
        composed_.fill(background_);
    else if (frame.Disposal() == TGIFFrame::dmBackground)
        fillArea(composed_, frame.Bounds(), background_);
    else if (restoresPrevious(frame))
        putArea(composed_, under_, underArea_.topLeft());
}

void GifComposition::drawShown()
{
    const TGIFFrame& frame = image_->Frame(shown_);
    if (restoresPrevious(frame)) {
        // Saved before the frame is drawn over it. Clipping the area to the picture keeps the
        // unchecked row copies of putArea inside the target later.
        underArea_ = frame.Bounds().intersected(composed_.rect());
        // copy() of an empty rectangle would copy the whole picture.
        under_ = underArea_.isEmpty() ? QImage() : composed_.copy(underArea_);
        if (!underArea_.isEmpty() && under_.isNull())
            throw std::bad_alloc();
    }
    frame.DrawOn(composed_, transparent_);
}

}  // namespace display
