#include "display/CodecImagePanel.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>

#include "document/Icon.h"
#include "document/Metafile.h"

namespace {

// Files above this size take long enough to load that the hourglass shows.
constexpr qint64 HourglassFileSize = 30000;

// The hourglass for the lifetime of the object, when asked for.
class WaitCursor {
public:
    explicit WaitCursor(bool show) : shown_(show)
    {
        if (shown_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_;
};

std::unique_ptr<TGraphic> loadPictureGraphic(const QString& fileName, TCrImageFormat format)
{
    if (format == ifGIF) {
        auto image = std::make_unique<TGIFImage>();
        image->LoadFromFile(fileName);
        return image;
    }
    if (format == ifICO) {
        auto icon = std::make_unique<TIcon>();
        icon->LoadFromFile(fileName);
        return icon;
    }
    auto metafile = std::make_unique<TMetafile>();
    metafile->LoadFromFile(fileName);
    return metafile;
}

std::unique_ptr<TBitmap> stretchedCopy(const TBitmap& source, int width, int height,
                                       const QColor& background)
{
    auto stretched = std::make_unique<TBitmap>(width, height, background);
    stretched->Paint([&](QPainter& painter) { source.Draw(painter, QRect(0, 0, width, height)); });
    return stretched;
}

}  // namespace

void TCrImagePanel::LoadFromFile(const QString& fileName, TImageFileInfo& info)
{
    info.Clear();
    info.FileName = fileName;
    info.BitsPerPixel = 24;
    const QString extension = QFileInfo(fileName).suffix().toLower();
    TCrImageFormat format = FormatOfExtension(extension);
    QString formatName = extension.toUpper();
    int bitsPerPixel = 24;
    QString detailText;
    switch (format) {
    case ifGIF:
    case ifICO:
    case ifWMF:
    case ifEMF:
        Picture()->AdoptGraphic(loadPictureGraphic(fileName, format));
        if (format == ifGIF)
            GetImageFileInfo(fileName, format, formatName, detailText, bitsPerPixel);
        break;
    case ifCUR:
    case ifANI:
        LoadCursorFile(fileName);
        break;
    default:
        ReadCodecImage(fileName);
        GetImageFileInfo(fileName, format, formatName, detailText, bitsPerPixel);
        break;
    }
    info.Format = format;
    info.BitsPerPixel = bitsPerPixel;
    info.DetailText = detailText;
    info.FormatName = formatName;
}

void TCrImagePanel::ReadCodecImage(const QString& fileName)
{
    QString errorText;
    if (!ReadImage(fileName, Picture()->Bitmap(), FDither, errorText))
        throw ECrException(errorText);
}

// The bitmap an icon, metafile or GIF picture is written from; none for a bitmap picture, which
// is written from its own pixels.
std::unique_ptr<TBitmap> TCrImagePanel::RenderedSource() const
{
    const TGraphic* graphic = Picture()->Graphic();
    if (graphic->IsIcon() || graphic->IsMetafile())
        return CreatePictureBitmap();
    if (const TGIFImage* image = GIFImage())
        return image->CurrentFrameBitmap();
    return nullptr;
}

void TCrImagePanel::SaveToFile(const TImageFileInfo& info, const QString& fileName,
                               TCrImageFormat format, TCrDepthChoice depthChoice, int width,
                               int height)
{
    const TGraphic* graphic = Picture()->Graphic();
    if (!graphic || graphic->Empty() || Picture()->Width() == 0 || Picture()->Height() == 0)
        return;
    std::unique_ptr<TBitmap> rendered = RenderedSource();
    const TBitmap* source = rendered ? rendered.get() : Picture()->AsBitmap();
    if (!source)
        return;
    if (width > 0 && height > 0) {
        rendered = stretchedCopy(*source, width, height, PaintColor());
        source = rendered.get();
    }
    QString errorText;
    if (!WriteImage(*source, fileName, format, depthChoice, info.BitsPerPixel, FJPEGQuality,
                    FJPEGSmooth, FPNGInterlaced, FTIFFCompression, FTIFFAppend, errorText))
        throw ECrException(errorText);
}

bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info,
                   QString& errorText)
{
    errorText.clear();
    const QFileInfo file(fileName);
    if (fileName.isEmpty() || !file.isFile()) {
        errorText = QStringLiteral("File not found");
        return false;
    }
    const WaitCursor hourglass(file.size() > HourglassFileSize);
    try {
        panel.LoadFromFile(fileName, info);
        return true;
    } catch (const std::exception& error) {
        errorText = QString::fromUtf8(error.what());
    } catch (...) {
        errorText = QStringLiteral("Unknown error");
    }
    return false;
}

bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info)
{
    QString errorText;
    return LoadImageFile(panel, fileName, info, errorText);
}

QSize ConversionSize(int width, int height, int percent)
{
    if (percent >= 100)
        return QSize(0, 0);
    // Extended precision, rounded in the default mode: halves go to the even neighbour.
    const auto side = [percent](int size) {
        return static_cast<int>(std::nearbyint(size * 0.01L * percent));
    };
    const QSize size(side(width), side(height));
    if (size.width() <= 0 || size.height() <= 0 || size == QSize(width, height))
        return QSize(0, 0);
    return size;
}
