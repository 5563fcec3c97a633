#include "codeclib/GraphicsMagick.h"

#include <dlfcn.h>
#include <magick/api.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "codeclib/FormatCodec.h"

namespace codeclib::magick {

namespace {

// The pixel limit stops a picture beyond image::MaxPixels before the coder allocates its pixels;
// the memory limit bounds what one decode may hold (8 bytes per pixel at 16-bit quanta). No
// disk-backed pixel cache: a picture that does not fit in memory is refused, never spilled to /tmp.
constexpr magick_int64_t MemoryLimit = 4LL << 30;

void silentHandler(const ExceptionType, const char*, const char*) {}

// The library is opened on first use rather than linked: it brings some forty libraries of its
// own (its coders' HEIF, AV1, JPEG XL, WMF, X11, ...), whose loading every start of the program
// would pay for a format that few pictures are in.
struct Api {
    decltype(&::GetExceptionInfo) getExceptionInfo = nullptr;
    decltype(&::DestroyExceptionInfo) destroyExceptionInfo = nullptr;
    decltype(&::InitializeMagickEx) initializeMagickEx = nullptr;
    decltype(&::SetErrorHandler) setErrorHandler = nullptr;
    decltype(&::SetWarningHandler) setWarningHandler = nullptr;
    decltype(&::SetMagickResourceLimit) setMagickResourceLimit = nullptr;
    decltype(&::CloneImageInfo) cloneImageInfo = nullptr;
    decltype(&::DestroyImageInfo) destroyImageInfo = nullptr;
    decltype(&::DestroyImageList) destroyImageList = nullptr;
    decltype(&::PingBlob) pingBlob = nullptr;
    decltype(&::BlobToImage) blobToImage = nullptr;
    decltype(&::AcquireImagePixels) acquireImagePixels = nullptr;
};

template <typename Function>
bool bind(void* library, const char* name, Function*& function)
{
    function = reinterpret_cast<Function*>(dlsym(library, name));
    return function != nullptr;
}

// The library's functions, or nullptr when it cannot be opened. It stays open for the process.
const Api* openLibrary()
{
    void* library = dlopen(TESSELLA_GRAPHICSMAGICK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static Api api;
    const bool complete =
        bind(library, "GetExceptionInfo", api.getExceptionInfo) &&
        bind(library, "DestroyExceptionInfo", api.destroyExceptionInfo) &&
        bind(library, "InitializeMagickEx", api.initializeMagickEx) &&
        bind(library, "SetErrorHandler", api.setErrorHandler) &&
        bind(library, "SetWarningHandler", api.setWarningHandler) &&
        bind(library, "SetMagickResourceLimit", api.setMagickResourceLimit) &&
        bind(library, "CloneImageInfo", api.cloneImageInfo) &&
        bind(library, "DestroyImageInfo", api.destroyImageInfo) &&
        bind(library, "DestroyImageList", api.destroyImageList) &&
        bind(library, "PingBlob", api.pingBlob) && bind(library, "BlobToImage", api.blobToImage) &&
        bind(library, "AcquireImagePixels", api.acquireImagePixels);
    return complete ? &api : nullptr;
}

void setUp(const Api& api)
{
    // The program owns its signals: GraphicsMagick must not install handlers of its own.
    ExceptionInfo exception;
    api.getExceptionInfo(&exception);
    api.initializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
    api.destroyExceptionInfo(&exception);
    api.setErrorHandler(silentHandler);
    api.setWarningHandler(silentHandler);
    api.setMagickResourceLimit(PixelsResource, image::MaxPixels);
    api.setMagickResourceLimit(WidthResource, 1 << 20);
    api.setMagickResourceLimit(HeightResource, 1 << 20);
    api.setMagickResourceLimit(MemoryResource, MemoryLimit);
    api.setMagickResourceLimit(MapResource, MemoryLimit);
    api.setMagickResourceLimit(DiskResource, 0);
    api.setMagickResourceLimit(ThreadsResource, 1);
}

// The library opened and set up once. Throws Failure (ErrorCode::External) when it is missing.
const Api& magick()
{
    static const Api* const api = [] {
        const Api* opened = openLibrary();
        if (opened)
            setUp(*opened);
        return opened;
    }();
    if (!api)
        fail(ErrorCode::External);
    return *api;
}

struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { magick().destroyImageInfo(info); }
};
struct ImageDeleter {
    void operator()(Image* image) const { magick().destroyImageList(image); }
};
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

class Exception {
public:
    Exception() { magick().getExceptionInfo(&info_); }
    ~Exception() { magick().destroyExceptionInfo(&info_); }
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
    ImageInfoPtr info(magick().cloneImageInfo(nullptr));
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
            magick().acquireImagePixels(&image, 0, y, image.columns, 1, exception.get());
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
    const Api& api = magick();
    ImagePtr image(pingOnly
                       ? api.pingBlob(info.get(), bytes.data(), bytes.size(), exception.get())
                       : api.blobToImage(info.get(), bytes.data(), bytes.size(), exception.get()));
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
