#pragma once
// The image panel with playback of animated GIF images: its own current frame, composed as the
// frames' disposal methods say, transparent frames shown on the panel colour, and a frame timer
// that steps on each frame's own delay. Any other picture shows as the plain panel shows it.

#include <QImage>
#include <QTimer>

#include <memory>

#include "display/GifComposition.h"
#include "display/ImagePanel.h"
#include "document/GIFImage.h"

namespace display {

// A frame composed over the frames below it, and the colour that stands for "nothing painted".
struct RenderedFrame {
    // ARGB32 of the image's size: pixels left at the background have alpha 0 when the
    // background is the transparent colour, every painted pixel alpha 255.
    QImage Image;
    // The colour of the background when it is the current frame's transparent colour, else
    // clNone.
    TColor TransparentColor = clNone;
};

}  // namespace display

class TgImagePanel : public TSpecImagePanel {
    Q_OBJECT

public:
    explicit TgImagePanel(QWidget* parent = nullptr);

    bool Animate() const { return FAnimate; }
    void SetAnimate(bool value);
    // The frame the panel shows; writes outside the frames, of the current value or with a
    // picture that is not a GIF image are ignored.
    int FrameIndex() const { return FFrameIndex; }
    void SetFrameIndex(int value);
    // Start again at frame 0 after the last frame; off: stop on frame 0.
    bool Loop() const { return FLoop; }
    void SetLoop(bool value) { FLoop = value; }
    // Transparent pixels let the frames below and the panel colour show through.
    bool GifTransparent() const { return FGifTransparent; }
    void SetGifTransparent(bool value);

    // The timer interval for the frame shown: its delay (at least 1 ms) for an animated GIF, 0
    // otherwise.
    int FrameDelay() const;
    // Runs while Animate is on and the frame shown has a delay (an interval of 0 is never
    // started), with FrameDelay as its interval.
    const QTimer* frameTimer() const { return FFrameTimer; }
    // The picture's GIF image, or none.
    TGIFImage* gifImage() const;

    // Frame n composed from the last full-screen frame that restores to background before it;
    // the panel keeps the composition, so stepping forward draws only the new frame. Throws
    // what drawing throws; needs a GIF picture.
    display::RenderedFrame RenderFrame(int n) const;

    // The frame timer's handler while Animate is on: one step of playback.
    void TimerTick();

    image::SharedPalette GetPalette() const override;

signals:
    // After every picture change with a GIF picture.
    void OnChange(TgImagePanel* sender);
    // After every frame step and every accepted write of FrameIndex.
    void OnFrameChanged(TgImagePanel* sender);
    // When playback is switched on.
    void OnStart(TgImagePanel* sender);
    // When playback is switched off, also at the end of a run that does not loop.
    void OnStop(TgImagePanel* sender);

protected:
    void PictureChanged() override;
    TGraphic* GetDrawGraphic() override;
    void ReleaseDrawGraphic() override;

    virtual void Change();
    virtual void FrameChanged();
    virtual void Start();
    virtual void Stop();

private:
    bool needsComposition(const TGIFImage& image) const;
    QColor backgroundColor(const TGIFImage& image, TColor& transparentColor) const;
    void composeOnto(TBitmap& target, const TGIFImage& image) const;
    void updateTimer();

    QTimer* FFrameTimer;
    std::unique_ptr<TBitmap> FFrameBitmap;
    // The frame last composed, kept between paints while playback steps forward.
    mutable display::GifComposition FComposition;
    bool FAnimate = false;
    int FFrameIndex = 0;
    bool FLoop = true;
    bool FGifTransparent = true;
};
