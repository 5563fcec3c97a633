#pragma once
// The ways a sample reaches its file. Formats the program writes go through the codec bridge, as
// the program's own conversion would write them; the formats it only reads come from
// GraphicsMagick (TGA, EPS, PCD), giflib (animated GIF) and Qt's icon writer (ICO, and CUR and
// ANI built around its output). Every writer raises std::runtime_error with the reason when it
// fails and leaves no half-written file behind.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

#include "document/CodecBridge.h"

namespace samples {

struct BridgeOptions {
    TCrDepthChoice Depth = dcTrueColor;
    bool PNGInterlaced = false;
    TCrTIFFCompression TIFFCompression = coLZW;
    TCrJPEGQuality JPEGQuality = 85;
};

// One of the six formats the bridge writes (ifBMP to ifTIFF).
void writeWithBridge(const QImage& image, const QString& path, TCrImageFormat format,
                     const BridgeOptions& options);
// GraphicsMagick's coder of that name: "TGA", "EPS" or "PCD".
void writeWithMagick(const QImage& image, const QString& path, const char* coder);
// A looping GIF89a animation: the frames share a 256-colour table, each shows delay hundredths
// of a second.
void writeAnimatedGif(const std::vector<QImage>& frames, int delay, const QString& path);

// The file images of the icon formats.
QByteArray iconBytes(const QImage& image);
QByteArray cursorBytes(const QImage& image, QPoint hotSpot);
// A RIFF "ACON" animated cursor of the frames, each shown jiffies sixtieths of a second.
QByteArray animatedCursorBytes(const std::vector<QImage>& frames, QPoint hotSpot, int jiffies);

// Writes the bytes whole or not at all.
void saveBytes(const QString& path, const QByteArray& bytes);

}  // namespace samples
