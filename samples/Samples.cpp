#include "samples/Samples.h"

#include <QDir>
#include <QPainter>

#include "samples/Metafiles.h"
#include "samples/Scenes.h"
#include "samples/Writers.h"

namespace samples {

namespace {

constexpr QSize PictureSize(640, 480);
constexpr QSize SmallSize(320, 240);
constexpr QSize IconSize(32, 32);
constexpr QSize AnimationSize(240, 160);
constexpr int AnimationFrames = 24;
constexpr int AnimationDelay = 6;  // hundredths of a second
constexpr int CursorFrames = 8;
constexpr int CursorJiffies = 6;  // sixtieths of a second
constexpr QPoint CursorHotSpot(2, 2);

// An arrow pointer turned by turn eighths of a full circle around its tip.
QImage ArrowCursor(int turn = 0)
{
    QImage image(IconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(CursorHotSpot);
    painter.rotate(turn * 45.0);
    const QPointF arrow[] = {{0, 0}, {0, 22}, {6, 16}, {10, 26}, {14, 24}, {10, 15}, {18, 15}};
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow, 7);
    return image;
}

QImage ProgramIcon()
{
    QImage image(IconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(QRect(QPoint(0, 0), IconSize), Shapes(IconSize * 4));
    return image;
}

std::vector<QImage> AnimationFrameList()
{
    std::vector<QImage> frames;
    for (int i = 0; i < AnimationFrames; ++i)
        frames.push_back(BouncingBall(AnimationSize, i, AnimationFrames));
    return frames;
}

std::vector<QImage> SpinningCursorFrames()
{
    std::vector<QImage> frames;
    for (int i = 0; i < CursorFrames; ++i)
        frames.push_back(ArrowCursor(i));
    return frames;
}

Sample Bridge(const QString& name, std::function<QImage()> draw, TCrImageFormat format,
              TBridgeOptions options)
{
    return {name, [=](const QString& path) { WriteWithBridge(draw(), path, format, options); }};
}

Sample Magick(const QString& name, std::function<QImage()> draw, const char* coder)
{
    return {name, [=](const QString& path) { WriteWithMagick(draw(), path, coder); }};
}

Sample Bytes(const QString& name, std::function<QByteArray()> make)
{
    return {name, [=](const QString& path) { SaveBytes(path, make()); }};
}

}  // namespace

std::vector<Sample> Catalogue(QSize photoSize)
{
    const auto landscape = [] { return Landscape(PictureSize); };
    const auto wheel = [] { return ColourWheel(PictureSize); };
    const auto shapes = [] { return Shapes(PictureSize); };
    const auto bars = [](const QString& label) {
        return [=] { return ColourBars(PictureSize, label); };
    };
    const auto lineArt = [](const QString& label) {
        return [=] { return LineArt(PictureSize, label); };
    };
    const QString photoName =
        QStringLiteral("photo-%1x%2.jpg").arg(photoSize.width()).arg(photoSize.height());

    return {
        Bridge("bmp-1bit.bmp", lineArt("BMP, 1 bit"), ifBMP, {.Depth = dcBlackWhite}),
        Bridge("bmp-4bit.bmp", bars("BMP, 16 colours"), ifBMP, {.Depth = dc16Colors}),
        Bridge("bmp-8bit.bmp", wheel, ifBMP, {.Depth = dc256Colors}),
        Bridge("bmp-24bit.bmp", landscape, ifBMP, {.Depth = dcTrueColor}),
        Bridge("gif-still.gif", shapes, ifGIF, {.Depth = dc256Colors}),
        {"gif-animated.gif",
         [](const QString& path) { WriteAnimatedGif(AnimationFrameList(), AnimationDelay, path); }},
        Bridge("jpeg-colour.jpg", shapes, ifJPEG, {.Depth = dcTrueColor}),
        Bridge("jpeg-grey.jpg", landscape, ifJPEG, {.Depth = dcBlackWhite}),
        Bridge(photoName, [=] { return Landscape(photoSize); }, ifJPEG,
               {.Depth = dcTrueColor, .JPEGQuality = 90}),
        Bridge("png-24bit.png", wheel, ifPNG, {.Depth = dcTrueColor}),
        Bridge("png-8bit.png", shapes, ifPNG, {.Depth = dc256Colors}),
        Bridge("png-interlaced.png", landscape, ifPNG,
               {.Depth = dcTrueColor, .PNGInterlaced = true}),
        Bridge("pcx-8bit.pcx", bars("PCX, 256 colours"), ifPCX, {.Depth = dc256Colors}),
        Bridge("pcx-24bit.pcx", landscape, ifPCX, {.Depth = dcTrueColor}),
        Bridge("tiff-lzw.tif", landscape, ifTIFF, {.Depth = dcTrueColor, .TIFFCompression = coLZW}),
        Bridge("tiff-packbits.tif", bars("TIFF, PackBits"), ifTIFF,
               {.Depth = dc256Colors, .TIFFCompression = coPackBits}),
        Bridge("tiff-fax.tif", lineArt("TIFF, CCITT fax"), ifTIFF,
               {.Depth = dcBlackWhite, .TIFFCompression = coFaxCCITT4}),
        Magick("targa.tga", wheel, "TGA"),
        Magick(
            "postscript.eps", [] { return Shapes(SmallSize); }, "EPS"),
        Magick("photocd.pcd", landscape, "PCD"),
        {"metafile.emf", WriteEnhancedMetafile},
        {"metafile.wmf", WriteWindowsMetafile},
        Bytes("icon.ico", [] { return IconBytes(ProgramIcon()); }),
        Bytes("cursor.cur", [] { return CursorBytes(ArrowCursor(), CursorHotSpot); }),
        Bytes("cursor-animated.ani",
              [] {
                  return AnimatedCursorBytes(SpinningCursorFrames(), CursorHotSpot, CursorJiffies);
              }),
    };
}

void WriteSamples(const QString& folder, QSize photoSize,
                  const std::function<void(const QString& fileName)>& written)
{
    const QDir target(folder);
    for (const Sample& sample : Catalogue(photoSize)) {
        sample.Write(target.filePath(sample.FileName));
        written(sample.FileName);
    }
}

}  // namespace samples
