#include "document/Document.h"

#include <QFileInfo>

#include <cmath>
#include <exception>

#include "document/CursorFile.h"
#include "document/FileBytes.h"
#include "document/GIFImage.h"
#include "document/Icon.h"
#include "document/Metafile.h"
#include "document/PictureBitmap.h"
#include "document/PictureReaders.h"
#include "document/WaitCursor.h"
#include "platform/FileNames.h"
#include "platform/FileStatus.h"
#include "platform/MappedFile.h"

namespace document {

bool LoadOptions::serves(const LoadOptions& asked) const
{
    LoadOptions same = asked;
    same.FitInto = FitInto;
    if (!(same == *this))
        return false;
    return FitInto.isEmpty() ||
           (!asked.FitInto.isEmpty() && FitInto.width() >= asked.FitInto.width() &&
            FitInto.height() >= asked.FitInto.height());
}

namespace {

// A file that cannot be opened, or that changed while it was read, fails the load; for a cursor
// that is a cursor that cannot be loaded.
[[noreturn]] void unreadable(PictureReader reader, const QString& reason)
{
    if (reader == PictureReader::Cursor)
        throw cursorError();
    throw EInvalidGraphic(reason);
}

template <typename Graphic, typename Bytes>
std::unique_ptr<TGraphic> loadedFromBytes(const Bytes& bytes)
{
    auto graphic = std::make_unique<Graphic>();
    graphic->LoadFromBytes(bytes);
    return graphic;
}

// The mapped bytes without a copy, valid while the mapping lives.
QByteArray viewOf(std::span<const std::uint8_t> bytes)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   qsizetype(bytes.size()));
}

// Icons and metafiles keep their file's bytes, so the graphic they become reads a copy that
// outlives the mapping; the mapping is read first, so that a file they refuse (a huge one that
// only starts like a picture) is never copied.
template <typename Graphic>
std::unique_ptr<TGraphic> loadedKeepingCopy(std::span<const std::uint8_t> bytes)
{
    loadedFromBytes<Graphic>(viewOf(bytes));
    return loadedFromBytes<Graphic>(copiedBytes(bytes));
}

// The GIF image decodes the mapped bytes and keeps a copy; a cursor becomes a bitmap at once.
std::unique_ptr<TGraphic> pictureGraphic(PictureReader reader, std::span<const std::uint8_t> bytes,
                                         const LoadOptions& options)
{
    switch (reader) {
    case PictureReader::GIFImage:
        return loadedFromBytes<TGIFImage>(bytes);
    case PictureReader::Icon:
        return loadedKeepingCopy<TIcon>(bytes);
    case PictureReader::Metafile:
        return loadedKeepingCopy<TMetafile>(bytes);
    case PictureReader::Cursor:
        return cursorBitmap(viewOf(bytes), options.CursorColor);
    case PictureReader::Codec:
        break;
    }
    throw std::logic_error("the codec bridge reads its pictures itself");
}

// What an icon, metafile or GIF picture is written from (a GIF's frame on white, as the codec
// reads a GIF); none for a bitmap, which is written from its own pixels.
std::unique_ptr<TBitmap> renderedSource(const TGraphic& graphic, const QColor& color,
                                        const QSize& metafileSize)
{
    if (const auto* image = dynamic_cast<const TGIFImage*>(&graphic))
        return image->CurrentFrameOnWhite();
    return CreatePictureBitmap(&graphic, color, metafileSize);
}

std::unique_ptr<TBitmap> stretchedCopy(const TBitmap& source, int width, int height,
                                       const QColor& background)
{
    auto stretched = std::make_unique<TBitmap>(width, height, background);
    stretched->paint([&](QPainter& painter) { source.Draw(painter, QRect(0, 0, width, height)); });
    return stretched;
}

// The picture a codec file holds, read for the screen (a JPEG as large as its view fitted into
// the options' box needs); a failed read raises its text.
std::unique_ptr<TGraphic> codecBitmap(const platform::MappedFile& file, const LoadOptions& options)
{
    auto bitmap = std::make_unique<TBitmap>();
    QString errorText;
    if (!ReadImageToFit(file.bytes(), options.ScreenDepth, options.FitInto, *bitmap, options.Dither,
                        errorText))
        throw ECrException(errorText);
    return bitmap;
}

void stopWhenCancelled(const std::atomic<bool>* cancelled)
{
    if (cancelled && cancelled->load())
        throw LoadCancelled();
}

}  // namespace

ReadImage ReadImageFile(const QString& fileName, const LoadOptions& options,
                        const std::atomic<bool>* cancelled)
{
    ReadImage image;
    TImageFileInfo& info = image.fileInfo;
    info.FileName = fileName;
    const QString extension = QFileInfo(fileName).suffix().toLower();
    TCrImageFormat format = FormatOfExtension(extension);
    QString formatName = extension.toUpper();
    int bitsPerPixel = 24;
    QString detailText;
    const PictureReader reader = pictureReaderOf(format);
    // One mapping serves the reader and the file information.
    const platform::MappedFile file(fileName);
    if (!file.isOpen())
        unreadable(reader, QStringLiteral("Cannot open %1: %2")
                               .arg(platform::displayFileName(fileName), file.errorString()));
    stopWhenCancelled(cancelled);
    const std::span<const std::uint8_t> bytes = file.bytes();
    image.graphic = reader == PictureReader::Codec ? codecBitmap(file, options)
                                                   : pictureGraphic(reader, bytes, options);
    stopWhenCancelled(cancelled);
    if (file.changed()) {
        if (reader == PictureReader::Codec)
            throw ECrException(platform::MappedFile::changedText());
        unreadable(reader, platform::MappedFile::changedText());
    }
    if (reader == PictureReader::Codec || reader == PictureReader::GIFImage)
        GetImageFileInfo(bytes, format, formatName, detailText, bitsPerPixel);
    info.Format = format;
    info.BitsPerPixel = bitsPerPixel;
    info.DetailText = detailText;
    info.FormatName = formatName;
    return image;
}

void Document::LoadFromFile(const QString& fileName, const LoadOptions& options)
{
    failedLoad(fileName);
    adopt(ReadImageFile(fileName, options));
}

void Document::failedLoad(const QString& fileName)
{
    fileInfo_.Clear();
    fileInfo_.FileName = fileName;
    fileInfo_.BitsPerPixel = 24;
}

void Document::adopt(ReadImage image)
{
    picture_.adoptGraphic(std::move(image.graphic));
    fileInfo_ = image.fileInfo;
}

void Document::dropFullDecode()
{
    if (const TBitmap* bitmap = picture_.asBitmap())
        bitmap->DropFullDecode();
}

void Document::SaveToFile(const TImageFileInfo& info, const QString& fileName,
                          TCrImageFormat format, TCrDepthChoice depthChoice, int width, int height,
                          const WriterOptions& options, const QColor& color,
                          const QSize& metafileSize) const
{
    const TGraphic* graphic = picture_.Graphic();
    if (!graphic || graphic->Empty() || picture_.Width() == 0 || picture_.Height() == 0)
        return;
    std::unique_ptr<TBitmap> rendered = renderedSource(*graphic, color, metafileSize);
    const TBitmap* source = rendered ? rendered.get() : picture_.asBitmap();
    if (!source)
        return;
    source->MakeFull();
    if (width > 0 && height > 0) {
        rendered = stretchedCopy(*source, width, height, color);
        source = rendered.get();
    }
    QString errorText;
    if (!WriteImage(*source, fileName, format, depthChoice, info.BitsPerPixel, options.JPEGQuality,
                    options.JPEGSmooth, options.PNGInterlaced, options.TIFFCompression,
                    options.TIFFAppend, errorText))
        throw ECrException(errorText);
}

}  // namespace document

document::LoadOutcome LoadImageFile(document::Document& document, const QString& fileName,
                                    const document::LoadOptions& options, QString& errorText)
{
    errorText.clear();
    if (!platform::isRegularFile(fileName)) {
        errorText = QStringLiteral("File not found");
        return document::LoadOutcome::Refused;
    }
    const document::WaitCursor hourglass(document::showsHourglass(fileName));
    try {
        document.LoadFromFile(fileName, options);
        return document::LoadOutcome::Loaded;
    } catch (const std::exception& error) {
        errorText = QString::fromUtf8(error.what());
    } catch (...) {
        errorText = QStringLiteral("Unknown error");
    }
    return document::LoadOutcome::Failed;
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
