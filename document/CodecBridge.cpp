#include "document/CodecBridge.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include "codeclib/codeclib.h"
#include "document/Graphics.h"

namespace {

using codeclib::Status;

struct FormatRow {
    const char* extension;
    const char* infoName;  // nullptr: the file information never reports it
    const char* filter;
};

constexpr std::array<FormatRow, ifUnknown + 1> Formats{{
    {"bmp", "BMP", "Windows bitmaps (*.bmp)|*.bmp"},
    {"gif", "GIF", "Compuserve GIF (*.gif)|*.gif"},
    {"jpg", "JPEG", "JPEG images (*.jpg)|*.jpg"},
    {"png", "PNG", "PNG images (*.png)|*.png"},
    {"pcx", "PCX", "ZSoft PCX (*.pcx)|*.pcx"},
    {"tif", "TIFF", "TIFF images (*.tif)|*.tif"},
    {"tga", "TGA", "TGA images (*.tga)|*.tga"},
    {"eps", "EPS", "EPS images (*.eps)|*.eps"},
    {"pcd", "PCD", "PCD images (*.pcd)|*.pcd"},
    {"ico", nullptr, "Icons (*.ico)|*.ico"},
    {"wmf", nullptr, "Windows metafiles (*.wmf)|*.wmf"},
    {"emf", nullptr, "Enhanced Metafiles (*.emf)|*.emf"},
    {"cur", nullptr, "Cursor images (*.cur)|*.cur"},
    {"ani", nullptr, "Animated cursors (*.ani)|*.ani"},
    {"---", nullptr, "All files|*.*"},
}};

const FormatRow& rowOf(TCrImageFormat format)
{
    return Formats[std::min<std::size_t>(format, ifUnknown)];
}

// The library's name and detail buffers: 80 characters and the zero byte.
constexpr std::size_t InfoBufferSize = 81;
constexpr int MaxErrorTextLength = 99;

QString textOfBuffer(std::array<char, InfoBufferSize>& buffer)
{
    buffer.back() = '\0';
    return QString::fromUtf8(buffer.data());
}

TCrImageFormat formatOfInfoName(const char* name)
{
    for (int code = ifBMP; code <= ifPCD; ++code) {
        if (std::strcmp(Formats[code].infoName, name) == 0)
            return static_cast<TCrImageFormat>(code);
    }
    return ifUnknown;
}

Status callReader(TCrImageFormat format, const char* name, std::int16_t depth, std::int16_t dither,
                  std::int16_t sizeSelector, image::SharedBitmap* bitmap,
                  image::SharedPalette* palette, void* context)
{
    switch (format) {
    case ifBMP:
        return codeclib::readbmpfile(name, depth, dither, bitmap, palette, context, 0, 0);
    case ifGIF: {
        std::int16_t frames = 0;
        return codeclib::readgiffile(name, depth, dither, bitmap, palette, &frames, context, 0, 0);
    }
    case ifJPEG:
        return codeclib::readjpgfile(name, depth, sizeSelector, dither, bitmap, palette, context, 0,
                                     0);
    case ifPNG:
        return codeclib::readpngfile(name, depth, dither, bitmap, palette, context, 0, 0);
    case ifPCX:
        return codeclib::readpcxfile(name, depth, dither, bitmap, palette, context, 0, 0);
    case ifTIFF:
        return codeclib::readtiffile(name, depth, dither, 0, 100, bitmap, palette, context, 0, 0);
    case ifTGA:
        return codeclib::readtgafile(name, depth, dither, bitmap, palette, context, 0, 0);
    case ifEPS:
        return codeclib::readepsfile(name, depth, dither, bitmap, palette, context, 0, 0);
    case ifPCD:
        return codeclib::readpcdfile(name, depth, dither, sizeSelector, bitmap, palette, context, 0,
                                     0);
    default:
        return 0;
    }
}

struct WriterCall {
    const char* name;
    std::int16_t depth;
    const TCrImage& image;
    void* context;
};

Status callWriter(TCrImageFormat format, const WriterCall& call, TCrJPEGQuality jpegQuality,
                  TCrJPEGSmooth jpegSmooth, bool pngInterlaced, TCrTIFFCompression tiffCompression,
                  bool tiffAppend)
{
    const auto& [name, depth, image, context] = call;
    switch (format) {
    case ifBMP:
        return codeclib::writebmpfile(name, depth, image.Handle, image.Palette, context, 0, 0);
    case ifGIF:
        return codeclib::writegiffile(name, depth, image.Handle, image.Palette, context, 0, 0);
    case ifJPEG:
        return codeclib::writejpgfile(name, static_cast<std::int16_t>(jpegQuality),
                                      static_cast<std::int16_t>(jpegSmooth), depth, image.Handle,
                                      image.Palette, context, 0, 0);
    case ifPNG:
        return codeclib::writepngfile(name, depth, pngInterlaced ? 1 : 0, image.Handle,
                                      image.Palette, context, 0, 0);
    case ifPCX:
        return codeclib::writepcxfile(name, depth, image.Handle, image.Palette, context, 0, 0);
    case ifTIFF:
        // The tag travels as its 16-bit pattern: 32773 arrives as -32763.
        return codeclib::writetiffile(
            name, static_cast<std::int16_t>(TIFFCompressionTag(tiffCompression)), depth,
            tiffAppend ? 1 : 0, image.Handle, image.Palette, context, 0, 0);
    default:
        return 0;
    }
}

using Transform = Status (*)(std::int16_t, image::SharedBitmap*, image::SharedPalette*,
                             std::int32_t);

Status transformImage(Transform transform, TCrImage& image, int bitsPerPixel)
{
    image::SharedBitmap handle = image.Handle;
    image::SharedPalette palette = image.Palette;
    const Status status = transform(static_cast<std::int16_t>(bitsPerPixel), &handle, &palette, 0);
    if (status == codeclib::Success) {
        image.Handle = std::move(handle);
        image.Palette = std::move(palette);
    }
    return status;
}

TCrImage imageOf(const TBitmap& bitmap) { return {bitmap.Handle(), bitmap.Palette()}; }

void adopt(TBitmap& bitmap, const TCrImage& image)
{
    bitmap.SetHandle(image.Handle);
    bitmap.SetPalette(image.Palette);
}

// Runs a transform of the handles on the bitmap's image; the bitmap adopts the result on success.
std::int16_t transformBitmap(std::int16_t (*transform)(TCrImage&, int), TBitmap& bitmap,
                             int bitsPerPixel)
{
    TCrImage image = imageOf(bitmap);
    const std::int16_t status = transform(image, bitsPerPixel);
    if (status == codeclib::Success)
        adopt(bitmap, image);
    return status;
}

// The parts of the file information that reading needs: ifUnknown and 0 on failure.
struct FileFacts {
    TCrImageFormat format = ifUnknown;
    int bitsPerPixel = 0;
};

FileFacts factsOf(const QString& fileName)
{
    FileFacts facts;
    QString name;
    QString detail;
    if (!GetImageFileInfo(fileName, facts.format, name, detail, facts.bitsPerPixel))
        facts.bitsPerPixel = 0;
    return facts;
}

}  // namespace

ECrException::ECrException(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ECrException::Message() const { return QString::fromStdString(what()); }

TCrImageFormat FormatOfExtension(const QString& extension)
{
    const QByteArray lower = extension.toLower().toUtf8();
    for (int code = ifBMP; code < ifUnknown; ++code) {
        if (lower == Formats[code].extension)
            return static_cast<TCrImageFormat>(code);
    }
    return ifUnknown;
}

QString FormatExtension(TCrImageFormat format)
{
    return QString::fromLatin1(rowOf(format).extension);
}

QString FormatFilter(TCrImageFormat format) { return QString::fromLatin1(rowOf(format).filter); }

int DepthOfChoice(TCrDepthChoice choice)
{
    static constexpr std::array<int, dcAutomatic> Depths{1, 0, 4, 8, 24};
    return choice < Depths.size() ? Depths[choice] : 0;
}

int AutoDepth(TCrImageFormat format, int sourceBitsPerPixel)
{
    const int s = sourceBitsPerPixel;
    if (s == 0)
        return 0;
    switch (format) {
    case ifBMP:
    case ifPCX:
    case ifTIFF:
        return s > 8 ? 24 : s > 4 ? 8 : s > 1 ? 4 : s;
    case ifGIF:
        return s > 4 ? 8 : 4;
    case ifJPEG:
        return s == 1 ? 1 : 24;
    case ifPNG:
        return s > 8 ? 24 : s > 4 ? 8 : 4;
    default:
        return s;
    }
}

int ScreenDepthOfRaw(int rawDepth) { return rawDepth == 16 || rawDepth > 24 ? 24 : rawDepth; }

int ScreenDepth()
{
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? ScreenDepthOfRaw(screen->depth()) : 24;
}

int BitmapDepth(const image::SharedBitmap& bitmap) { return image::bitmapDepth(bitmap); }

bool GetImageFileInfo(const QString& fileName, TCrImageFormat& format, QString& formatName,
                      QString& detailText, int& bitsPerPixel)
{
    QString errorText;
    return GetImageFileInfo(fileName, format, formatName, detailText, bitsPerPixel, errorText);
}

bool GetImageFileInfo(const QString& fileName, TCrImageFormat& format, QString& formatName,
                      QString& detailText, int& bitsPerPixel, QString& errorText)
{
    format = ifUnknown;
    std::array<char, InfoBufferSize> name{};
    std::array<char, InfoBufferSize> detail{};
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t bits = 0;
    std::int16_t images = 0;
    std::int16_t reserved = 0;
    const Status status = codeclib::fileinfo(fileName.toUtf8().constData(), name.data(), &width,
                                             &height, &bits, &images, &reserved, detail.data(), 0);
    errorText = CodecErrorText(status);
    if (status != codeclib::Success)
        return false;
    formatName = textOfBuffer(name);
    detailText = textOfBuffer(detail);
    format = formatOfInfoName(name.data());
    bitsPerPixel = bits;
    return true;
}

TCrImageFormat FileFormat(const QString& fileName) { return factsOf(fileName).format; }

int FileDepth(const QString& fileName) { return factsOf(fileName).bitsPerPixel; }

bool ReadImage(const QString& fileName, TCrImage& target, bool dither, int sizeSelector,
               void* context, QString& errorText)
{
    return ReadImageForScreen(fileName, ScreenDepth(), target, dither, sizeSelector, context,
                              errorText);
}

bool ReadImageForScreen(const QString& fileName, int screenDepth, TCrImage& target, bool dither,
                        int sizeSelector, void* context, QString& errorText)
{
    const int depth = std::min(screenDepth, FileDepth(fileName));
    const TCrImageFormat format = FileFormat(fileName);
    image::SharedBitmap handle;
    image::SharedPalette palette;
    const Status status = callReader(
        format, fileName.toUtf8().constData(), static_cast<std::int16_t>(depth), dither ? 1 : 0,
        static_cast<std::int16_t>(sizeSelector), &handle, &palette, context);
    errorText = CodecErrorText(status);
    if (status != codeclib::Success)
        return false;
    target.Handle = std::move(handle);
    target.Palette = std::move(palette);
    return true;
}

bool WriteImage(const TCrImage& bitmap, const QString& fileName, TCrImageFormat format,
                TCrDepthChoice depthChoice, int sourceBitsPerPixel, TCrJPEGQuality jpegQuality,
                TCrJPEGSmooth jpegSmooth, bool pngInterlaced, TCrTIFFCompression tiffCompression,
                bool tiffAppend, void* context, QString& errorText)
{
    const int depth = depthChoice == dcAutomatic ? AutoDepth(format, sourceBitsPerPixel)
                                                 : DepthOfChoice(depthChoice);
    const QByteArray name = fileName.toUtf8();
    const WriterCall call{name.constData(), static_cast<std::int16_t>(depth), bitmap, context};
    const Status status = callWriter(format, call, jpegQuality, jpegSmooth, pngInterlaced,
                                     tiffCompression, tiffAppend);
    errorText = CodecErrorText(status);
    return status == codeclib::Success;
}

int TIFFCompressionTag(TCrTIFFCompression compression)
{
    static constexpr std::array<int, coPackBits + 1> Tags{1, 2, 3, 4, 5, 32773};
    // A value outside the enumeration gives no valid tag, so the writer refuses it.
    return compression < Tags.size() ? Tags[compression] : 0;
}

std::int16_t RotateBitmap90(TCrImage& bitmap, int bitsPerPixel)
{
    return transformImage(codeclib::RotateDdb90, bitmap, bitsPerPixel);
}

std::int16_t RotateBitmap180(TCrImage& bitmap, int bitsPerPixel)
{
    return transformImage(codeclib::RotateDdb180, bitmap, bitsPerPixel);
}

std::int16_t FlipBitmap(TCrImage& bitmap, int bitsPerPixel)
{
    return transformImage(codeclib::FlipDdb, bitmap, bitsPerPixel);
}

bool ReadImage(const QString& fileName, TBitmap& target, bool dither, int sizeSelector,
               void* context, QString& errorText)
{
    TCrImage image = imageOf(target);
    if (!ReadImage(fileName, image, dither, sizeSelector, context, errorText))
        return false;
    adopt(target, image);
    return true;
}

bool WriteImage(const TBitmap& bitmap, const QString& fileName, TCrImageFormat format,
                TCrDepthChoice depthChoice, int sourceBitsPerPixel, TCrJPEGQuality jpegQuality,
                TCrJPEGSmooth jpegSmooth, bool pngInterlaced, TCrTIFFCompression tiffCompression,
                bool tiffAppend, void* context, QString& errorText)
{
    return WriteImage(imageOf(bitmap), fileName, format, depthChoice, sourceBitsPerPixel,
                      jpegQuality, jpegSmooth, pngInterlaced, tiffCompression, tiffAppend, context,
                      errorText);
}

std::int16_t RotateBitmap90(TBitmap& bitmap, int bitsPerPixel)
{
    return transformBitmap(RotateBitmap90, bitmap, bitsPerPixel);
}

std::int16_t RotateBitmap180(TBitmap& bitmap, int bitsPerPixel)
{
    return transformBitmap(RotateBitmap180, bitmap, bitsPerPixel);
}

std::int16_t FlipBitmap(TBitmap& bitmap, int bitsPerPixel)
{
    return transformBitmap(FlipBitmap, bitmap, bitsPerPixel);
}

QString CodecErrorText(std::int16_t status)
{
    return CodecErrorTextFrom(
        status, status == codeclib::Success ? nullptr : codeclib::codecerrortext(status));
}

QString CodecErrorTextFrom(std::int16_t status, const char* libraryText)
{
    if (status == codeclib::Success)
        return {};
    if (libraryText == nullptr)
        return QStringLiteral("Reading bad image");
    return QString::fromUtf8(libraryText).left(MaxErrorTextLength);
}
