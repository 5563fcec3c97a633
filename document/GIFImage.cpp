/*
 * Turns a GIF file's bytes into frames of colour indices and paints one of them at a time. Loading
 * runs through decode, which builds a complete Contents or throws, and then adopt, which swaps it
 * in, resets the image's own state and notifies the owner. Contents stays constant after that, so
 * copies of an image share it while each has its own frame index and drawing cache. Bitmaps and
 * Draw both rely on TGIFFrame::DrawOn, which looks the indices up in the frame's colour table.
 */
#include "document/GIFImage.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "codeclib/GifDecoder.h"
#include "platform/FileNames.h"
#include "platform/MappedFile.h"

namespace {

// Sets the top byte, the alpha of a QRgb, so 0x00102030 becomes 0xff102030; with zero alpha an
// ARGB32 image would not show the colour.
image::Rgb opaque(image::Rgb color) { return color | 0xff000000u; }

QColor colorOf(image::Rgb color) { return QColor::fromRgb(opaque(color)); }

TGIFVersion versionOf(codeclib::gif::Version version)
{
    switch (version) {
    case codeclib::gif::Version::Gif87a:
        return gv87a;
    case codeclib::gif::Version::Gif89a:
        return gv89a;
    case codeclib::gif::Version::Unknown:
        break;
    }
    return gvUnknown;
}

// The product is taken in 64 bits: a screen of 65535 x 65535 has 4294836225 pixels, more than a
// 32-bit int holds.
std::int64_t pixelsOf(int width, int height) { return std::int64_t(width) * std::int64_t(height); }

}  // namespace

// The decoded contents of a file.
struct TGIFImage::Contents {
    int screenWidth = 0;
    int screenHeight = 0;
    TGIFVersion version = gvUnknown;
    std::vector<image::Rgb> globalColorTable;
    int backgroundIndex = -1;  // -1 when the file has no global table
    int colorResolution = 1;   // bits per pixel of the largest colour table
    bool truncated = false;    // the file ended or broke after its first frame began
    std::vector<TGIFFrame> frames;
    image::SharedPalette palette;  // the global table, or none
    QByteArray bytes;              // the file as read
};

// ---- TGIFFrame ----

TColor TGIFFrame::TransparentColor() const
{
    if (transparentIndex_ < 0)
        return clNone;
    if (std::size_t(transparentIndex_) >= colorTable_.size())
        return clBlack;
    return document::colorFromRgb(colorOf(colorTable_[std::size_t(transparentIndex_)]));
}

void TGIFFrame::DrawOn(QImage& image, bool transparent) const
{
    if (image.depth() != 32)
        throw std::logic_error("a GIF frame draws only onto a 32-bit image");
    // A full 256 entries, black beyond the frame's table, let every byte value serve as an index
    // with no check in the pixel loop.
    std::array<QRgb, 256> colors;
    colors.fill(qRgb(0, 0, 0));
    for (std::size_t i = 0; i < colorTable_.size() && i < colors.size(); ++i)
        colors[i] = opaque(colorTable_[i]);
    // A byte widens to 0..255 and never equals -1, so -1 means that no pixel is skipped.
    const int skip = transparent ? transparentIndex_ : -1;
    // Clips to the image. A frame with Left -3 starts at column 0 of the image and 3 pixels into
    // its own row; without overlap the rectangle is empty and no row is walked.
    const QRect area = bounds_.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* source = pixels_.data() +
                                     std::size_t(y - Top()) * std::size_t(Width()) +
                                     std::size_t(area.left() - Left());
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x)
            if (source[x] != skip)
                target[x] = colors[source[x]];
    }
}

// ---- TGIFImage ----

TGIFImage::TGIFImage(const TGIFImage& other)
    : TGraphic(other),
      data_(other.data_),
      frameIndex_(other.frameIndex_)
{}

int TGIFImage::Width() const { return data_ ? data_->screenWidth : 0; }
int TGIFImage::Height() const { return data_ ? data_->screenHeight : 0; }
bool TGIFImage::Empty() const { return !data_ || data_->frames.empty(); }

image::SharedPalette TGIFImage::Palette() const { return data_ ? data_->palette : nullptr; }

TGIFFrame TGIFImage::frameOf(codeclib::gif::Frame&& decoded)
{
    TGIFFrame frame;
    frame.bounds_ = QRect(decoded.left, decoded.top, decoded.width, decoded.height);
    frame.colorTable_ = std::move(decoded.colorTable);
    frame.localColorTable_ = decoded.localColorTable;
    frame.pixels_ = std::move(decoded.pixels);
    // Hundredths of a second become milliseconds: 7 is kept as 70.
    frame.delayTime_ = decoded.delay * 10;
    frame.disposal_ = decoded.disposal;
    frame.transparentIndex_ = decoded.transparentIndex;
    frame.interlaced_ = decoded.interlaced;
    return frame;
}

std::shared_ptr<const TGIFImage::Contents> TGIFImage::decode(std::span<const std::uint8_t> bytes)
{
    namespace gif = codeclib::gif;
    codeclib::Result<gif::Contents> read =
        gif::read(bytes, gif::Decode::AllFrames, {MaxFrames, image::MaxPixels});
    if (!read)
        throw EInvalidGraphic(QStringLiteral("GIF image: %1").arg(read.error().text()));
    gif::Contents& file = read.value();
    if (file.screenWidth < 1 || file.screenHeight < 1)
        throw EInvalidGraphic(QStringLiteral("GIF image has an empty logical screen"));
    // The screen has its own limit because drawing later allocates all of it, however small the
    // frames are.
    if (pixelsOf(file.screenWidth, file.screenHeight) > image::MaxPixels)
        throw EInvalidGraphic(QStringLiteral("GIF image too large"));
    auto data = std::make_shared<Contents>();
    data->screenWidth = file.screenWidth;
    data->screenHeight = file.screenHeight;
    data->version = versionOf(file.version);
    data->globalColorTable = std::move(file.globalColorTable);
    data->backgroundIndex = file.backgroundIndex;
    data->colorResolution = std::max(file.globalTableBits, 1);
    data->truncated = file.truncated;
    // Reads the table from data, since file's was moved from above. Without a global table palette
    // stays null.
    if (!data->globalColorTable.empty())
        data->palette = std::make_shared<image::Palette>(data->globalColorTable);
    data->frames.reserve(file.frames.size());
    for (gif::Frame& decoded : file.frames) {
        // The widest table wins: a 2-bit global table and an 8-bit local one give 8. Read before
        // the frame is moved from below.
        data->colorResolution = std::max(data->colorResolution, decoded.localTableBits);
        data->frames.push_back(frameOf(std::move(decoded)));
    }
    data->bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return data;
}

void TGIFImage::LoadFromBytes(std::span<const std::uint8_t> bytes) { adopt(decode(bytes)); }

void TGIFImage::LoadFromBytes(const QByteArray& bytes)
{
    LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            std::size_t(bytes.size())));
}

void TGIFImage::LoadFromFile(const QString& fileName)
{
    const platform::MappedFile file(fileName);
    if (!file.isOpen())
        throw EInvalidGraphic(QStringLiteral("Cannot open GIF image %1: %2")
                                  .arg(platform::displayFileName(fileName), file.errorString()));
    // Decoded into a local first, so a throw here or a change found below leaves the present image
    // as it was.
    std::shared_ptr<const Contents> data = decode(file.bytes());
    if (file.changed())
        throw EInvalidGraphic(platform::MappedFile::changedText());
    adopt(std::move(data));
}

void TGIFImage::adopt(std::shared_ptr<const Contents> data)
{
    data_ = std::move(data);
    frameIndex_ = 0;
    // The cache has to go: frameIndex_ is 0 again, and a bitmap drawn from frame 0 of the former
    // file would otherwise match it.
    drawn_.reset();
    drawnIndex_ = -1;
    // Quiet, so that the listener hears once, from Changed below, when the data and both flags
    // agree.
    SetTransparent(HasTransparency(), document::Notify::Quiet);
    SetPaletteModified(data_->palette != nullptr);
    Changed();
}

int TGIFImage::FrameCount() const { return data_ ? int(data_->frames.size()) : 0; }

// Needs a loaded image. A negative index turns into a huge size_t, so at throws std::out_of_range
// for it as for one past the end.
const TGIFFrame& TGIFImage::Frame(int index) const { return data_->frames.at(std::size_t(index)); }

TGIFVersion TGIFImage::Version() const { return data_ ? data_->version : gvUnknown; }

int TGIFImage::BitsPerPixel() const { return data_ ? data_->colorResolution : 0; }

bool TGIFImage::Truncated() const { return data_ && data_->truncated; }

QByteArray TGIFImage::Bytes() const { return data_ ? data_->bytes : QByteArray(); }

const std::vector<image::Rgb>& TGIFImage::GlobalColorTable() const
{
    static const std::vector<image::Rgb> none;
    return data_ ? data_->globalColorTable : none;
}

TColor TGIFImage::BackgroundColor() const
{
    const std::vector<image::Rgb>& table = GlobalColorTable();
    if (!data_ || data_->backgroundIndex < 0 || std::size_t(data_->backgroundIndex) >= table.size())
        return clNone;
    return document::colorFromRgb(colorOf(table[std::size_t(data_->backgroundIndex)]));
}

int TGIFImage::ColorCount() const
{
    if (!GlobalColorTable().empty())
        return int(GlobalColorTable().size());
    return FrameCount() > 0 ? int(Frame(0).ColorTable().size()) : 0;
}

bool TGIFImage::HasTransparency() const
{
    return data_ &&
           std::any_of(data_->frames.begin(), data_->frames.end(),
                       [](const TGIFFrame& frame) { return frame.TransparentIndex() >= 0; });
}

void TGIFImage::SetFrameIndex(int index)
{
    // A repeated index is dropped too, so the listener is not called for it; an empty image has
    // FrameCount 0 and refuses every index.
    if (index == frameIndex_ || index < 0 || index >= FrameCount())
        return;
    frameIndex_ = index;
    Changed();
}

std::unique_ptr<TBitmap> TGIFImage::CurrentFrameBitmap() const
{
    const TColor background = BackgroundColor();
    return currentFrameOn(background == clNone ? image::rgb(0, 0, 0) : ColorToRGB(background).rgb(),
                          false);
}

std::unique_ptr<TBitmap> TGIFImage::CurrentFrameOnWhite() const
{
    return currentFrameOn(image::rgb(255, 255, 255), true);
}

// The current frame drawn over a screen of the ground colour, its transparent pixels left
// unpainted when transparent is set.
std::unique_ptr<TBitmap> TGIFImage::currentFrameOn(image::Rgb ground, bool transparent) const
{
    if (Empty())
        return std::make_unique<TBitmap>();
    auto handle = std::make_shared<image::Bitmap>(Width(), Height(), 24);
    handle->fill(ground);
    // Wraps the bitmap's own pixels without a copy, so DrawOn writes straight into handle.
    QImage view(handle->bits(), Width(), Height(), qsizetype(handle->bytesPerLine()),
                QImage::Format_RGB32);
    Frame(frameIndex_).DrawOn(view, transparent);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetHandle(std::move(handle));
    return bitmap;
}

void TGIFImage::Draw(QPainter& painter, const QRect& rect) const
{
    if (Empty() || rect.isEmpty())
        return;
    if (Transparent()) {
        // Built anew at each call, over a clear ground that leaves the painter's content showing
        // wherever the frame paints nothing.
        QImage image(Width(), Height(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        Frame(frameIndex_).DrawOn(image, true);
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        return;
    }
    // Repaints of one frame reuse the bitmap; SetFrameIndex need not reset it, since the index is
    // compared here.
    if (!drawn_ || drawnIndex_ != frameIndex_) {
        drawn_ = CurrentFrameBitmap();
        drawnIndex_ = frameIndex_;
    }
    drawn_->Draw(painter, rect);
}

// The copy shares data_ and takes frameIndex_ and the flags, but starts with no drawn bitmap and
// no change handler.
std::unique_ptr<TGraphic> TGIFImage::clone() const { return std::make_unique<TGIFImage>(*this); }
