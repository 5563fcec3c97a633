#include "document/GIFImage.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace {

// A GIF's LZW data rarely compresses better than 1:100; a file beyond this is refused unread.
constexpr qint64 MaxFileBytes = qint64(1) << 30;

struct ByteSource {
    const QByteArray& bytes;
    qsizetype position = 0;
};

int readBytes(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* source = static_cast<ByteSource*>(gif->UserData);
    const qsizetype left = source->bytes.size() - source->position;
    const int count = int(std::min<qsizetype>(std::max(length, 0), left));
    std::memcpy(buffer, source->bytes.constData() + source->position, std::size_t(count));
    source->position += count;
    return count;
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

QString gifError(int code)
{
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("Unknown GIF error %1").arg(code);
}

std::vector<image::Rgb> colorTableOf(const ColorMapObject* map)
{
    std::vector<image::Rgb> table;
    if (!map || !map->Colors)
        return table;
    const int count = std::clamp(map->ColorCount, 0, 256);
    table.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        table.push_back(image::rgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return table;
}

TGIFVersion versionOf(const QByteArray& bytes)
{
    if (bytes.startsWith("GIF87a"))
        return gv87a;
    if (bytes.startsWith("GIF89a"))
        return gv89a;
    return gvUnknown;
}

std::int64_t pixelsOf(int width, int height) { return std::int64_t(width) * std::int64_t(height); }

// The rows of an interlaced image arrive in four passes; this gives them in arrival order.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr std::array<int, 4> start{0, 4, 2, 1};
    constexpr std::array<int, 4> step{8, 8, 4, 2};
    for (std::size_t pass = 0; pass < start.size(); ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

image::Rgb opaque(image::Rgb color) { return color | 0xff000000u; }

QColor colorOf(image::Rgb color) { return QColor::fromRgb(opaque(color)); }

}  // namespace

// ---- decoding ----

// Walks the records of one file, bounding every size before it is allocated.
class TGIFDecoder {
public:
    explicit TGIFDecoder(const QByteArray& bytes) : source_{bytes} {}

    std::shared_ptr<TGIFData> Decode()
    {
        auto data = std::make_shared<TGIFData>();
        data->Bytes = source_.bytes;
        data->Version = versionOf(source_.bytes);
        int error = 0;
        GifFile gif(DGifOpen(&source_, readBytes, &error));
        if (!gif)
            throw EInvalidGraphic(gifError(error));
        ReadScreen(*gif, *data);
        ReadRecords(*gif, *data);
        if (data->Frames.empty())
            throw EInvalidGraphic(
                QStringLiteral("GIF image has no frame: %1").arg(gifError(gif->Error)));
        return data;
    }

private:
    static void ReadScreen(const GifFileType& gif, TGIFData& data)
    {
        if (gif.SWidth < 1 || gif.SHeight < 1)
            throw EInvalidGraphic(QStringLiteral("GIF image has an empty logical screen"));
        if (pixelsOf(gif.SWidth, gif.SHeight) > image::MaxPixels)
            throw EInvalidGraphic(QStringLiteral("GIF image too large"));
        data.ScreenWidth = gif.SWidth;
        data.ScreenHeight = gif.SHeight;
        data.GlobalColorTable = colorTableOf(gif.SColorMap);
        if (!data.GlobalColorTable.empty()) {
            data.BackgroundIndex = gif.SBackGroundColor;
            data.ColorResolution = gif.SColorMap->BitsPerPixel;
            data.Palette = std::make_shared<image::Palette>(data.GlobalColorTable);
        } else {
            data.ColorResolution = 1;
        }
    }

    // Reads up to the trailer. Damage before the first frame is an error; after it, what was
    // decoded is kept and the image is marked truncated.
    void ReadRecords(GifFileType& gif, TGIFData& data)
    {
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            bool whole = DGifGetRecordType(&gif, &type) == GIF_OK;
            if (whole && type == TERMINATE_RECORD_TYPE)
                return;
            if (whole && type == EXTENSION_RECORD_TYPE)
                whole = ReadExtension(gif);
            else if (whole && type == IMAGE_DESC_RECORD_TYPE)
                whole = ReadImage(gif, data);
            else
                whole = false;
            if (!whole) {
                data.Truncated = !data.Frames.empty();
                return;
            }
        }
    }

    bool ReadExtension(GifFileType& gif)
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(&gif, &code, &block) != GIF_OK)
            return false;
        if (block && code == GRAPHICS_EXT_FUNC_CODE) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                control_ = control;
                hasControl_ = true;
            }
        }
        while (block)
            if (DGifGetExtensionNext(&gif, &block) != GIF_OK)
                return false;
        return true;
    }

    bool ReadImage(GifFileType& gif, TGIFData& data)
    {
        if (DGifGetImageDesc(&gif) != GIF_OK)
            return false;
        ForgetSavedImages(gif);
        const GifImageDesc& desc = gif.Image;
        if (desc.Width < 1 || desc.Height < 1)
            return SkipImageData(gif);
        if (int(data.Frames.size()) >= TGIFImage::MaxFrames)
            throw EInvalidGraphic(
                QStringLiteral("GIF image has more than %1 frames").arg(TGIFImage::MaxFrames));
        framePixels_ += pixelsOf(desc.Width, desc.Height);
        if (framePixels_ > image::MaxPixels)
            throw EInvalidGraphic(QStringLiteral("GIF image too large"));

        const bool local = desc.ColorMap != nullptr;
        TGIFFrame frame(QRect(desc.Left, desc.Top, desc.Width, desc.Height),
                        local ? colorTableOf(desc.ColorMap) : data.GlobalColorTable, local);
        if (local)
            data.ColorResolution = std::max(data.ColorResolution, desc.ColorMap->BitsPerPixel);
        frame.interlaced_ = desc.Interlace;
        TakeControl(frame);
        frame.pixels_.assign(std::size_t(pixelsOf(desc.Width, desc.Height)),
                             FillIndex(frame, data));
        const int rows = ReadRows(gif, frame);
        if (rows > 0)
            data.Frames.push_back(std::move(frame));
        return rows == desc.Height;
    }

    // giflib keeps a copy of every image descriptor it reads, growing its list one entry at a
    // time; the frames here hold what they need, so the list is emptied after each image.
    static void ForgetSavedImages(GifFileType& gif)
    {
        GifFreeSavedImages(&gif);
        gif.SavedImages = nullptr;
        gif.ImageCount = 0;
    }

    // A frame without pixels still carries its compressed data block, which is passed over.
    static bool SkipImageData(GifFileType& gif)
    {
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(&gif, &codeSize, &block) != GIF_OK)
            return false;
        while (block)
            if (DGifGetCodeNext(&gif, &block) != GIF_OK)
                return false;
        return true;
    }

    // A control block applies to the one image that follows it.
    void TakeControl(TGIFFrame& frame)
    {
        if (!hasControl_)
            return;
        frame.delayTime_ = control_.DelayTime * 10;
        frame.disposal_ = control_.DisposalMode & 7;
        frame.transparentIndex_ = control_.TransparentColor;
        hasControl_ = false;
    }

    // Rows that a damaged file never delivers show nothing of their own.
    static std::uint8_t FillIndex(const TGIFFrame& frame, const TGIFData& data)
    {
        if (frame.transparentIndex_ >= 0)
            return std::uint8_t(frame.transparentIndex_);
        return std::uint8_t(std::max(data.BackgroundIndex, 0));
    }

    // The number of rows decoded before the data ended or broke.
    static int ReadRows(GifFileType& gif, TGIFFrame& frame)
    {
        const int width = frame.Width();
        int count = 0;
        for (int y : rowOrder(frame.Height(), frame.Interlaced())) {
            GifPixelType* row = frame.pixels_.data() + std::size_t(y) * std::size_t(width);
            if (DGifGetLine(&gif, row, width) != GIF_OK)
                return count;
            ++count;
        }
        return count;
    }

    ByteSource source_;
    GraphicsControlBlock control_{};
    bool hasControl_ = false;
    std::int64_t framePixels_ = 0;
};

// ---- TGIFFrame ----

TGIFFrame::TGIFFrame(const QRect& bounds, std::vector<image::Rgb> colorTable, bool localColorTable)
    : bounds_(bounds),
      colorTable_(std::move(colorTable)),
      localColorTable_(localColorTable)
{}

TColor TGIFFrame::TransparentColor() const
{
    if (transparentIndex_ < 0)
        return clNone;
    if (std::size_t(transparentIndex_) >= colorTable_.size())
        return clBlack;
    return ColorFromRGB(colorOf(colorTable_[std::size_t(transparentIndex_)]));
}

void TGIFFrame::DrawOn(QImage& image, bool transparent) const
{
    if (image.depth() != 32)
        throw std::logic_error("a GIF frame draws only onto a 32-bit image");
    std::array<QRgb, 256> colors;
    colors.fill(qRgb(0, 0, 0));
    for (std::size_t i = 0; i < colorTable_.size() && i < colors.size(); ++i)
        colors[i] = opaque(colorTable_[i]);
    const int skip = transparent ? transparentIndex_ : -1;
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

int TGIFImage::Width() const { return data_ ? data_->ScreenWidth : 0; }
int TGIFImage::Height() const { return data_ ? data_->ScreenHeight : 0; }

image::SharedPalette TGIFImage::Palette() const { return data_ ? data_->Palette : nullptr; }

void TGIFImage::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QStringLiteral("Cannot open GIF image %1").arg(fileName));
    if (file.size() > MaxFileBytes)
        throw EInvalidGraphic(QStringLiteral("GIF image too large"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInvalidGraphic(QStringLiteral("Cannot read GIF image %1").arg(fileName));
    LoadFromBytes(bytes);
}

void TGIFImage::LoadFromBytes(const QByteArray& bytes) { Adopt(TGIFDecoder(bytes).Decode()); }

void TGIFImage::Adopt(std::shared_ptr<const TGIFData> data)
{
    data_ = std::move(data);
    frameIndex_ = 0;
    drawn_.reset();
    drawnIndex_ = -1;
    SetTransparent(HasTransparency(), TNotify::nyQuiet);
    SetPaletteModified(data_->Palette != nullptr);
    Changed();
}

QByteArray TGIFImage::Bytes() const { return data_ ? data_->Bytes : QByteArray(); }

const std::vector<image::Rgb>& TGIFImage::GlobalColorTable() const
{
    static const std::vector<image::Rgb> none;
    return data_ ? data_->GlobalColorTable : none;
}

TColor TGIFImage::BackgroundColor() const
{
    const std::vector<image::Rgb>& table = GlobalColorTable();
    if (!data_ || data_->BackgroundIndex < 0 || std::size_t(data_->BackgroundIndex) >= table.size())
        return clNone;
    return ColorFromRGB(colorOf(table[std::size_t(data_->BackgroundIndex)]));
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
           std::any_of(data_->Frames.begin(), data_->Frames.end(),
                       [](const TGIFFrame& frame) { return frame.TransparentIndex() >= 0; });
}

void TGIFImage::SetFrameIndex(int index)
{
    if (index == frameIndex_ || index < 0 || index >= FrameCount())
        return;
    frameIndex_ = index;
    Changed();
}

std::unique_ptr<TBitmap> TGIFImage::CurrentFrameBitmap() const
{
    if (Empty())
        return std::make_unique<TBitmap>();
    const TColor background = BackgroundColor();
    auto handle = std::make_shared<image::Bitmap>(Width(), Height(), 24);
    handle->fill(background == clNone ? image::rgb(0, 0, 0) : ColorToRGB(background).rgb());
    QImage view(handle->bits(), Width(), Height(), qsizetype(handle->bytesPerLine()),
                QImage::Format_RGB32);
    Frame(frameIndex_).DrawOn(view, false);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetHandle(std::move(handle));
    return bitmap;
}

void TGIFImage::Draw(QPainter& painter, const QRect& rect) const
{
    if (Empty() || rect.isEmpty())
        return;
    if (Transparent()) {
        QImage image(Width(), Height(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        Frame(frameIndex_).DrawOn(image, true);
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        return;
    }
    if (!drawn_ || drawnIndex_ != frameIndex_) {
        drawn_ = CurrentFrameBitmap();
        drawnIndex_ = frameIndex_;
    }
    drawn_->Draw(painter, rect);
}

std::unique_ptr<TGraphic> TGIFImage::Clone() const { return std::make_unique<TGIFImage>(*this); }
