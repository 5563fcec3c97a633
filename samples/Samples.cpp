/*
 * Pairs every sample file name with a closure that draws a picture and encodes it, then runs those
 * closures in turn. The helpers differ in the encoder they end in, while the drawing functions
 * come in as parameters, so one scene can serve several formats. Nothing is drawn while the list
 * is built: each closure holds copies of its inputs and does its work when Write is called. An
 * exception from a drawing or an encoder passes straight through to the caller of writeSamples.
 */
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
// At 6 hundredths of a second each, 24 frames make a loop of 1.44 seconds.
constexpr int AnimationFrames = 24;
constexpr int AnimationDelay = 6;  // hundredths of a second
// Tied to the 45 degrees in arrowCursor: 8 frames of 45 degrees make one full turn, so another
// count would make the spin jump where it repeats.
constexpr int CursorFrames = 8;
constexpr int CursorJiffies = 6;  // sixtieths of a second
// Used both to place the arrow's tip and as the hot spot given to the cursor encoders, which keeps
// the click point on the tip.
constexpr QPoint CursorHotSpot(2, 2);

// An arrow pointer turned by turn eighths of a full circle around its tip.
QImage arrowCursor(int turn = 0)
{
    QImage image(IconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving the origin first makes the tip, point (0, 0) of the arrow, the centre of the
    // rotation; it stays at pixel (2, 2) for every turn.
    painter.translate(CursorHotSpot);
    painter.rotate(turn * 45.0);
    const QPointF arrow[] = {{0, 0}, {0, 22}, {6, 16}, {10, 26}, {14, 24}, {10, 15}, {18, 15}};
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow, 7);
    return image;
}

QImage programIcon()
{
    QImage image(IconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The shapes are drawn at 128x128 and shrunk to 32x32. Drawn directly at 32 pixels, the
    // outline would be about a quarter of a pixel wide and the text would hit the minimum font
    // size.
    painter.drawImage(QRect(QPoint(0, 0), IconSize), shapes(IconSize * 4));
    return image;
}

std::vector<QImage> animationFrameList()
{
    std::vector<QImage> frames;
    for (int i = 0; i < AnimationFrames; ++i)
        frames.push_back(bouncingBall(AnimationSize, i, AnimationFrames));
    return frames;
}

std::vector<QImage> spinningCursorFrames()
{
    std::vector<QImage> frames;
    for (int i = 0; i < CursorFrames; ++i)
        frames.push_back(arrowCursor(i));
    return frames;
}

Sample bridge(const QString& name, std::function<QImage()> draw, TCrImageFormat format,
              BridgeOptions options)
{
    // Options left out by a caller keep the defaults of BridgeOptions.
    return {name, [=](const QString& path) { writeWithBridge(draw(), path, format, options); }};
}

Sample magick(const QString& name, std::function<QImage()> draw, const char* coder)
{
    // The closure keeps only the coder pointer, not its text, so the string must outlive the
    // Sample; string literals do.
    return {name, [=](const QString& path) { writeWithMagick(draw(), path, coder); }};
}

Sample bytes(const QString& name, std::function<QByteArray()> make)
{
    // The bytes are complete before saveBytes is entered, so a failure while making them happens
    // before it touches the path.
    return {name, [=](const QString& path) { saveBytes(path, make()); }};
}

}  // namespace

std::vector<Sample> catalogue(QSize photoSize)
{
    const auto landscapePicture = [] { return landscape(PictureSize); };
    const auto wheel = [] { return colourWheel(PictureSize); };
    const auto shapesPicture = [] { return shapes(PictureSize); };
    // Returns a drawing function that owns a copy of the label, since the temporary string passed
    // in is gone by the time the picture is drawn.
    const auto bars = [](const QString& label) {
        return [=] { return colourBars(PictureSize, label); };
    };
    const auto lineArtPicture = [](const QString& label) {
        return [=] { return lineArt(PictureSize, label); };
    };
    // The size is part of the name, so a run with another photo size adds a file beside the
    // earlier photograph instead of replacing it.
    const QString photoName =
        QStringLiteral("photo-%1x%2.jpg").arg(photoSize.width()).arg(photoSize.height());

    // The order here is the order of writing and reporting.
    return {
        bridge("bmp-1bit.bmp", lineArtPicture("BMP, 1 bit"), ifBMP, {.Depth = dcBlackWhite}),
        bridge("bmp-4bit.bmp", bars("BMP, 16 colours"), ifBMP, {.Depth = dc16Colors}),
        bridge("bmp-8bit.bmp", wheel, ifBMP, {.Depth = dc256Colors}),
        bridge("bmp-24bit.bmp", landscapePicture, ifBMP, {.Depth = dcTrueColor}),
        bridge("gif-still.gif", shapesPicture, ifGIF, {.Depth = dc256Colors}),
        {"gif-animated.gif",
         [](const QString& path) { writeAnimatedGif(animationFrameList(), AnimationDelay, path); }},
        bridge("jpeg-colour.jpg", shapesPicture, ifJPEG, {.Depth = dcTrueColor}),
        bridge("jpeg-grey.jpg", landscapePicture, ifJPEG, {.Depth = dcBlackWhite}),
        bridge(photoName, [=] { return landscape(photoSize); }, ifJPEG,
               {.Depth = dcTrueColor, .JPEGQuality = 90}),
        bridge("png-24bit.png", wheel, ifPNG, {.Depth = dcTrueColor}),
        bridge("png-8bit.png", shapesPicture, ifPNG, {.Depth = dc256Colors}),
        bridge("png-interlaced.png", landscapePicture, ifPNG,
               {.Depth = dcTrueColor, .PNGInterlaced = true}),
        bridge("pcx-8bit.pcx", bars("PCX, 256 colours"), ifPCX, {.Depth = dc256Colors}),
        bridge("pcx-24bit.pcx", landscapePicture, ifPCX, {.Depth = dcTrueColor}),
        bridge("tiff-lzw.tif", landscapePicture, ifTIFF,
               {.Depth = dcTrueColor, .TIFFCompression = coLZW}),
        bridge("tiff-packbits.tif", bars("TIFF, PackBits"), ifTIFF,
               {.Depth = dc256Colors, .TIFFCompression = coPackBits}),
        bridge("tiff-fax.tif", lineArtPicture("TIFF, CCITT fax"), ifTIFF,
               {.Depth = dcBlackWhite, .TIFFCompression = coFaxCCITT4}),
        magick("targa.tga", wheel, "TGA"),
        magick(
            "postscript.eps", [] { return shapes(SmallSize); }, "EPS"),
        magick("photocd.pcd", landscapePicture, "PCD"),
        {"metafile.emf", writeEnhancedMetafile},
        {"metafile.wmf", writeWindowsMetafile},
        bytes("icon.ico", [] { return iconBytes(programIcon()); }),
        bytes("cursor.cur", [] { return cursorBytes(arrowCursor(), CursorHotSpot); }),
        bytes("cursor-animated.ani",
              [] {
                  return animatedCursorBytes(spinningCursorFrames(), CursorHotSpot, CursorJiffies);
              }),
    };
}

// Files already written stay in the folder when a later one fails. The callback must not be empty,
// or calling it throws std::bad_function_call after the first file.
void writeSamples(const QString& folder, QSize photoSize,
                  const std::function<void(const QString& fileName)>& written)
{
    const QDir target(folder);
    for (const Sample& sample : catalogue(photoSize)) {
        sample.Write(target.filePath(sample.FileName));
        // Called after Write returns, so a sample that failed is never reported.
        written(sample.FileName);
    }
}

}  // namespace samples
