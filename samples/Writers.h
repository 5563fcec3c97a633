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

struct TBridgeOptions {
    TCrDepthChoice Depth = dcTrueColor;
    bool PNGInterlaced = false;
    TCrTIFFCompression TIFFCompression = coLZW;
    TCrJPEGQuality JPEGQuality = 85;
};

// One of the six formats the bridge writes (ifBMP to ifTIFF).
void WriteWithBridge(const QImage& image, const QString& path, TCrImageFormat format,
                     const TBridgeOptions& options);
// GraphicsMagick's coder of that name: "TGA", "EPS" or "PCD".
void WriteWithMagick(const QImage& image, const QString& path, const char* coder);
// A looping GIF89a animation: the frames share a 256-colour table, each shows delay hundredths
// of a second.
void WriteAnimatedGif(const std::vector<QImage>& frames, int delay, const QString& path);

// The file images of the icon formats.
QByteArray IconBytes(const QImage& image);
QByteArray CursorBytes(const QImage& image, QPoint hotSpot);
// A RIFF "ACON" animated cursor of the frames, each shown jiffies sixtieths of a second.
QByteArray AnimatedCursorBytes(const std::vector<QImage>& frames, QPoint hotSpot, int jiffies);

// Writes the bytes whole or not at all.
void SaveBytes(const QString& path, const QByteArray& bytes);

}  // namespace samples
