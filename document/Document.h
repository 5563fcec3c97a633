#pragma once
// What a viewer window shows, without widgets: the picture, the facts of the file it came from,
// loading a file into them by its extension, and writing the picture out through the codec
// bridge. Panels show a document; both viewer windows have one, and tessel-tool works on one
// without any window.

#include <QColor>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <stdexcept>

#include "document/CodecBridge.h"
#include "document/ImageFileInfo.h"
#include "document/Picture.h"

namespace document {

// How a load reads a file.
struct LoadOptions {
    // Passed to the codec readers.
    bool Dither = true;
    // The display depth a codec file is read for: it is read at the smaller of this and its own.
    int ScreenDepth = ::ScreenDepth();
    // What a cursor is drawn on: the colour of the panel that shows it.
    QColor CursorColor = Qt::black;
    // The largest box a view shows the picture fitted into: a JPEG is decoded only as large as
    // that fitted view needs, the full pixels made when something needs them (see TBitmap);
    // empty: every picture at full size.
    QSize FitInto;

    bool operator==(const LoadOptions&) const = default;
    // Whether a picture read with these options serves a load asking for asked: the same in all
    // but FitInto, and read fitting a box at least as large on both sides (or at full size).
    bool serves(const LoadOptions& asked) const;
};

// The writer options of a save; their defaults are the image panel's.
struct WriterOptions {
    TCrJPEGQuality JPEGQuality = 80;
    TCrJPEGSmooth JPEGSmooth = 0;
    bool PNGInterlaced = false;
    TCrTIFFCompression TIFFCompression = coLZW;
    bool TIFFAppend = false;
};

// A file read into a picture that nothing shows yet: what a load on a worker hands over.
struct ReadImage {
    std::unique_ptr<TGraphic> graphic;
    TImageFileInfo fileInfo;
};

// A read stopped because a newer load took its place.
class LoadCancelled : public std::runtime_error {
public:
    LoadCancelled() : std::runtime_error("Load cancelled") {}
};

// Reads by extension; raises as Document::LoadFromFile does. Touches no document, so it runs on
// any thread. cancelled, when given, is looked at between the read's steps (mapping, decoding,
// the file facts); a read it stops raises LoadCancelled.
ReadImage ReadImageFile(const QString& fileName, const LoadOptions& options,
                        const std::atomic<bool>* cancelled = nullptr);

class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    TPicture& picture() { return picture_; }
    const TPicture& picture() const { return picture_; }
    // The facts of the file last loaded; IsEmpty after a failed load, with FileName set.
    const TImageFileInfo& fileInfo() const { return fileInfo_; }

    // Loads by extension and fills the file information; throws ECrException, ECurException or
    // EInvalidGraphic (all std::exception) on failure, leaving the information IsEmpty with
    // FileName set. The file is read once: the reader it goes to and its file information get
    // the same bytes.
    void LoadFromFile(const QString& fileName, const LoadOptions& options);
    // The two ends of a load read elsewhere: the file information of a failed load of fileName
    // (IsEmpty, naming the file; the picture untouched), and a read picture taken over with its
    // facts.
    void failedLoad(const QString& fileName);
    void adopt(ReadImage image);
    // Drops a full decode running for the picture (see TBitmap): a newer load is on its way.
    void dropFullDecode();

    // Writes the picture (an icon or metafile as CreatePictureBitmap draws it on color, the
    // metafile at metafileSize; a GIF's own current frame; a bitmap as it is, its full pixels
    // made first when it holds them reduced), stretched to
    // width x height when both are above 0. info gives the source's bits per pixel. Nothing
    // happens for an empty picture. Throws ECrException with the codec's text when the writer
    // fails.
    void SaveToFile(const TImageFileInfo& info, const QString& fileName, TCrImageFormat format,
                    TCrDepthChoice depthChoice, int width, int height, const WriterOptions& options,
                    const QColor& color, const QSize& metafileSize) const;

private:
    TPicture picture_;
    TImageFileInfo fileInfo_;
};

// What a guarded load did.
enum class LoadOutcome {
    Loaded,
    Refused,  // an empty name or no such file: nothing was touched
    Failed,   // the load raised: the file information says IsEmpty, naming the file
};

}  // namespace document

// The guarded load: refuses an empty name or a missing file, leaving picture and file
// information untouched; shows the hourglass while a file above 30000 bytes loads; never raises.
// errorText receives why a load did not succeed ("File not found" for a refused name).
document::LoadOutcome LoadImageFile(document::Document& document, const QString& fileName,
                                    const document::LoadOptions& options, QString& errorText);

// The size a conversion writes a width x height picture at for a percentage of its size: each
// side times percent / 100, rounded with halves to the even neighbour. (0, 0), the picture's own
// size, when the percentage is 100 or more, when the sides would not change, or when one of them
// rounds to 0.
QSize ConversionSize(int width, int height, int percent);
