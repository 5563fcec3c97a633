#pragma once
// Pictures read back by libraries other than our codecs: Qt's readers for BMP, GIF, JPEG and
// PNG, libtiff for TIFF, GraphicsMagick for PCX.

#include <QImage>
#include <QString>

namespace converttest {

// The picture of the file as RGB32; null when the reader refuses it.
QImage readBack(const QString& path);
// How many different colours the picture holds.
int colorCount(const QImage& image);
// Every pixel has red, green and blue alike.
bool isGrey(const QImage& image);

}  // namespace converttest
