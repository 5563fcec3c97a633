#include "display/GifImagePanel.h"

#include <algorithm>
#include <stdexcept>

TgImagePanel::TgImagePanel(QWidget* parent) : TSpecImagePanel(parent), FFrameTimer(new QTimer(this))
{
    connect(FFrameTimer, &QTimer::timeout, this, [this] { TimerTick(); });
}

TGIFImage* TgImagePanel::gifImage() const { return dynamic_cast<TGIFImage*>(Picture()->Graphic()); }

void TgImagePanel::SetAnimate(bool value)
{
    if (value == FAnimate)
        return;
    FAnimate = value;
    updateTimer();
    if (value) {
        Start();
        return;
    }
    Stop();
    PictureChanged();
}

void TgImagePanel::SetFrameIndex(int value)
{
    const TGIFImage* image = gifImage();
    if (!image || value == FFrameIndex || value < 0 || value >= image->FrameCount())
        return;
    FFrameIndex = value;
    updateTimer();
    FrameChanged();
    // The plain panel's reaction, so the frame just chosen is kept.
    TCustomSpecImagePanel::PictureChanged();
}

void TgImagePanel::SetGifTransparent(bool value)
{
    if (value == FGifTransparent)
        return;
    FGifTransparent = value;
    PictureChanged();
}

int TgImagePanel::FrameDelay() const
{
    const TGIFImage* image = gifImage();
    if (!image || image->FrameCount() <= 1 || FFrameIndex < 0 || FFrameIndex >= image->FrameCount())
        return 0;
    // A zero delay would stop the timer, so an animation never stalls on one.
    return std::max(image->Frame(FFrameIndex).DelayTime(), 1);
}

// A QTimer with an interval of 0 would fire on every pass of the event loop, so one is never
// started: a still picture, or no GIF at all, leaves the timer stopped.
void TgImagePanel::updateTimer()
{
    FFrameTimer->setInterval(FrameDelay());
    if (FAnimate && FFrameTimer->interval() > 0)
        FFrameTimer->start();
    else
        FFrameTimer->stop();
}

void TgImagePanel::PictureChanged()
{
    if (destroying())
        return;
    // The picture, its look or its own frame changed: what was composed may show another image.
    FComposition.clear();
    if (const TGIFImage* image = gifImage())
        FFrameIndex = image->FrameIndex();
    updateTimer();
    if (gifImage())
        Change();
    TCustomSpecImagePanel::PictureChanged();
}

void TgImagePanel::TimerTick()
{
    const TGIFImage* image = gifImage();
    if (!image || !isVisible() || image->FrameCount() < 2)
        return;
    FFrameIndex = FFrameIndex < image->FrameCount() - 1 ? FFrameIndex + 1 : 0;
    try {
        FrameChanged();
        repaint();
    } catch (...) {
        updateTimer();
        throw;
    }
    updateTimer();
    if (!FLoop && FFrameIndex == 0)
        SetAnimate(false);
}

image::SharedPalette TgImagePanel::GetPalette() const
{
    if (const TGIFImage* image = gifImage())
        return image->Empty() ? nullptr : image->Palette();
    return TCustomSpecImagePanel::GetPalette();
}

// Only a still image that shows no transparency is drawn as it stands; an animation is always
// composed, since the image object itself shows only its own current frame.
bool TgImagePanel::needsComposition(const TGIFImage& image) const
{
    if (image.Empty())
        return false;
    if (image.FrameCount() > 1)
        return true;
    const bool transparentFrame = image.Frame(image.FrameIndex()).TransparentIndex() >= 0;
    return image.HasTransparency() && transparentFrame && image.BitsPerPixel() > 1;
}

TGraphic* TgImagePanel::GetDrawGraphic()
{
    TGIFImage* image = gifImage();
    if (!image)
        return TCustomSpecImagePanel::GetDrawGraphic();
    FFrameBitmap.reset();
    if (!needsComposition(*image))
        return image;
    FFrameBitmap = std::make_unique<TBitmap>(image->Width(), image->Height(), paintColor());
    composeOnto(*FFrameBitmap, *image);
    return FFrameBitmap.get();
}

void TgImagePanel::ReleaseDrawGraphic()
{
    if (gifImage())
        FFrameBitmap.reset();
    else
        TCustomSpecImagePanel::ReleaseDrawGraphic();
}

// The composed frame goes onto the panel colour: where nothing was painted the panel colour
// stays while GifTransparent is on, the transparent colour shows while it is off.
void TgImagePanel::composeOnto(TBitmap& target, const TGIFImage& image) const
{
    if (image.Empty() || image.ScreenWidth() <= 0 || image.ScreenHeight() <= 0)
        return;
    const display::RenderedFrame composed = RenderFrame(FFrameIndex);
    const bool keyed = composed.TransparentColor != clNone && FGifTransparent;
    image::Bitmap& pixels = *target.Handle();
    const int width = std::min(pixels.width(), composed.Image.width());
    const int height = std::min(pixels.height(), composed.Image.height());
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(composed.Image.constScanLine(y));
        image::Rgb* line = pixels.rgbLine(y);
        for (int x = 0; x < width; ++x)
            if (!keyed || qAlpha(source[x]) != 0)
                line[x] = source[x] | 0xff000000u;
    }
    target.Modified();
}

// The composition background: the current frame's transparent colour (marked unpainted), else
// the file's background colour when the image is transparent, else the window colour.
QColor TgImagePanel::backgroundColor(const TGIFImage& image, TColor& transparentColor) const
{
    const TGIFFrame& current = image.Frame(image.FrameIndex());
    if (current.TransparentIndex() >= 0) {
        transparentColor = current.TransparentColor();
        QColor color = ColorToRGB(transparentColor);
        color.setAlpha(0);
        return color;
    }
    if (image.BackgroundColor() != clNone && image.HasTransparency())
        return ColorToRGB(image.BackgroundColor());
    return ColorToRGB(clWindow, palette());
}

display::RenderedFrame TgImagePanel::RenderFrame(int n) const
{
    const TGIFImage* image = gifImage();
    if (!image || image->Empty())
        throw std::logic_error("only a GIF image with frames can be composed");
    display::RenderedFrame result;
    const QRgb background = backgroundColor(*image, result.TransparentColor).rgba();
    result.Image = FComposition.compose(*image, n, FGifTransparent, background);
    return result;
}

void TgImagePanel::Change() { emit OnChange(this); }

void TgImagePanel::FrameChanged() { emit OnFrameChanged(this); }

void TgImagePanel::Start() { emit OnStart(this); }

void TgImagePanel::Stop() { emit OnStop(this); }
