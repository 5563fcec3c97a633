#pragma once
// Icon, cursor and animated-cursor files written byte by byte, so the tests control every field.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

// One image of an icon or cursor file. Pixels with alpha below 128 are hidden by the AND mask;
// a hidden pixel keeps its colour in the XOR bits, so a hidden non-black pixel inverts the screen.
struct IconImageLayout {
    QImage Image;           // ARGB32 (not premultiplied)
    int BitsPerPixel = 24;  // 1, 4, 8, 24 or 32 as a BMP image; 0 for a PNG image
    QPoint HotSpot;         // written for cursors
};

enum IconFileKind { ikIcon = 1, ikCursor = 2 };

QByteArray iconFileBytes(const std::vector<IconImageLayout>& images, IconFileKind kind = ikIcon);
// A RIFF "ACON" file with these icon or cursor files as frames, and a "seq " chunk when given.
QByteArray aniFileBytes(const std::vector<QByteArray>& frames,
                        const std::vector<std::uint32_t>& sequence = {}, std::uint32_t flags = 1);

// An image of one colour; alpha 0 pixels are transparent.
QImage filledImage(int width, int height, QRgb color);

void writeFile(const QString& fileName, const QByteArray& bytes);
