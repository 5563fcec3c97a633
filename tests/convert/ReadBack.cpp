/*
 * Reads written pictures back as RGB32 and measures their colours, so the tests can judge a file
 * without the code that wrote it. readBack goes by the extension to libtiff or GraphicsMagick and
 * leaves everything else to Qt; each way ends in a null image when reading fails. The C libraries'
 * handles are released by hand, so their readers run to a common end after opening.
 */
#include "tests/convert/ReadBack.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <magick/api.h>
#include <tiffio.h>

#include <vector>

namespace converttest {
namespace {

QImage readTiff(const QString& path)
{
    TIFF* tiff = TIFFOpen(path.toUtf8().constData(), "r");
    if (!tiff)
        return {};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // Widened before multiplying, so the product is not computed in 32 bits.
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    QImage image;
    // Asks for the top row first, as QImage counts rows; libtiff's plain RGBA call starts at the
    // bottom.
    if (TIFFReadRGBAImageOriented(tiff, width, height, pixels.data(), ORIENTATION_TOPLEFT, 0)) {
        image = QImage(int(width), int(height), QImage::Format_RGB32);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                // libtiff packs red into the lowest byte, unlike QRgb, so the channels are taken
                // out with its own macros.
                const std::uint32_t p = pixels[y * width + x];
                image.setPixel(int(x), int(y), qRgb(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)));
            }
    }
    TIFFClose(tiff);
    return image;
}

QImage readWithGraphicsMagick(const QString& path)
{
    // The static runs the set-up once per process, before the first other call into the library.
    // The option keeps GraphicsMagick from installing its own signal handlers.
    static const bool initialised = [] {
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, nullptr);
        return true;
    }();
    (void)initialised;
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    ImageInfo* info = CloneImageInfo(nullptr);
    const QByteArray name = path.toUtf8();
    // The name field is an array of fixed size; qstrncpy cuts a longer path and still terminates
    // it.
    qstrncpy(info->filename, name.constData(), sizeof(info->filename));
    Image* picture = ReadImage(info, &exception);
    QImage image;
    if (picture) {
        const int width = int(picture->columns);
        const int height = int(picture->rows);
        std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
        if (DispatchImage(picture, 0, 0, picture->columns, picture->rows, "RGB", CharPixel,
                          rgb.data(), &exception)) {
            image = QImage(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Three bytes per pixel, row after row: in a picture 32 wide, pixel (1, 2)
                    // starts at (2 * 32 + 1) * 3 = 195.
                    const unsigned char* p = &rgb[(std::size_t(y) * width + x) * 3];
                    image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
                }
        }
        DestroyImage(picture);
    }
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    return image;
}

}  // namespace

QImage readBack(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tif")
        return readTiff(path);
    if (suffix == u"pcx")
        return readWithGraphicsMagick(path);
    QImageReader reader(path);
    // The content decides, so the extension does not steer Qt to a particular reader.
    reader.setDecideFormatFromContent(true);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

int colorCount(const QImage& image)
{
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colors.insert(image.pixel(x, y));
    return int(colors.size());
}

bool isGrey(const QImage& image)
{
    // Stops at the first coloured pixel; a picture without pixels counts as grey.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    return true;
}

}  // namespace converttest
