#include "document/Bitmap.h"

#include <QList>

#include <stdexcept>

namespace {

// Indexed8 reads its table by index without a bound check, so the table always has 256 entries;
// those beyond the bitmap's own table show black, as the pixel buffers do.
QList<QRgb> fullColorTable(const std::vector<image::Rgb>& table)
{
    QList<QRgb> colors(256, qRgb(0, 0, 0));
    for (std::size_t i = 0; i < table.size() && i < 256; ++i)
        colors[qsizetype(i)] = table[i] | 0xff000000u;
    return colors;
}

void releaseKeptHandle(void* kept) { delete static_cast<image::SharedBitmap*>(kept); }

QImage viewOf(const image::SharedBitmap& handle)
{
    const image::Bitmap& bitmap = *handle;
    QImage image(static_cast<const uchar*>(bitmap.bits()), bitmap.width(), bitmap.height(),
                 qsizetype(bitmap.bytesPerLine()),
                 bitmap.indexed() ? QImage::Format_Indexed8 : QImage::Format_RGB32,
                 releaseKeptHandle, new image::SharedBitmap(handle));
    if (bitmap.indexed())
        image.setColorTable(fullColorTable(bitmap.colorTable()));
    return image;
}

int squaredDistance(image::Rgb a, image::Rgb b)
{
    const int dr = int(image::red(a)) - int(image::red(b));
    const int dg = int(image::green(a)) - int(image::green(b));
    const int db = int(image::blue(a)) - int(image::blue(b));
    return dr * dr + dg * dg + db * db;
}

std::uint8_t nearestIndex(const std::vector<image::Rgb>& table, image::Rgb color)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < table.size(); ++i)
        if (squaredDistance(table[i], color) < squaredDistance(table[best], color))
            best = i;
    return static_cast<std::uint8_t>(best);
}

class RenderHint {
public:
    RenderHint(QPainter& painter, QPainter::RenderHint hint, bool on)
        : painter_(painter),
          hint_(hint),
          was_(painter.testRenderHint(hint))
    {
        painter_.setRenderHint(hint_, on);
    }
    ~RenderHint() { painter_.setRenderHint(hint_, was_); }
    RenderHint(const RenderHint&) = delete;
    RenderHint& operator=(const RenderHint&) = delete;

private:
    QPainter& painter_;
    QPainter::RenderHint hint_;
    bool was_;
};

}  // namespace

TBitmap::TBitmap(int width, int height, const QColor& color)
    : handle_(std::make_shared<image::Bitmap>(width, height, 24))
{
    handle_->fill(color.rgb());
}

TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(other),
      handle_(other.handle_ ? other.handle_->clone() : nullptr),
      palette_(other.palette_ ? std::make_shared<image::Palette>(*other.palette_) : nullptr),
      transparentColor_(other.transparentColor_)
{}

void TBitmap::SetHandle(image::SharedBitmap handle)
{
    handle_ = std::move(handle);
    Modified();
}

void TBitmap::SetPalette(image::SharedPalette palette)
{
    if (palette == palette_)
        return;
    palette_ = std::move(palette);
    if (palette_)
        SetPaletteModified(true);
    Changed();
}

void TBitmap::SetSize(int width, int height)
{
    auto blank =
        std::make_shared<image::Bitmap>(width, height, handle_ ? handle_->bitsPerPixel() : 24);
    if (handle_ && handle_->indexed())
        blank->setColorTable(handle_->colorTable());
    SetHandle(std::move(blank));
}

void TBitmap::Modified()
{
    view_ = QImage();
    shrunk_ = QImage();
    Changed();
}

TColor TBitmap::TransparentColor() const
{
    if (transparentColor_ != clDefault || !handle_)
        return transparentColor_;
    return document::colorFromRgb(QColor::fromRgb(handle_->pixel(0, handle_->height() - 1)));
}

void TBitmap::SetTransparentColor(TColor color)
{
    if (color == transparentColor_)
        return;
    transparentColor_ = color;
    Changed();
}

QImage TBitmap::image() const
{
    if (!handle_)
        return QImage();
    if (view_.isNull())
        view_ = viewOf(handle_);
    return view_;
}

void TBitmap::fill(const QColor& color)
{
    if (!handle_)
        return;
    const image::Rgb rgb = color.rgb();
    if (handle_->indexed())
        handle_->fillIndex(nearestIndex(handle_->colorTable(), rgb));
    else
        handle_->fill(rgb);
    Modified();
}

void TBitmap::paint(const std::function<void(QPainter&)>& painting)
{
    if (!handle_ || handle_->indexed())
        throw std::logic_error("only a 24-bit bitmap can be painted on");
    QImage canvas(handle_->bits(), handle_->width(), handle_->height(),
                  qsizetype(handle_->bytesPerLine()), QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        painting(painter);
    }
    Modified();
}

QImage TBitmap::transparentImage() const
{
    QImage keyed = image().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColorToRGB(TransparentColor()).rgb() & 0xffffffu;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xffffffu) == key)
                line[x] = 0;
    }
    return keyed;
}

// Qt's smooth stretch samples bilinearly, which aliases when a picture shrinks by more than half;
// QImage::scaled averages every source pixel.
const QImage& TBitmap::shrunkImage(const QSize& size) const
{
    if (shrunk_.size() != size)
        shrunk_ = image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return shrunk_;
}

void TBitmap::Draw(QPainter& painter, const QRect& rect) const
{
    if (!handle_ || rect.isEmpty())
        return;
    const RenderHint smooth(painter, QPainter::SmoothPixmapTransform, true);
    if (Transparent())
        painter.drawImage(rect, transparentImage());
    else if (rect.width() * 2 < Width() || rect.height() * 2 < Height())
        painter.drawImage(rect.topLeft(), shrunkImage(rect.size()));
    else
        painter.drawImage(rect, image());
}

void TBitmap::drawPart(QPainter& painter, const QRect& target, const QRect& source) const
{
    if (!handle_)
        return;
    const RenderHint nearest(painter, QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image(), source);
}

std::unique_ptr<TGraphic> TBitmap::clone() const { return std::make_unique<TBitmap>(*this); }
