/*
 * Recognises, reads, encodes and transforms pictures by handing file bytes or a bitmap's pixels to
 * codeclib, and turns its errors into texts. A read first describes the bytes, picks the codec by
 * the name found, decodes into a separate picture and only then lets the target bitmap adopt it
 * with its palette, so a failed decode leaves the target as it was. Reads by file name map the
 * file and check that it did not change before handing out a result. Writing encodes into memory
 * first and replaces the file last. The constant Formats table links the format codes to
 * extensions, codec names and dialog filters.
 */
#include "document/CodecBridge.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "codeclib/Registry.h"
#include "document/Bitmap.h"
#include "document/FileBytes.h"
#include "platform/AtomicFile.h"
#include "platform/FileStatus.h"
#include "platform/MappedFile.h"

namespace {

// One row per format code. The code is the row's index, so the row itself does not store it.
struct FormatRow {
    const char* extension;
    const char* infoName;  // nullptr: the file information never reports it
    const char* filter;
};

// The rows must stand in the order of TCrImageFormat, ending with the "---" row for ifUnknown. The
// array size comes from the enumeration, so a new code without a row still compiles and leaves a
// last row of null pointers.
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

// The status the bridge reports when it calls no codec (a format code it has no codec for).
constexpr int NoCodecStatus = 0;
// Counted in QString's UTF-16 units, since texts are cut after their conversion and not as bytes.
constexpr int MaxErrorTextLength = 99;

// Any value above ifUnknown is clamped to the last row, so a code cast from a stray number gives
// "---" and the all-files filter instead of an access past the table.
const FormatRow& rowOf(TCrImageFormat format)
{
    return Formats[std::min<std::size_t>(format, ifUnknown)];
}

TCrImageFormat formatOfInfoName(std::string_view name)
{
    // The scan stops at ifPCD because the later rows have a null infoName, which must not be
    // compared with a string_view.
    for (int code = ifBMP; code <= ifPCD; ++code) {
        if (name == Formats[code].infoName)
            return static_cast<TCrImageFormat>(code);
    }
    return ifUnknown;
}

// The codec of a format code that the library reads (codes 0-8) or, with `writing`, writes
// (codes 0-5); nullptr for any other code.
const codeclib::Codec* codecOf(TCrImageFormat format, bool writing)
{
    // This relies on the enumeration's order: the writable formats come first (up to ifTIFF), then
    // those that are only read (up to ifPCD). A new code has to be placed with that in mind.
    const TCrImageFormat last = writing ? ifTIFF : ifPCD;
    if (format > last)
        return nullptr;
    // The infoName is never null here, as the rows up to ifPCD all have one. The same names serve
    // to recognise a format and to find its codec.
    return codeclib::codecNamed(Formats[format].infoName);
}

QString textOf(const codeclib::Error& error) { return CodecErrorText(int(error.code)); }

// The file information of the bytes and the codec that gave it.
struct Described {
    // Stays ifUnknown when the description fails, and also when it succeeds with a name the table
    // lacks. In the second case info is set all the same.
    TCrImageFormat format = ifUnknown;
    std::optional<codeclib::FileInfo> info;
    QString errorText;
    // The file information failed on a format it recognised (too large, damaged).
    bool recognised = false;
};

Described describe(std::span<const std::uint8_t> bytes)
{
    Described described;
    const codeclib::Result<codeclib::FileInfo> info = codeclib::describe(bytes);
    if (!info) {
        described.errorText = textOf(info.error());
        // Any error but UnknownFormat means the content was identified and then refused.
        // readPicture uses this to choose between the specific text and the general one.
        described.recognised = info.error().code != codeclib::ErrorCode::UnknownFormat;
        return described;
    }
    described.format = formatOfInfoName(info->name);
    described.info = info.value();
    return described;
}

// A 24-bit picture has no colour table and gives a null palette, which clears the one the target
// had when it is set.
image::SharedPalette paletteOf(const image::Bitmap& bitmap)
{
    if (!bitmap.indexed())
        return nullptr;
    return std::make_shared<image::Palette>(bitmap.colorTable());
}

void adopt(TBitmap& bitmap, image::SharedBitmap picture)
{
    // The palette is built before the picture is moved away, since the pointer is empty
    // afterwards. The picture must not be null.
    image::SharedPalette palette = paletteOf(*picture);
    bitmap.SetHandle(std::move(picture));
    bitmap.SetPalette(std::move(palette));
}

// A picture read from a file's bytes and the size of the file's picture: the picture's own, or
// the file's larger one when the picture was decoded reduced.
struct ReadPicture {
    image::SharedBitmap picture;
    QSize fileSize;
};

QSize sizeOf(const image::Bitmap& picture) { return {picture.width(), picture.height()}; }

// The picture of the bytes at the smaller of the screen's and the file's depth, a JPEG reduced
// to what its view fitted into fitInto needs when that box is not empty; none on failure.
ReadPicture readPicture(std::span<const std::uint8_t> bytes, int screenDepth, bool dither,
                        const QSize& fitInto, QString& errorText)
{
    const Described described = describe(bytes);
    // The 0 for missing information never reaches a decode: without information the format is
    // ifUnknown, so no codec is found and the function returns below.
    const int fileDepth = described.info ? described.info->bitsPerPixel : 0;
    const codeclib::Codec* codec = codecOf(described.format, false);
    if (!codec) {
        // A file of a known format that its file information refused says why (too large,
        // damaged); any other is no image the library reads.
        errorText = described.recognised ? described.errorText : CodecErrorText(NoCodecStatus);
        return {};
    }
    // A 24-bit file on an 8-bit screen is decoded at 8 bits, and an 8-bit file on a 24-bit screen
    // stays at 8.
    const codeclib::DecodeRequest request{std::min(screenDepth, fileDepth), dither};
    // A codec was found, so the format was recognised and info is set.
    const QSize fileSize(described.info->width, described.info->height);
    // A fitted view shrinks the picture to the box, never enlarges it.
    const QSize covering = fitInto.isEmpty()
                               ? QSize()
                               : fileSize.scaled(fitInto, Qt::KeepAspectRatio).boundedTo(fileSize);
    // This is the full-size decode. Besides an empty box it takes very thin pictures: 10000 x 1
    // fitted into 100 x 100 scales to 100 x 0, which counts as empty.
    if (covering.isEmpty()) {
        codeclib::Result<image::SharedBitmap> picture = codec->decode(bytes, request);
        if (!picture) {
            errorText = textOf(picture.error());
            return {};
        }
        errorText.clear();
        const QSize decoded = sizeOf(*picture.value());
        return {std::move(picture).value(), decoded};
    }
    // The covering size is the least the view needs. A 4000 x 3000 file in an 800 x 800 box asks
    // for 800 x 600, while a 400 x 300 file is bounded to its own 400 x 300.
    codeclib::Result<codeclib::ScaledPicture> scaled =
        codeclib::decodeCovering(bytes, request, covering.width(), covering.height());
    if (!scaled) {
        errorText = textOf(scaled.error());
        return {};
    }
    errorText.clear();
    // The decode says whether it reduced the picture; the file information's size is taken for a
    // reduced picture only, so a format whose information and decode disagreed on a size would
    // never pass for reduced.
    const bool reduced = scaled->eighths < 8;
    // The picture is measured before the next line moves it out of the result.
    const QSize shown = reduced ? fileSize : sizeOf(*scaled->picture);
    return {std::move(scaled->picture), shown};
}

bool readPictureFile(const QString& fileName, int screenDepth, TBitmap& target, bool dither,
                     QString& errorText)
{
    const platform::MappedFile file(fileName);
    if (!file.isOpen()) {
        errorText = CodecErrorText(NoCodecStatus);
        return false;
    }
    // The empty box asks for full size, so the file size that comes with the picture adds nothing
    // and is dropped.
    image::SharedBitmap picture =
        readPicture(file.bytes(), screenDepth, dither, QSize(), errorText).picture;
    if (!picture)
        return false;
    // Checked after the decode, because the mapped bytes are read throughout it and a change
    // midway could mix old and new content. It comes before adopt, so the target is untouched on
    // failure.
    if (file.changed()) {
        errorText = platform::MappedFile::changedText();
        return false;
    }
    adopt(target, std::move(picture));
    return true;
}

// Filled by position in EncodeImage and WriteImage. Quality and smoothing are both plain ints, so
// swapping those two fields would compile and exchange their values.
struct Encoding {
    TCrImageFormat format;
    TCrDepthChoice depthChoice;
    int sourceBitsPerPixel;
    TCrJPEGQuality jpegQuality;
    TCrJPEGSmooth jpegSmooth;
    bool pngInterlaced;
    TCrTIFFCompression tiffCompression;
    bool tiffAppend;
};

// Shared by EncodeImage and WriteImage. Failure gives nullopt with errorText set, success gives
// the bytes with errorText emptied. existingFile must stay valid during the call, as the options
// only refer to it.
std::optional<codeclib::EncodedBytes> encode(const TBitmap& bitmap, const Encoding& encoding,
                                             std::span<const std::uint8_t> existingFile,
                                             QString& errorText)
{
    const codeclib::Codec* codec = codecOf(encoding.format, true);
    if (!codec) {
        errorText = CodecErrorText(NoCodecStatus);
        return std::nullopt;
    }
    // Handle makes a reduced bitmap's full pixels first, so the file gets the picture at full size
    // and not the smaller one held for display.
    if (!bitmap.Handle()) {
        errorText = CodecErrorText(int(codeclib::ErrorCode::NoBitmap));
        return std::nullopt;
    }
    codeclib::EncodeOptions options;
    // sourceBitsPerPixel matters for the automatic choice only; an explicit choice ignores it.
    options.bitsPerPixel = encoding.depthChoice == dcAutomatic
                               ? AutoDepth(encoding.format, encoding.sourceBitsPerPixel)
                               : DepthOfChoice(encoding.depthChoice);
    options.jpegQuality = encoding.jpegQuality;
    options.jpegSmoothing = encoding.jpegSmooth;
    options.pngInterlaced = encoding.pngInterlaced;
    options.tiffCompression = TIFFCompressionTag(encoding.tiffCompression);
    // Without tiffAppend the option keeps its default, even if the caller passed an existing file.
    if (encoding.tiffAppend)
        options.tiffAppendTo = existingFile;
    codeclib::Result<codeclib::EncodedBytes> encoded = codec->encode(*bitmap.Handle(), options);
    if (!encoded) {
        errorText = textOf(encoded.error());
        return std::nullopt;
    }
    errorText.clear();
    return std::move(encoded).value();
}

QString cut(const QString& text) { return text.left(MaxErrorTextLength); }

using Transform = codeclib::Result<image::SharedBitmap> (*)(const image::Bitmap&, int);

// The transform makes a new picture and the bitmap adopts it only on success. An empty bitmap
// counts as a failure, and the codec's reason is not passed on.
bool transformWith(Transform transform, TBitmap& bitmap, int bitsPerPixel)
{
    if (!bitmap.Handle())
        return false;
    codeclib::Result<image::SharedBitmap> turned = transform(*bitmap.Handle(), bitsPerPixel);
    if (!turned)
        return false;
    adopt(bitmap, std::move(turned).value());
    return true;
}

}  // namespace

// The message is kept as UTF-8 in the runtime_error, and Message converts it back the same way, so
// text beyond ASCII survives.
ECrException::ECrException(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ECrException::Message() const { return QString::fromStdString(what()); }

TCrImageFormat FormatOfExtension(const QString& extension)
{
    const QByteArray lower = extension.toLower().toUtf8();
    // The extension is matched whole and without a dot: "JPG" gives ifJPEG, but ".jpg" and "jpeg"
    // give ifUnknown.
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
    // Indexed by the choice in enumeration order. dcAutomatic equals the array's size, 5, and so
    // falls to 0; its depth has to come from AutoDepth.
    static constexpr std::array<int, dcAutomatic> Depths{1, 0, 4, 8, 24};
    return choice < Depths.size() ? Depths[choice] : 0;
}

// Mostly rounds the source depth up to the next one used for the format. GIF stops at 8 bits, so
// deeper sources are brought down.
int AutoDepth(TCrImageFormat format, int sourceBitsPerPixel)
{
    const int s = sourceBitsPerPixel;
    // An unknown depth stays 0. Without this test GIF and PNG would turn it into 4 and JPEG into
    // 24.
    if (s == 0)
        return 0;
    switch (format) {
    case ifBMP:
    case ifPCX:
    case ifTIFF:
        // 1 stays 1, 2 to 4 give 4, 5 to 8 give 8, and 16 or 32 give 24.
        return s > 8 ? 24 : s > 4 ? 8 : s > 1 ? 4 : s;
    case ifGIF:
        return s > 4 ? 8 : 4;
    case ifJPEG:
        // Only a 1-bit source keeps its depth; 4 and 8 bits both go to 24.
        return s == 1 ? 1 : 24;
    case ifPNG:
        // Unlike BMP, a 1-bit source is raised to 4.
        return s > 8 ? 24 : s > 4 ? 8 : 4;
    default:
        return s;
    }
}

// Every other value passes unchanged, so 32 becomes 24 but 15 stays 15.
int ScreenDepthOfRaw(int rawDepth) { return rawDepth == 16 || rawDepth > 24 ? 24 : rawDepth; }

int ScreenDepth()
{
    // primaryScreen is asked only when a QGuiApplication exists. A console program, or a call
    // before any application object is made, gets 24.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const QScreen* screen = gui ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? ScreenDepthOfRaw(screen->depth()) : 24;
}

int BitmapDepth(const image::SharedBitmap& bitmap) { return image::bitmapDepth(bitmap); }

bool GetImageFileInfo(std::span<const std::uint8_t> bytes, TCrImageFormat& format,
                      QString& formatName, QString& detailText, int& bitsPerPixel)
{
    QString errorText;
    return GetImageFileInfo(bytes, format, formatName, detailText, bitsPerPixel, errorText);
}

bool GetImageFileInfo(std::span<const std::uint8_t> bytes, TCrImageFormat& format,
                      QString& formatName, QString& detailText, int& bitsPerPixel,
                      QString& errorText)
{
    const Described described = describe(bytes);
    // The format and errorText are written in either case, the other three results only on
    // success.
    format = described.format;
    errorText = described.errorText;
    if (!described.info)
        return false;
    formatName = QString::fromStdString(described.info->name);
    detailText = QString::fromStdString(described.info->detail);
    bitsPerPixel = described.info->bitsPerPixel;
    return true;
}

bool GetImageFileInfo(const QString& fileName, TCrImageFormat& format, QString& formatName,
                      QString& detailText, int& bitsPerPixel)
{
    QString errorText;
    return GetImageFileInfo(fileName, format, formatName, detailText, bitsPerPixel, errorText);
}

bool GetImageFileInfo(const QString& fileName, TCrImageFormat& format, QString& formatName,
                      QString& detailText, int& bitsPerPixel, QString& errorText)
{
    const platform::MappedFile file(fileName);
    if (!file.isOpen()) {
        format = ifUnknown;
        errorText = cut(file.errorString());
        return false;
    }
    // The results go into locals first, so that a file found changed afterwards leaves the
    // caller's name, detail and depth as they were.
    TCrImageFormat found = ifUnknown;
    QString name;
    QString detail;
    int bits = 0;
    if (!GetImageFileInfo(file.bytes(), found, name, detail, bits, errorText) || file.changed()) {
        format = ifUnknown;
        // An empty text here means the description itself succeeded and the changed file is the
        // reason. A codec's text is kept.
        if (errorText.isEmpty())
            errorText = platform::MappedFile::changedText();
        return false;
    }
    format = found;
    formatName = name;
    detailText = detail;
    bitsPerPixel = bits;
    return true;
}

TCrImageFormat FileFormat(std::span<const std::uint8_t> bytes) { return describe(bytes).format; }

TCrImageFormat FileFormat(const QString& fileName)
{
    TCrImageFormat format = ifUnknown;
    QString name;
    QString detail;
    int bits = 0;
    // The returned bool can be ignored, since a failure sets format to ifUnknown.
    GetImageFileInfo(fileName, format, name, detail, bits);
    return format;
}

int FileDepth(std::span<const std::uint8_t> bytes)
{
    const Described described = describe(bytes);
    return described.info ? described.info->bitsPerPixel : 0;
}

int FileDepth(const QString& fileName)
{
    TCrImageFormat format = ifUnknown;
    QString name;
    QString detail;
    int bits = 0;
    return GetImageFileInfo(fileName, format, name, detail, bits) ? bits : 0;
}

bool ReadImage(std::span<const std::uint8_t> bytes, TBitmap& target, bool dither,
               QString& errorText)
{
    return ReadImageForScreen(bytes, ScreenDepth(), target, dither, errorText);
}

bool ReadImageForScreen(std::span<const std::uint8_t> bytes, int screenDepth, TBitmap& target,
                        bool dither, QString& errorText)
{
    return ReadImageToFit(bytes, screenDepth, QSize(), target, dither, errorText);
}

bool ReadImageToFit(std::span<const std::uint8_t> bytes, int screenDepth, const QSize& fitInto,
                    TBitmap& target, bool dither, QString& errorText)
{
    ReadPicture read = readPicture(bytes, screenDepth, dither, fitInto, errorText);
    if (!read.picture)
        return false;
    // Equal sizes mean the full picture is already held, so it is adopted like any other and the
    // bytes are not copied.
    if (sizeOf(*read.picture) == read.fileSize) {
        adopt(target, std::move(read.picture));
        return true;
    }
    auto source = std::make_shared<document::FullPictureSource>();
    // The caller's span may end with its mapping, while the full decode can come much later, so
    // the source needs its own copy.
    source->bytes = document::copiedBytes(bytes);
    // Depth and dithering are stored as used here, so the full decode can repeat the same request.
    source->screenDepth = screenDepth;
    source->dither = dither;
    source->size = read.fileSize;
    // As in adopt, the palette is taken before the picture is moved, and set after the pixels.
    image::SharedPalette palette = paletteOf(*read.picture);
    target.SetReducedHandle(std::move(read.picture), std::move(source));
    target.SetPalette(std::move(palette));
    return true;
}

bool ReadImage(const QString& fileName, TBitmap& target, bool dither, QString& errorText)
{
    return readPictureFile(fileName, ScreenDepth(), target, dither, errorText);
}

bool ReadImageForScreen(const QString& fileName, int screenDepth, TBitmap& target, bool dither,
                        QString& errorText)
{
    return readPictureFile(fileName, screenDepth, target, dither, errorText);
}

bool EncodeImage(const TBitmap& bitmap, TCrImageFormat format, TCrDepthChoice depthChoice,
                 int sourceBitsPerPixel, TCrJPEGQuality jpegQuality, TCrJPEGSmooth jpegSmooth,
                 bool pngInterlaced, TCrTIFFCompression tiffCompression, bool tiffAppend,
                 std::span<const std::uint8_t> existingFile, QByteArray& encoded,
                 QString& errorText)
{
    const Encoding encoding{format,     depthChoice,   sourceBitsPerPixel, jpegQuality,
                            jpegSmooth, pngInterlaced, tiffCompression,    tiffAppend};
    const std::optional<codeclib::EncodedBytes> bytes =
        encode(bitmap, encoding, existingFile, errorText);
    if (!bytes)
        return false;
    // This constructor copies the bytes, which is needed because the encoded buffer ends with this
    // function. On failure the caller's encoded is left alone.
    encoded = QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
    return true;
}

bool WriteImage(const TBitmap& bitmap, const QString& fileName, TCrImageFormat format,
                TCrDepthChoice depthChoice, int sourceBitsPerPixel, TCrJPEGQuality jpegQuality,
                TCrJPEGSmooth jpegSmooth, bool pngInterlaced, TCrTIFFCompression tiffCompression,
                bool tiffAppend, QString& errorText)
{
    const Encoding encoding{format,     depthChoice,   sourceBitsPerPixel, jpegQuality,
                            jpegSmooth, pngInterlaced, tiffCompression,    tiffAppend};
    // A page is appended to what the file holds now; a missing file simply gets its first page.
    std::optional<platform::MappedFile> old;
    // Only a TIFF append to an existing path maps the old file. It stays mapped in old until the
    // function ends, because the encoder reads the earlier pages from it.
    if (tiffAppend && format == ifTIFF && platform::pathExists(fileName)) {
        old.emplace(fileName);
        if (!old->isOpen()) {
            errorText = cut(QStringLiteral("The file cannot be read: %1").arg(old->errorString()));
            return false;
        }
    }
    const std::optional<codeclib::EncodedBytes> bytes =
        encode(bitmap, encoding, old ? old->bytes() : std::span<const std::uint8_t>(), errorText);
    if (!bytes)
        return false;
    // The new file was built from the old content. If that changed meanwhile, replacing it would
    // discard the other change, so the write stops before touching the file.
    if (old && old->changed()) {
        errorText = platform::MappedFile::changedText();
        return false;
    }
    QString reason;
    // fromRawData does not copy: data points into bytes, which must live until the replacement is
    // done.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                                    qsizetype(bytes->size()));
    if (!platform::replaceFileContents(fileName, data, &reason)) {
        errorText = cut(QStringLiteral("The file cannot be written: %1").arg(reason));
        return false;
    }
    return true;
}

int TIFFCompressionTag(TCrTIFFCompression compression)
{
    // Indexed by the choice in enumeration order, so coNone gives 1, coLZW gives 5 and coPackBits
    // gives 32773.
    static constexpr std::array<int, coPackBits + 1> Tags{1, 2, 3, 4, 5, 32773};
    // A value outside the enumeration gives no valid tag, so the writer refuses it.
    return compression < Tags.size() ? Tags[compression] : 0;
}

bool RotateBitmap90(TBitmap& bitmap, int bitsPerPixel)
{
    return transformWith(codeclib::rotate90Clockwise, bitmap, bitsPerPixel);
}

bool RotateBitmap180(TBitmap& bitmap, int bitsPerPixel)
{
    return transformWith(codeclib::rotate180, bitmap, bitsPerPixel);
}

bool FlipBitmap(TBitmap& bitmap, int bitsPerPixel)
{
    return transformWith(codeclib::flipVertical, bitmap, bitsPerPixel);
}

QString CodecErrorText(int status)
{
    // Success is not looked up in the library, as the text for it is empty whatever the library
    // would return.
    return CodecErrorTextFrom(status,
                              status == CodecSuccess ? nullptr : codeclib::errorText(status));
}

QString CodecErrorTextFrom(int status, const char* libraryText)
{
    // The status is tested before the text, so a success with a library text still gives an empty
    // string.
    if (status == CodecSuccess)
        return {};
    if (libraryText == nullptr)
        return QStringLiteral("Reading bad image");
    // Converting before cutting keeps a multi-byte UTF-8 sequence from being split at the limit.
    return QString::fromUtf8(libraryText).left(MaxErrorTextLength);
}
