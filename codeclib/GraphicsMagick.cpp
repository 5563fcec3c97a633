#include "codeclib/GraphicsMagick.h"

#include <magick/api.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "codeclib/FormatCodec.h"

namespace codeclib::magick {

namespace {

// The pixel limit stops a picture beyond image::MaxPixels before the coder allocates its pixels;
// the memory limit bounds what one decode may hold (8 bytes per pixel at 16-bit quanta). No
// disk-backed pixel cache: a picture that does not fit in memory is refused, never spilled to /tmp.
constexpr magick_int64_t MemoryLimit = 4LL << 30;

void silentHandler(const ExceptionType, const char*, const char*) {}

void setUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The program owns its signals: GraphicsMagick must not install handlers of its own.
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        DestroyExceptionInfo(&exception);
        SetErrorHandler(silentHandler);
        SetWarningHandler(silentHandler);
        SetMagickResourceLimit(PixelsResource, image::MaxPixels);
        SetMagickResourceLimit(WidthResource, 1 << 20);
        SetMagickResourceLimit(HeightResource, 1 << 20);
        SetMagickResourceLimit(MemoryResource, MemoryLimit);
        SetMagickResourceLimit(MapResource, MemoryLimit);
        SetMagickResourceLimit(DiskResource, 0);
        SetMagickResourceLimit(ThreadsResource, 1);
    });
}

struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
struct ImageDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

class Exception {
public:
    Exception() { GetExceptionInfo(&info_); }
    ~Exception() { DestroyExceptionInfo(&info_); }
    Exception(const Exception&) = delete;
    Exception& operator=(const Exception&) = delete;
    ExceptionInfo* get() { return &info_; }

    [[noreturn]] void raise() const
    {
        fail(info_.severity == ResourceLimitError ? ErrorCode::TooLarge : ErrorCode::BadData);
    }
    bool isError() const { return info_.severity >= ErrorException; }

private:
    ExceptionInfo info_;
};

// "FORMAT:" as the file name makes the named coder the only one GraphicsMagick will try.
ImageInfoPtr infoFor(const char* format)
{
    setUp();
    ImageInfoPtr info(CloneImageInfo(nullptr));
    if (!info)
        fail(ErrorCode::NoMemory);
    std::snprintf(info->filename, sizeof info->filename, "%s:", format);
    std::snprintf(info->magick, sizeof info->magick, "%s", format);
    info->affirm = MagickTrue;
    return info;
}

image::SharedBitmap rgbCopy(const Image& image, Exception& exception)
{
    const int width = static_cast<int>(image.columns);
    const int height = static_cast<int>(image.rows);
    auto bitmap = std::make_shared<image::Bitmap>(width, height, 24);
    for (int y = 0; y < height; ++y) {
        const PixelPacket* pixels =
            AcquireImagePixels(&image, 0, y, image.columns, 1, exception.get());
        if (!pixels)
            exception.raise();
        image::Rgb* line = bitmap->rgbLine(y);
        for (int x = 0; x < width; ++x)
            line[x] =
                image::rgb(ScaleQuantumToChar(pixels[x].red), ScaleQuantumToChar(pixels[x].green),
                           ScaleQuantumToChar(pixels[x].blue));
    }
    return bitmap;
}

ImagePtr load(ByteView bytes, const char* format, bool pingOnly, Exception& exception)
{
    if (bytes.empty())
        fail(ErrorCode::BadData);
    ImageInfoPtr info = infoFor(format);
    ImagePtr image(pingOnly ? PingBlob(info.get(), bytes.data(), bytes.size(), exception.get())
                            : BlobToImage(info.get(), bytes.data(), bytes.size(), exception.get()));
    // A coder that stops early with an error may still hand back a partial picture: refuse it.
    if (!image || exception.isError())
        exception.raise();
    if (image->columns < 1 || image->rows < 1)
        fail(ErrorCode::BadData);
    checkSize(static_cast<std::int64_t>(image->columns), static_cast<std::int64_t>(image->rows));
    return image;
}

}  // namespace

image::SharedBitmap decode(ByteView bytes, const char* format)
{
    Exception exception;
    ImagePtr image = load(bytes, format, false, exception);
    return rgbCopy(*image, exception);
}

Dimensions ping(ByteView bytes, const char* format)
{
    Exception exception;
    ImagePtr image = load(bytes, format, true, exception);
    return {static_cast<int>(image->columns), static_cast<int>(image->rows)};
}

}  // namespace codeclib::magick
