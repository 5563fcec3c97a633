#pragma once
// The image panel the windows place: the animated GIF panel with the reader and writer options
// the codec bridge takes, loading a file into the document it shows and saving what it shows.
// Loading and saving are the document's; the panel supplies what depends on how it shows the
// picture: its colour (cursors, icons and metafiles are drawn on it) and a metafile's laid-out
// size.

#include <QString>

class QScreen;

#include <algorithm>

#include "display/GifImagePanel.h"
#include "document/CodecBridge.h"
#include "document/Document.h"
#include "document/ImageFileInfo.h"
#include "document/ImageLoader.h"

class TCrImagePanel : public TgImagePanel {
    Q_OBJECT

public:
    explicit TCrImagePanel(QWidget* parent = nullptr);

    // The reader and writer options; quality and smoothing are kept within 0..100.
    bool Dither() const { return FDither; }
    void SetDither(bool value) { FDither = value; }
    TCrJPEGQuality JPEGQuality() const { return FWriterOptions.JPEGQuality; }
    void SetJPEGQuality(TCrJPEGQuality value) { FWriterOptions.JPEGQuality = clampPercent(value); }
    TCrJPEGSmooth JPEGSmooth() const { return FWriterOptions.JPEGSmooth; }
    void SetJPEGSmooth(TCrJPEGSmooth value) { FWriterOptions.JPEGSmooth = clampPercent(value); }
    bool PNGInterlaced() const { return FWriterOptions.PNGInterlaced; }
    void SetPNGInterlaced(bool value) { FWriterOptions.PNGInterlaced = value; }
    TCrTIFFCompression TIFFCompression() const { return FWriterOptions.TIFFCompression; }
    void SetTIFFCompression(TCrTIFFCompression value) { FWriterOptions.TIFFCompression = value; }
    bool TIFFAppend() const { return FWriterOptions.TIFFAppend; }
    void SetTIFFAppend(bool value) { FWriterOptions.TIFFAppend = value; }

    // How this panel has its document read a file: with its Dither, for the screen's depth, a
    // cursor drawn on its colour, a JPEG decoded only as large as its view fitted into the
    // panel's window needs (viewBox), its full pixels made when a view or command needs them.
    document::LoadOptions loadOptions() const;
    // The same for a panel with dither and paintColor whose views fit into fitInto (in device
    // pixels; empty: full size): also for the start-up's read of the picture named on the
    // command line, made before the window's panel exists.
    static document::LoadOptions loadOptionsFor(bool dither, const QColor& paintColor,
                                                const QSize& fitInto);
    // The largest box the panel fits a picture into, in device pixels: its window, which holds
    // the panel, or the whole screen while the window is maximized or full screen (its size may
    // still be the normal one before it shows).
    QSize viewBox() const;
    // The same box for a window of windowSize on screen, over the whole screen when wholeScreen
    // says so; empty (full size) without a screen.
    static QSize viewBoxOf(const QSize& windowSize, bool wholeScreen, const QScreen* screen);

    // The windows' loads, read off the user-interface thread; named "ImageLoader".
    document::ImageLoader& Loader() const { return *FLoader; }
    // Starts the guarded load of fileName into the shown document with this panel's options;
    // the loader's finished follows (see document::ImageLoader::start).
    void StartLoadImageFile(const QString& fileName);

    // Writes the shown picture (an icon or metafile as shown, a GIF's own current frame, a bitmap
    // as it is), stretched to width x height when both are above 0; info gives the source's bits
    // per pixel. Nothing happens for an empty picture. Throws ECrException with the codec's text
    // when the writer fails.
    void SaveToFile(const TImageFileInfo& info, const QString& fileName, TCrImageFormat format,
                    TCrDepthChoice depthChoice, int width, int height) const;

private:
    static int clampPercent(int value) { return std::clamp(value, 0, 100); }

    bool FDither = true;
    document::ImageLoader* FLoader;
    document::WriterOptions FWriterOptions;
};

// The guarded load both windows use, into the document the panel shows: false for an empty name
// or a missing file (picture and info untouched) and for any failure of the load; the hourglass
// shows for files above 30000 bytes. Never raises. Unless the name was refused, info receives
// the document's file information.
bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info);
// The same; after a failed load errorText receives the reason ("File not found" for a refused
// name).
bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info,
                   QString& errorText);
