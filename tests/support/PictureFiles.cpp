/*
 * Generates small picture files with fixed content, so tests can expect known colours at known
 * places. Qt's own writer makes the plain images and the JPEG, and a failed save there throws. The
 * other formats are laid out in memory by the neighbouring writers and then written out as bytes.
 */
#include "tests/support/PictureFiles.h"

#include <QImage>

#include <cmath>
#include <stdexcept>

#include "tests/support/GifWriter.h"
#include "tests/support/IconWriter.h"
#include "tests/support/MetafileWriter.h"

namespace crtest {

void writeQtImage(const QString& path, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    // An odd width gives blue the extra column: 5 pixels are 2 red and 3 blue.
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    if (!image.save(path, format, 100))
        throw std::runtime_error("cannot write test image");
}

void writeDetailedJpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // wave stays between -1 and 1, so blue stays between 1 and 255. Red and green rise
            // from 0 at the left and top to just below 255.
            const double wave = std::sin(x / 7.0) * std::cos(y / 11.0);
            line[x] = qRgb(x * 255 / width, y * 255 / height, int(128 + 127 * wave));
        }
    }
    if (!image.save(path, "JPEG", 90))
        throw std::runtime_error("cannot write test image");
}

void writeThreeFrameGif(const QString& path)
{
    const QRect screen(0, 0, 8, 4);
    GifLayout layout{
        8, 4,    {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)},
        3, true, {}};
    for (std::uint8_t index : {0, 1, 2}) {
        GifFrameLayout frame = solidFrame(screen, index);
        frame.disposal = 1;
        frame.delay = 10;
        layout.frames.push_back(frame);
    }
    writeGifFile(path, layout);
}

void writeIcon(const QString& path, qint64 padToSize)
{
    QImage standard = filledImage(32, 32, qRgba(255, 0, 0, 255));
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            standard.setPixel(x, y, qRgba(0, 0, 0, 0));
    QByteArray bytes = iconFileBytes({{filledImage(16, 16, qRgba(0, 255, 0, 255)), 8, {}},
                                      {standard, 24, {}},
                                      {filledImage(48, 48, qRgba(0, 0, 255, 255)), 0, {}}});
    // The zeros follow the complete icon data, so they enlarge the file and leave its images
    // alone. A size at or below the natural one, such as the default 0, adds nothing.
    if (padToSize > bytes.size())
        bytes.append(QByteArray(padToSize - bytes.size(), '\0'));
    writeFile(path, bytes);
}

void writeWmf(const QString& path)
{
    // WMF objects are selected by the slot they were created in, so the brush is 0 and the pen 1;
    // creating them in another order would swap the two. The pen is red too, so that the outline
    // matches the fill.
    writeFile(path, mftest::WmfWriter()
                        .setWindowOrg(0, 0)
                        .setWindowExt(96, 48)
                        .createBrush(QColor(255, 0, 0))
                        .select(0)
                        .createPen(QColor(255, 0, 0), 1)
                        .select(1)
                        .rectangle(0, 0, 96, 48)
                        .finish(QRect(0, 0, 96, 48), 96));
}

QByteArray monochromeCursorBytes()
{
    QImage image = filledImage(32, 32, qRgba(0, 0, 0, 255));
    // The whole right half has alpha 0, and the colour beneath tells its two parts apart: black
    // for the hidden rows 0 to 15, white for the inverting rows 16 to 31.
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            image.setPixel(x, y, y < 16 ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 0));
    return iconFileBytes({{image, 1, QPoint(3, 4)}}, ikCursor);
}

void writeCursor(const QString& path) { writeFile(path, monochromeCursorBytes()); }

void writeAnimatedCursor(const QString& path)
{
    const QByteArray green =
        iconFileBytes({{filledImage(32, 32, qRgba(0, 255, 0, 255)), 24, {}}}, ikCursor);
    const QByteArray blue =
        iconFileBytes({{filledImage(24, 24, qRgba(0, 0, 255, 255)), 24, {}}}, ikCursor);
    // The order {1, 0} shows blue first although green is stored first.
    writeFile(path, aniFileBytes({green, blue}, {1, 0}));
}

}  // namespace crtest
