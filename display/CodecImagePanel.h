#pragma once
// The image panel the windows place: the animated GIF panel plus loading any supported file
// (GIF, icons, metafiles and cursors through the picture layer, everything else through the codec
// bridge) and saving the shown picture through the codec bridge.

#include <QSize>
#include <QString>

#include <algorithm>

#include "display/GifImagePanel.h"
#include "document/CodecBridge.h"
#include "document/ImageFileInfo.h"

class TCrImagePanel : public TgImagePanel {
    Q_OBJECT

public:
    using TgImagePanel::TgImagePanel;

    // The writer options; quality and smoothing are kept within 0..100.
    bool Dither() const { return FDither; }
    void SetDither(bool value) { FDither = value; }
    TCrJPEGQuality JPEGQuality() const { return FJPEGQuality; }
    void SetJPEGQuality(TCrJPEGQuality value) { FJPEGQuality = std::clamp(value, 0, 100); }
    TCrJPEGSmooth JPEGSmooth() const { return FJPEGSmooth; }
    void SetJPEGSmooth(TCrJPEGSmooth value) { FJPEGSmooth = std::clamp(value, 0, 100); }
    bool PNGInterlaced() const { return FPNGInterlaced; }
    void SetPNGInterlaced(bool value) { FPNGInterlaced = value; }
    TCrTIFFCompression TIFFCompression() const { return FTIFFCompression; }
    void SetTIFFCompression(TCrTIFFCompression value) { FTIFFCompression = value; }
    bool TIFFAppend() const { return FTIFFAppend; }
    void SetTIFFAppend(bool value) { FTIFFAppend = value; }

    // Loads by extension and fills info; throws ECrException, ECurException or EInvalidGraphic
    // (all std::exception) on failure, leaving info IsEmpty with FileName set.
    void LoadFromFile(const QString& fileName, TImageFileInfo& info);
    // Writes the shown picture (an icon or metafile as shown, a GIF's own current frame, a bitmap
    // as it is), stretched to width x height when both are non-zero. Nothing happens for an empty
    // picture. Throws ECrException with the codec's text when the writer fails.
    // Stretching needs both sides above 0; otherwise the picture keeps its own size.
    void SaveToFile(const TImageFileInfo& info, const QString& fileName, TCrImageFormat format,
                    TCrDepthChoice depthChoice, int width, int height);

private:
    void ReadCodecImage(const QString& fileName);
    std::unique_ptr<TBitmap> RenderedSource() const;

    bool FDither = true;
    TCrJPEGQuality FJPEGQuality = 80;
    TCrJPEGSmooth FJPEGSmooth = 0;
    bool FPNGInterlaced = false;
    TCrTIFFCompression FTIFFCompression = coLZW;
    bool FTIFFAppend = false;
};

// The guarded load both windows use: false for an empty name or a missing file (picture and info
// untouched) and for any failure of the load; the hourglass shows for files above 30000 bytes.
// Never raises.
bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info);
// The same; after a failed load errorText receives the reason ("File not found" for a refused
// name).
bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info,
                   QString& errorText);

// The size a conversion writes a width x height picture at for a percentage of its size: each
// side times percent / 100, rounded with halves to the even neighbour. (0, 0), the picture's own
// size, when the percentage is 100 or more, when the sides would not change, or when one of them
// rounds to 0.
QSize ConversionSize(int width, int height, int percent);
