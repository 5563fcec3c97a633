#pragma once
// GIF images as a graphic: every frame of a GIF file, decoded by the codec library's one GIF
// decoder, with the facts playback needs (delay, disposal, place on the logical screen,
// transparency, colour tables) and drawing of one frame, alone or over what lies below it.

#include "document/Bitmap.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace codeclib::gif {
struct Frame;
}

enum TGIFVersion { gvUnknown, gv87a, gv89a };

// One image of a GIF file with the control block that precedes it. Pixels are colour indices,
// one byte each, row by row in display order (interlaced files are already put in order).
class TGIFFrame {
public:
    // What to do with the frame's rectangle before the next frame is drawn, as the file says.
    enum { dmNone = 0, dmKeep = 1, dmBackground = 2, dmPrevious = 3 };

    int Left() const { return bounds_.x(); }
    int Top() const { return bounds_.y(); }
    int Width() const { return bounds_.width(); }
    int Height() const { return bounds_.height(); }
    // Place and size on the logical screen, as the file gives them (they may reach beyond it).
    const QRect& Bounds() const { return bounds_; }

    // The file's delay in hundredths of a second, times 10.
    int DelayTime() const { return delayTime_; }
    // 0..7 as in the file; 2 restores to background, 3 to the previous picture.
    int Disposal() const { return disposal_; }
    // The colour index that is not painted, or -1.
    int TransparentIndex() const { return transparentIndex_; }
    // The colour of the transparent index, or clNone when the frame has none.
    TColor TransparentColor() const;
    bool Interlaced() const { return interlaced_; }
    bool LocalColorTable() const { return localColorTable_; }
    // The table the frame's indices read: its own or the file's global one.
    const std::vector<image::Rgb>& ColorTable() const { return colorTable_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    // Paints the frame at its place onto image (RGB32 or ARGB32), clipped to it. With transparent
    // on, pixels of the transparent index are left as they are; every other pixel is written
    // opaque (alpha 255). An index beyond the colour table paints black.
    void DrawOn(QImage& image, bool transparent) const;

private:
    friend class TGIFImage;
    TGIFFrame() = default;

    QRect bounds_;
    std::vector<image::Rgb> colorTable_;
    bool localColorTable_ = false;
    std::vector<std::uint8_t> pixels_;
    int delayTime_ = 0;
    int disposal_ = 0;
    int transparentIndex_ = -1;
    bool interlaced_ = false;
};

class TGIFImage : public TGraphic {
public:
    // Files with more frames are refused before decoding the rest.
    static constexpr int MaxFrames = 20000;

    TGIFImage() = default;
    TGIFImage(const TGIFImage& other);

    document::GraphicKind kind() const override { return document::GraphicKind::GIFImage; }
    // The logical screen; 0 when empty.
    int Width() const override;
    int Height() const override;
    bool Empty() const override;
    // The global colour table, or none.
    image::SharedPalette Palette() const override;

    // Decodes every frame of a file's bytes; the image is unchanged when this throws
    // EInvalidGraphic: bytes that are no GIF, whose header or screen is damaged, that hold no
    // frame at all, or whose sizes pass the limits (MaxFrames frames, image::MaxPixels for the
    // screen and for all frames together). A file that breaks after its first frame began keeps
    // the frames (and the rows of a frame) decoded before the damage, and says so in Truncated.
    // The image keeps a copy of the bytes for Bytes().
    void LoadFromBytes(std::span<const std::uint8_t> bytes);
    void LoadFromBytes(const QByteArray& bytes);
    // Maps the file once and loads its bytes; also refused when the file changes meanwhile.
    void LoadFromFile(const QString& fileName);
    // The file's bytes as loaded: what the clipboard carries as image/gif.
    QByteArray Bytes() const;

    int FrameCount() const;
    const TGIFFrame& Frame(int index) const;
    int ScreenWidth() const { return Width(); }
    int ScreenHeight() const { return Height(); }
    TGIFVersion Version() const;
    const std::vector<image::Rgb>& GlobalColorTable() const;
    // The background colour of the global table, or clNone.
    TColor BackgroundColor() const;
    // Entries of the global table, or of the first frame's own table when there is no global one.
    int ColorCount() const;
    // Bits per pixel of the largest colour table (1 for a two-colour image).
    int BitsPerPixel() const;
    // Some frame has a transparent colour: the file's fact, not the drawing flag (Transparent).
    bool HasTransparency() const;
    // The interlaced flag of the first frame; false when there is none.
    bool Interlaced() const { return FrameCount() > 0 && Frame(0).Interlaced(); }
    bool Truncated() const;

    // The image object's own current frame: 0 after a load.
    int FrameIndex() const { return frameIndex_; }
    // Ignored outside 0..FrameCount - 1.
    void SetFrameIndex(int index);

    // The current frame alone on the logical screen: the background colour (black when the file
    // has none) under it, its transparent pixels showing their colour. Caller owns it.
    std::unique_ptr<TBitmap> CurrentFrameBitmap() const;
    // The current frame as a still of the file shows it, what a conversion writes: on a white
    // screen, its transparent pixels white too, as every reader shows transparency. Caller owns
    // it.
    std::unique_ptr<TBitmap> CurrentFrameOnWhite() const;

    // Stretch-draws the current frame as CurrentFrameBitmap shows it; with Transparent on, the
    // transparent pixels and the screen outside the frame are left unpainted.
    void Draw(QPainter& painter, const QRect& rect) const override;
    std::unique_ptr<TGraphic> clone() const override;

private:
    struct Contents;
    static TGIFFrame frameOf(codeclib::gif::Frame&& decoded);
    static std::shared_ptr<const Contents> decode(std::span<const std::uint8_t> bytes);
    std::unique_ptr<TBitmap> currentFrameOn(image::Rgb ground, bool transparent) const;
    void adopt(std::shared_ptr<const Contents> data);

    // The decoded file, shared by every copy of the image.
    std::shared_ptr<const Contents> data_;
    int frameIndex_ = 0;
    // The opaque current frame as Draw last painted it, kept while the frame stays current.
    mutable std::unique_ptr<TBitmap> drawn_;
    mutable int drawnIndex_ = -1;
};
