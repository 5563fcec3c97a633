#pragma once
// The image panel with playback of animated GIF images: its own current frame, composed as the
// frames' disposal methods say, transparent frames shown on the panel colour, and a frame timer
// that steps on each frame's own delay. Any other picture shows as the plain panel shows it.

#include <QImage>

#include <functional>
#include <memory>

#include "display/ImagePanel.h"
#include "document/GIFImage.h"
#include "platform/Timer.h"

// A frame composed over the frames below it, and the colour that stands for "nothing painted".
struct TRenderedFrame {
    // ARGB32 of the image's size: pixels left at the background have alpha 0 when the
    // background is the transparent colour, every painted pixel alpha 255.
    QImage Image;
    // The colour of the background when it is the current frame's transparent colour, else
    // clNone.
    TColor TransparentColor = clNone;
};

class TgImagePanel : public TSpecImagePanel {
    Q_OBJECT

public:
    explicit TgImagePanel(QWidget* parent = nullptr);
    ~TgImagePanel() override;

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
    // (never fires) otherwise.
    int FrameDelay() const;
    TTimer* FrameTimer() const { return FFrameTimer; }
    // The picture's GIF image, or none.
    TGIFImage* GIFImage() const;

    // Frame n composed from the last full-screen frame that restores to background before it.
    // Throws what drawing throws; needs a GIF picture.
    TRenderedFrame RenderFrame(int n) const;

    // The frame timer's handler while Animate is on: one step of playback.
    void TimerTick();

    image::SharedPalette GetPalette() const override;

    std::function<void(TgImagePanel& sender)> OnChange;
    std::function<void(TgImagePanel& sender)> OnFrameChanged;
    std::function<void(TgImagePanel& sender)> OnStart;
    std::function<void(TgImagePanel& sender)> OnStop;

protected:
    void PictureChanged() override;
    TGraphic* GetDrawGraphic() override;
    void ReleaseDrawGraphic() override;

    virtual void Change();
    virtual void FrameChanged();
    virtual void Start();
    virtual void Stop();

private:
    bool NeedsComposition(const TGIFImage& image) const;
    QColor BackgroundColor(const TGIFImage& image, TColor& transparentColor) const;
    void ComposeOnto(TBitmap& target, const TGIFImage& image) const;
    void UpdateInterval();

    TTimer* FFrameTimer;
    QMetaObject::Connection FTickConnection;
    std::unique_ptr<TBitmap> FFrameBitmap;
    bool FAnimate = false;
    int FFrameIndex = 0;
    bool FLoop = true;
    bool FGifTransparent = true;
};
