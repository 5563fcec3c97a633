#pragma once
// Picture files of every kind the codec-backed panel loads, written by the tests into a folder.

#include <QColor>
#include <QDir>
#include <QString>

namespace crtest {

// A picture, left half red and right half blue, through Qt's writer for format.
void writeQtImage(const QString& path, int width, int height, const char* format);
// A JPEG at quality 90 with detail at every scale (gradients and waves), through Qt's writer:
// reduced and full decodes of it differ, and so do its parts.
void writeDetailedJpeg(const QString& path, int width, int height);
// A three-frame 8 x 4 GIF: red, green, blue.
void writeThreeFrameGif(const QString& path);
// A 32 x 32 icon: left half red, right half hidden; with 16 x 16 and PNG 48 x 48 images beside it.
void writeIcon(const QString& path, qint64 padToSize = 0);
// 96 x 48 WMF filled with red.
void writeWmf(const QString& path);
// A 1-bit 32 x 32 cursor: left half black, top right hidden, bottom right inverting; hot spot (3,
// 4).
QByteArray monochromeCursorBytes();
void writeCursor(const QString& path);
// An animated cursor of two frames, 32 x 32 green and 24 x 24 blue, shown in the order 1, 0.
void writeAnimatedCursor(const QString& path);

}  // namespace crtest
