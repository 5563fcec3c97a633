#pragma once
// The bridge to the codec library: the program's table of image formats, the colour-depth
// choices, the depth a file is read at, and the error texts of the library's errors. Nothing
// else in the program calls codeclib/.
//
// The bridge works on a file's bytes, as a load maps them once: the same bytes serve recognition,
// the file information and decoding. The entry points that take a file name map the file once
// themselves. The bridge never raises; its callers raise ECrException with the error text it
// returns.

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <span>
#include <stdexcept>

#include "image/Bitmap.h"

class TBitmap;

// Image format code; indexes the extension, filter and file-information name tables.
enum TCrImageFormat : std::uint8_t {
    ifBMP,
    ifGIF,
    ifJPEG,
    ifPNG,
    ifPCX,
    ifTIFF,
    ifTGA,
    ifEPS,
    ifPCD,
    ifICO,
    ifWMF,
    ifEMF,
    ifCUR,
    ifANI,
    ifUnknown,
};

// Colour-depth choice of the conversion dialog; DepthOfChoice turns it into bits per pixel.
enum TCrDepthChoice : std::uint8_t {
    dcBlackWhite,  // 1 bit; grayscale for JPEG
    dcNone,        // 0 bits, never offered
    dc16Colors,    // 4 bits
    dc256Colors,   // 8 bits
    dcTrueColor,   // 24 bits
    dcAutomatic,   // AutoDepth of the target format and the source depth
};

enum TCrTIFFCompression : std::uint8_t {
    coNone,
    coCCITT,
    coFaxCCITT3,
    coFaxCCITT4,
    coLZW,
    coPackBits,
};

using TCrJPEGQuality = int;  // 0..100
using TCrJPEGSmooth = int;   // 0..100

// A codec failure inside the image layer; carries only its message.
class ECrException : public std::runtime_error {
public:
    explicit ECrException(const QString& message);
    QString Message() const;
};

// The extension is lower-cased and compared with the extensions of codes 0-13; else ifUnknown.
TCrImageFormat FormatOfExtension(const QString& extension);
QString FormatExtension(TCrImageFormat format);
// "Description (*.ext)|*.ext", the form save dialogs take.
QString FormatFilter(TCrImageFormat format);

int DepthOfChoice(TCrDepthChoice choice);
int AutoDepth(TCrImageFormat format, int sourceBitsPerPixel);

// The depth the program treats a display of rawDepth bits as: 16 and above 24 give 24.
int ScreenDepthOfRaw(int rawDepth);
// The primary screen's depth through ScreenDepthOfRaw; 24 when there is no screen.
int ScreenDepth();
int BitmapDepth(const image::SharedBitmap& bitmap);

// The file information of a file's bytes, found by content. On failure only format is set (to
// ifUnknown).
bool GetImageFileInfo(std::span<const std::uint8_t> bytes, TCrImageFormat& format,
                      QString& formatName, QString& detailText, int& bitsPerPixel);
// The same, and errorText receives the codec's text on failure and is emptied on success.
bool GetImageFileInfo(std::span<const std::uint8_t> bytes, TCrImageFormat& format,
                      QString& formatName, QString& detailText, int& bitsPerPixel,
                      QString& errorText);
// The same two for a file, mapped once; a file that cannot be opened gives its reason as the
// error text.
bool GetImageFileInfo(const QString& fileName, TCrImageFormat& format, QString& formatName,
                      QString& detailText, int& bitsPerPixel);
bool GetImageFileInfo(const QString& fileName, TCrImageFormat& format, QString& formatName,
                      QString& detailText, int& bitsPerPixel, QString& errorText);
// The format code (ifUnknown on failure) and the bits per pixel (0 on failure) of the file
// information.
TCrImageFormat FileFormat(std::span<const std::uint8_t> bytes);
TCrImageFormat FileFormat(const QString& fileName);
int FileDepth(std::span<const std::uint8_t> bytes);
int FileDepth(const QString& fileName);

// Reads the picture of a file's bytes (codes 0-8, chosen by content) at the smaller of the
// screen's and the file's depth: recognition, file information and decoding all from these bytes.
// On success the target adopts the new picture, then its colour table as its palette (none for
// 24 bits); on failure it stays as it was and errorText receives the codec's text.
bool ReadImage(std::span<const std::uint8_t> bytes, TBitmap& target, bool dither,
               QString& errorText);
// The same read for a display of screenDepth bits (as ScreenDepth reports it), for callers that
// have no screen or stand for another one.
bool ReadImageForScreen(std::span<const std::uint8_t> bytes, int screenDepth, TBitmap& target,
                        bool dither, QString& errorText);
// The same read, with a JPEG decoded through the codec's DCT scaling only as large as it must be
// to show it fitted into the box fitInto: the target then holds the reduced pixels and a copy
// of the bytes to make the full ones from, and reports the file's size. An empty box, or any
// other format, reads at full size.
bool ReadImageToFit(std::span<const std::uint8_t> bytes, int screenDepth, const QSize& fitInto,
                    TBitmap& target, bool dither, QString& errorText);
// The same for a file, mapped once. A file that cannot be opened has no file information and
// fails as one of unknown content does (CodecErrorText(0)); one that changes while it is read
// fails with "The file changed while it was read".
bool ReadImage(const QString& fileName, TBitmap& target, bool dither, QString& errorText);
bool ReadImageForScreen(const QString& fileName, int screenDepth, TBitmap& target, bool dither,
                        QString& errorText);

// Encodes the bitmap in one of codes 0-5 at AutoDepth (choice dcAutomatic) or DepthOfChoice of
// the choice, into the bytes of a file. With tiffAppend, existingFile holds the file the picture
// is added to as one more page (empty: the file does not exist yet, and a new one is made).
bool EncodeImage(const TBitmap& bitmap, TCrImageFormat format, TCrDepthChoice depthChoice,
                 int sourceBitsPerPixel, TCrJPEGQuality jpegQuality, TCrJPEGSmooth jpegSmooth,
                 bool pngInterlaced, TCrTIFFCompression tiffCompression, bool tiffAppend,
                 std::span<const std::uint8_t> existingFile, QByteArray& encoded,
                 QString& errorText);
// EncodeImage into fileName, which gets the whole new file or keeps what it held: the bytes go to
// a temporary file beside it that replaces it only when complete. TIFF append maps the old file
// once.
bool WriteImage(const TBitmap& bitmap, const QString& fileName, TCrImageFormat format,
                TCrDepthChoice depthChoice, int sourceBitsPerPixel, TCrJPEGQuality jpegQuality,
                TCrJPEGSmooth jpegSmooth, bool pngInterlaced, TCrTIFFCompression tiffCompression,
                bool tiffAppend, QString& errorText);

// The TIFF 6.0 compression tag of a compression choice (coPackBits gives 32773).
int TIFFCompressionTag(TCrTIFFCompression compression);

// Transform in place; on success the bitmap adopts the new picture, then its palette. The bits
// per pixel must be the bitmap's own. False (the bitmap as it was) on failure.
bool RotateBitmap90(TBitmap& bitmap, int bitsPerPixel);
bool RotateBitmap180(TBitmap& bitmap, int bitsPerPixel);
bool FlipBitmap(TBitmap& bitmap, int bitsPerPixel);

// Status 1 is success; any other is one of the codec library's error numbers or none.
constexpr int CodecSuccess = 1;
// "" for status 1; the library's text for the status cut to 99 characters; "Reading bad image"
// when the library keeps none.
QString CodecErrorText(int status);
// CodecErrorText with the library's text for the status (or nullptr) given.
QString CodecErrorTextFrom(int status, const char* libraryText);
