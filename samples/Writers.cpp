/*
 * Encodes images held in memory as sample files. writeWithBridge passes a converted copy to
 * WriteImage together with the path, while writeWithMagick and writeAnimatedGif build the complete
 * file in memory first and then hand it to saveBytes. The icon functions build on one another:
 * animatedCursorBytes wraps the output of cursorBytes, which patches the output of iconBytes, and
 * they return the bytes instead of saving them. Failures leave as std::runtime_error, through Fail
 * wherever a path is known. Library objects sit in owners that release them when such an exception
 * passes.
 */
#include "samples/Writers.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

#include <gif_lib.h>
#include <magick/api.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "document/Bitmap.h"

namespace samples {

namespace {

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString());
}

// Converting to RGB32 first gives every source format the same four-byte pixels. Rows are copied
// one at a time, so the two row strides need not agree.
image::SharedBitmap bitmapOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto bitmap = std::make_shared<image::Bitmap>(rgb.width(), rgb.height(), 24);
    // Both keep one 0xffRRGGBB word per pixel.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(bitmap->rgbLine(y), rgb.constScanLine(y),
                    static_cast<std::size_t>(rgb.width()) * sizeof(image::Rgb));
    return bitmap;
}

// --- GraphicsMagick -------------------------------------------------------------------------

void setUpMagick()
{
    // A function-local static runs its initialiser once, on the first call. The comma expression
    // supplies the value, because InitializeMagick returns nothing.
    static const bool initialised = (InitializeMagick(nullptr), true);
    (void)initialised;
}

// Ties an ExceptionInfo to a scope: it must be initialised before a library call may write to it
// and destroyed afterwards. Copying is deleted because two destructors would release the same
// contents.
struct MagickException {
    MagickException() { GetExceptionInfo(&info); }
    ~MagickException() { DestroyExceptionInfo(&info); }
    MagickException(const MagickException&) = delete;
    MagickException& operator=(const MagickException&) = delete;
    QString Reason() const
    {
        // The reason can be null even though a call failed, so a general text stands in for it.
        return QString::fromLocal8Bit(info.reason ? info.reason : "GraphicsMagick failed");
    }
    ExceptionInfo info;
};

struct ImageDeleter {
    void operator()(Image* image) const { DestroyImage(image); }
};
struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
struct BlobDeleter {
    // The blob was allocated by GraphicsMagick and has to go back through its own release
    // function, not through delete.
    void operator()(void* blob) const { MagickFree(blob); }
};

// --- giflib -----------------------------------------------------------------------------------

int appendToBuffer(GifFileType* gif, const GifByteType* bytes, int length)
{
    // UserData is the pointer given to EGifOpen, here the byte array of writeAnimatedGif.
    // Returning the full length tells giflib that everything was taken; a smaller count would be a
    // write error.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// Closes the GIF only when an exception unwinds writeAnimatedGif, since the normal path releases
// the pointer and closes it itself. The error code is dropped because a failure is already on its
// way.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// The shared table of the animation: a 6 x 6 x 6 colour cube and 40 further greys.
QList<QRgb> animationColours()
{
    // Six levels in steps of 51 run from 0 to 255, and a cube colour has the index 36r + 6g + b.
    QList<QRgb> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours.append(qRgb(r * 51, g * 51, b * 51));
    // The greys run from 6 (i = 1) to 248 (i = 40); black and white are in the cube already. 216 +
    // 40 fills the table to exactly 256.
    for (int i = 1; i <= 40; ++i)
        colours.append(qRgb(i * 255 / 41, i * 255 / 41, i * 255 / 41));
    return colours;
}

void putLoopExtension(GifFileType* gif)
{
    static const GifByteType Netscape[] = "NETSCAPE2.0";
    static const GifByteType Forever[] = {1, 0, 0};  // sub-block 1: loop count 0 = for ever
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, Netscape) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 3, Forever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR)
        throw std::runtime_error(GifErrorString(gif->Error));
}

// The frame must be Indexed8 in the shared colours: each scan line goes out as one index byte per
// pixel, and the null colour map refers to the global table. The control block comes first because
// it applies to the image that follows it.
void putFrame(GifFileType* gif, const QImage& frame, int delay)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, frame.width(), frame.height(), false, nullptr) == GIF_ERROR)
        throw std::runtime_error(GifErrorString(gif->Error));
    for (int y = 0; y < frame.height(); ++y) {
        // EGifPutLine takes a non-const pointer, hence the cast; constScanLine avoids detaching
        // the shared image.
        auto* line = const_cast<GifPixelType*>(frame.constScanLine(y));
        if (EGifPutLine(gif, line, frame.width()) == GIF_ERROR)
            throw std::runtime_error(GifErrorString(gif->Error));
    }
}

// --- icons ------------------------------------------------------------------------------------

constexpr int IconTypeOffset = 2;
// The file header takes 6 bytes, so the first directory entry covers bytes 6 to 21 and its hot
// spot lies at 10 (x) and 12 (y).
constexpr int FirstEntryOffset = 6;
constexpr int EntrySize = 16;
constexpr int EntryHotSpotOffset = 4;  // planes and bit count in an icon, the hot spot in a cursor
constexpr quint16 CursorType = 2;

void putLE16(QByteArray& bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void appendLE32(QByteArray& bytes, quint32 value)
{
    char word[4];
    qToLittleEndian(value, word);
    bytes.append(word, 4);
}

// A RIFF chunk: its four-character name, its size, its data and a pad byte to an even size.
QByteArray chunk(const char* name, const QByteArray& data)
{
    QByteArray chunk(name, 4);
    // The size field counts the data alone, without the 8 header bytes or the pad: 5 bytes of data
    // store 5 but make a chunk of 4 + 4 + 5 + 1 = 14 bytes.
    appendLE32(chunk, static_cast<quint32>(data.size()));
    chunk.append(data);
    if (data.size() % 2)
        chunk.append('\0');
    return chunk;
}

}  // namespace

void writeWithBridge(const QImage& image, const QString& path, TCrImageFormat format,
                     const BridgeOptions& options)
{
    TBitmap bitmap;
    bitmap.SetHandle(bitmapOf(image));
    QString errorText;
    if (!WriteImage(bitmap, path, format, options.Depth, 24, options.JPEGQuality, 0,
                    options.PNGInterlaced, options.TIFFCompression, false, errorText))
        Fail(path, errorText);
}

void writeWithMagick(const QImage& image, const QString& path, const char* coder)
{
    setUpMagick();
    // With four bytes per pixel the rows Qt allocates need no padding, so the pixels form the one
    // unbroken block that ConstituteImage reads.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    MagickException exception;
    // Qt keeps an RGB32 pixel as the bytes B, G, R and an unused 0xff on little-endian machines.
    std::unique_ptr<Image, ImageDeleter> picture(ConstituteImage(
        static_cast<unsigned long>(rgb.width()), static_cast<unsigned long>(rgb.height()),
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "BGRP" : "PRGB", CharPixel, rgb.constBits(),
        &exception.info));
    if (!picture)
        Fail(path, exception.Reason());
    picture->matte = MagickFalse;
    std::unique_ptr<ImageInfo, ImageInfoDeleter> info(CloneImageInfo(nullptr));
    // ImageToBlob gets no file name to tell the format from, so the coder is named in both the
    // info and the picture.
    std::strncpy(info->magick, coder, MaxTextExtent - 1);
    std::strncpy(picture->magick, coder, MaxTextExtent - 1);
    size_t length = 0;
    std::unique_ptr<void, BlobDeleter> blob(
        ImageToBlob(info.get(), picture.get(), &length, &exception.info));
    if (!blob || length == 0)
        Fail(path, exception.Reason());
    saveBytes(path,
              QByteArray(static_cast<const char*>(blob.get()), static_cast<qsizetype>(length)));
}

void writeAnimatedGif(const std::vector<QImage>& frames, int delay, const QString& path)
{
    if (frames.empty())
        Fail(path, QStringLiteral("no frames"));
    const QList<QRgb> colours = animationColours();
    std::vector<GifColorType> entries;
    for (const QRgb colour : colours)
        entries.push_back({static_cast<GifByteType>(qRed(colour)),
                           static_cast<GifByteType>(qGreen(colour)),
                           static_cast<GifByteType>(qBlue(colour))});

    // Declared before the GIF handle and so destroyed after it: closing on an error path still
    // appends to this buffer.
    QByteArray bytes;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, appendToBuffer, &error));
    if (!gif)
        Fail(path, QString::fromLatin1(GifErrorString(error)));
    // GifMakeMapObject accepts only a power of two as the count, which the 256 entries meet.
    // EGifPutScreenDesc makes its own copy, so this map is freed here.
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
        GifMakeMapObject(static_cast<int>(entries.size()), entries.data()), &GifFreeMapObject);
    const QSize size = frames.front().size();
    // The extensions need GIF89a, and the version must be chosen before the screen descriptor,
    // which writes the file signature.
    EGifSetGifVersion(gif.get(), true);
    // The helpers throw giflib's bare message; the handler adds the path to it.
    try {
        if (EGifPutScreenDesc(gif.get(), size.width(), size.height(), 8, 0, map.get()) == GIF_ERROR)
            throw std::runtime_error(GifErrorString(gif->Error));
        putLoopExtension(gif.get());
        // Every frame is stretched to the size of the first one, so that it fills the screen
        // declared above.
        for (const QImage& frame : frames)
            putFrame(gif.get(),
                     frame.scaled(size).convertToFormat(QImage::Format_Indexed8, colours,
                                                        Qt::DiffuseDither),
                     delay);
    } catch (const std::runtime_error& failure) {
        Fail(path, QString::fromLatin1(failure.what()));
    }
    // Closing writes the trailer into the buffer.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR)
        Fail(path, QString::fromLatin1(GifErrorString(error)));
    saveBytes(path, bytes);
}

QByteArray iconBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image))
        throw std::runtime_error("icon: " + writer.errorString().toStdString());
    return bytes;
}

QByteArray cursorBytes(const QImage& image, QPoint hotSpot)
{
    // A cursor file is an icon file of type 2 whose directory entry holds the hot spot.
    QByteArray bytes = iconBytes(image);
    // The patches below overwrite bytes in place, so the header and one whole entry, 22 bytes,
    // must exist.
    if (bytes.size() < FirstEntryOffset + EntrySize)
        throw std::runtime_error("cursor: the icon writer gave no directory entry");
    putLE16(bytes, IconTypeOffset, CursorType);
    putLE16(bytes, FirstEntryOffset + EntryHotSpotOffset, static_cast<quint16>(hotSpot.x()));
    putLE16(bytes, FirstEntryOffset + EntryHotSpotOffset + 2, static_cast<quint16>(hotSpot.y()));
    return bytes;
}

QByteArray animatedCursorBytes(const std::vector<QImage>& frames, QPoint hotSpot, int jiffies)
{
    constexpr quint32 HeaderSize = 36;
    constexpr quint32 FramesAreIcons = 1;
    const auto count = static_cast<quint32>(frames.size());
    QByteArray header;
    // Nine 32-bit fields make up the 36 bytes that the first of them states. The count appears
    // twice, as frames and as steps, and the four zeros are the bitmap fields that icon frames
    // leave unused.
    for (const quint32 field :
         {HeaderSize, count, count, 0u, 0u, 0u, 0u, static_cast<quint32>(jiffies), FramesAreIcons})
        appendLE32(header, field);

    // The list type is part of the chunk's data, so the LIST size includes these four bytes. The
    // same holds for ACON below.
    QByteArray list("fram", 4);
    for (const QImage& frame : frames)
        list.append(chunk("icon", cursorBytes(frame, hotSpot)));

    QByteArray form("ACON", 4);
    form.append(chunk("anih", header));
    form.append(chunk("LIST", list));
    return chunk("RIFF", form);
}

void saveBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file that replaces the target only in commit(). The
    // conditions run in order, so a failed open or a short write never reaches the commit, and the
    // target stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Fail(path, file.errorString());
}

}  // namespace samples
