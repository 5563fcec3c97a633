#include "document/Bitmap.h"

#include <QList>

#include <stdexcept>

#include "document/WaitCursor.h"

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

// Qt calls this once no QImage uses the pixels any more; deleting the heap-held pointer gives up
// that image's share of the handle.
void releaseKeptHandle(void* kept) { delete static_cast<image::SharedBitmap*>(kept); }

// The image carries its own share of the handle, so it stays valid after the bitmap moves to other
// pixels. Needs a non-null handle.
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

// On equal distances the lowest index wins, and an empty table gives 0.
std::uint8_t nearestIndex(const std::vector<image::Rgb>& table, image::Rgb color)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < table.size(); ++i)
        if (squaredDistance(table[i], color) < squaredDistance(table[best], color))
            best = i;
    return static_cast<std::uint8_t>(best);
}

// Sets a hint for one scope and puts the old value back, so drawing leaves the caller's painter as
// it was.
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

// Both directions must fit: 800x600 covers 400x300 but not 801x10.
bool covers(const QSize& held, const QSize& drawn)
{
    return drawn.width() <= held.width() && drawn.height() <= held.height();
}

// The size of rect on the painter's device, in its pixels.
QSize deviceSize(const QPainter& painter, const QSize& size)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return (QSizeF(size) * ratio).toSize();
}

}  // namespace

TBitmap::TBitmap(int width, int height, const QColor& color)
    : handle_(std::make_shared<image::Bitmap>(width, height, 24))
{
    handle_->fill(color.rgb());
}

// Pixels and palette are cloned, so editing one bitmap leaves the other alone; the cached views
// are not taken over but rebuilt on demand.
TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(other),
      handle_(other.handle_ ? other.handle_->clone() : nullptr),
      palette_(other.palette_ ? std::make_shared<image::Palette>(*other.palette_) : nullptr),
      // The file's bytes never change: the copy shares them, not a decode running for other.
      fullSource_(other.fullSource_),
      transparentColor_(other.transparentColor_)
{}

int TBitmap::Width() const
{
    return fullSource_ ? fullSource_->size.width() : handle_ ? handle_->width() : 0;
}

int TBitmap::Height() const
{
    return fullSource_ ? fullSource_->size.height() : handle_ ? handle_->height() : 0;
}

const image::SharedBitmap& TBitmap::Handle() const
{
    MakeFull();
    return handle_;
}

void TBitmap::SetHandle(image::SharedBitmap handle) { replacePixels(std::move(handle), nullptr); }

// The reduced handle must not be null when a source is given: later steps read its size unchecked.
void TBitmap::SetReducedHandle(image::SharedBitmap reduced,
                               document::SharedFullPictureSource source)
{
    replacePixels(std::move(reduced), std::move(source));
}

void TBitmap::replacePixels(image::SharedBitmap handle, document::SharedFullPictureSource source)
{
    // A decode under way belongs to the old source, and clearing the failure flag gives the new
    // source its own try. Modified comes last, so listeners see the finished state.
    DropFullDecode();
    fullFailed_ = false;
    handle_ = std::move(handle);
    fullSource_ = std::move(source);
    Modified();
}

void TBitmap::MakeFull() const
{
    if (!fullSource_)
        return;
    // The hourglass is wanted only if there is something to wait for, not when a decode has
    // already finished.
    const document::WaitCursor hourglass(!fullDecode_ || !fullDecode_->done());
    image::SharedBitmap full;
    try {
        full = fullDecode_ ? fullDecode_->take() : document::decodeFullPicture(*fullSource_);
    } catch (...) {
        // The source is kept, so the bitmap stays usable in its reduced form and a later call
        // decodes afresh.
        DropFullDecode();
        throw;
    }
    adoptFull(std::move(full));
}

void TBitmap::DropFullDecode() const { fullDecode_.reset(); }

// Does not call Changed(): the picture is the same one, only sharper, so its arrival is not
// reported as an edit.
void TBitmap::adoptFull(image::SharedBitmap full) const
{
    // Read before handle_ is replaced, for the test below: with 1000x750 reduced pixels, a 400x300
    // shrink is kept and a 1200x900 one dropped.
    const QSize reduced(handle_->width(), handle_->height());
    DropFullDecode();
    fullSource_.reset();
    handle_ = std::move(full);
    if (handle_->indexed())
        palette_ = std::make_shared<image::Palette>(handle_->colorTable());
    view_ = QImage();
    // A shrink the reduced pixels covered looks as one of the full pixels would: fitted views
    // keep what they show when the full pixels arrive.
    if (!covers(reduced, shrunk_.size()))
        shrunk_ = QImage();
}

// The counterpart of MakeFull for drawing: it never waits, and a failed decode leaves the reduced
// pixels on show instead of throwing out of a paint. The failure flag keeps each repaint from
// starting the same decode again.
void TBitmap::takeArrivedFull() const
{
    if (!fullDecode_ || !fullDecode_->done())
        return;
    try {
        adoptFull(fullDecode_->take());
    } catch (const std::exception&) {
        DropFullDecode();
        fullFailed_ = true;
    }
}

void TBitmap::fetchFullFor(const QSize& drawnSize) const
{
    // Comes first, as it may clear the source or set the failure flag tested next. With 1000x750
    // held of a 4000x3000 picture, drawing at 800x600 starts nothing, while 1600x1200 starts the
    // decode.
    takeArrivedFull();
    if (!fullSource_ || fullDecode_ || fullFailed_ ||
        covers(QSize(handle_->width(), handle_->height()), drawnSize))
        return;
    fullDecode_ =
        std::make_unique<document::FullPictureDecode>(fullSource_, [this] { pixelsArrived(); });
}

// Only announces; the pixels are adopted by the next draw or MakeFull.
void TBitmap::pixelsArrived() const
{
    if (OnPixelsArrived)
        OnPixelsArrived(const_cast<TBitmap&>(*this));
}

void TBitmap::SetPalette(image::SharedPalette palette)
{
    // Compares pointers, not colours: an equal palette in another object counts as a change.
    if (palette == palette_)
        return;
    palette_ = std::move(palette);
    if (palette_)
        SetPaletteModified(true);
    Changed();
}

// The old content is not carried over, only the depth and colour table; a pending source is
// dropped with it.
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

// clDefault stands for the colour of the bottom-left pixel, read from the full pixels, so asking
// may decode.
TColor TBitmap::TransparentColor() const
{
    if (transparentColor_ != clDefault || !handle_)
        return transparentColor_;
    const image::Bitmap& full = *Handle();
    return document::colorFromRgb(QColor::fromRgb(full.pixel(0, full.height() - 1)));
}

void TBitmap::SetTransparentColor(TColor color)
{
    if (color == transparentColor_)
        return;
    transparentColor_ = color;
    // The caches hold pixels without transparency applied, so they remain valid here.
    Changed();
}

QSize TBitmap::HeldSize() const
{
    return handle_ ? QSize(handle_->width(), handle_->height()) : QSize();
}

QImage TBitmap::image() const
{
    MakeFull();
    return heldImage();
}

// May be the reduced pixels, and is null when there are none.
const QImage& TBitmap::heldImage() const
{
    if (view_.isNull() && handle_)
        view_ = viewOf(handle_);
    return view_;
}

void TBitmap::fill(const QColor& color)
{
    if (!handle_)
        return;
    // Every pixel is replaced: a reduced bitmap needs no decode, only its full size.
    if (Reduced())
        SetSize(Width(), Height());
    const image::Rgb rgb = color.rgb();
    // An indexed bitmap can only take a colour from its table: with just black and white, filling
    // with (200, 200, 200) gives white.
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
    // Must precede painting, as adopting full pixels later would replace what was painted.
    MakeFull();
    QImage canvas(handle_->bits(), handle_->width(), handle_->height(),
                  qsizetype(handle_->bytesPerLine()), QImage::Format_RGB32);
    {
        // Lives in its own block so that painting has ended before Modified tells anyone.
        QPainter painter(&canvas);
        painting(painter);
    }
    Modified();
}

QImage TBitmap::transparentImage() const
{
    QImage keyed = heldImage().convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides; only exact matches turn transparent.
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
    // One size is kept at a time, so repaints at an unchanged size skip the scaling.
    if (shrunk_.size() != size)
        shrunk_ = heldImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return shrunk_;
}

void TBitmap::Draw(QPainter& painter, const QRect& rect) const
{
    if (!handle_ || rect.isEmpty())
        return;
    // May swap in the full pixels, so it precedes any use of the held image. Afterwards a 1000x800
    // picture drawn at 400x500 takes the averaged shrink, since 800 is below 1000, but at 500x400
    // it is drawn directly.
    fetchFullFor(deviceSize(painter, rect.size()));
    const RenderHint smooth(painter, QPainter::SmoothPixmapTransform, true);
    if (Transparent())
        painter.drawImage(rect, transparentImage());
    else if (rect.width() * 2 < Width() || rect.height() * 2 < Height())
        painter.drawImage(rect.topLeft(), shrunkImage(rect.size()));
    else
        painter.drawImage(rect, heldImage());
}

void TBitmap::drawPart(QPainter& painter, const QRect& target, const QRect& source) const
{
    if (!handle_ || source.isEmpty())
        return;
    // source is in full-picture coordinates. If 1000 of 4000 columns fill 500 device pixels, the
    // whole picture is being drawn 2000 wide, and that decides whether the held pixels suffice;
    // the products are 64-bit so they cannot overflow an int.
    const QSize device = deviceSize(painter, target.size());
    // The size the whole picture is drawn at by this part.
    fetchFullFor(QSize(int(qint64(Width()) * device.width() / source.width()),
                       int(qint64(Height()) * device.height() / source.height())));
    if (!Reduced()) {
        // Full pixels are drawn unsmoothed, so enlarged ones keep hard edges.
        const RenderHint nearest(painter, QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, heldImage(), source);
        return;
    }
    // The same part of the reduced pixels; scaled up smoothly while the full ones are decoded.
    const qreal scaleX = qreal(handle_->width()) / Width();
    const qreal scaleY = qreal(handle_->height()) / Height();
    // Fractional, since full coordinates rarely fall on whole reduced pixels: at a quarter scale,
    // x 402 becomes 100.5.
    const QRectF part(source.x() * scaleX, source.y() * scaleY, source.width() * scaleX,
                      source.height() * scaleY);
    const RenderHint smooth(painter, QPainter::SmoothPixmapTransform,
                            part.width() < device.width() || part.height() < device.height());
    painter.drawImage(QRectF(target), heldImage(), part);
}

std::unique_ptr<TGraphic> TBitmap::clone() const { return std::make_unique<TBitmap>(*this); }
