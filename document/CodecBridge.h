#pragma once
// The bridge to the codec library: the program's table of image formats, the colour-depth
// choices, the depth a file is read at, and the error texts of the library's statuses. Nothing
// else in the program calls codeclib/.
//
// The bridge never raises; its callers raise ECrException with the error text it returns.

#include <cstdint>
#include <stdexcept>

#include <QString>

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

// What the bridge reads into, writes from and transforms: a bitmap handle and its palette.
// A successful read or transform replaces both, handle first.
struct TCrImage {
    image::SharedBitmap Handle;
    image::SharedPalette Palette;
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

// One call of the library's file information. On failure only format is set (to ifUnknown).
bool GetImageFileInfo(const QString& fileName, TCrImageFormat& format, QString& formatName,
                      QString& detailText, int& bitsPerPixel);
// The same, and on failure errorText receives the codec's text for the library's status.
bool GetImageFileInfo(const QString& fileName, TCrImageFormat& format, QString& formatName,
                      QString& detailText, int& bitsPerPixel, QString& errorText);
TCrImageFormat FileFormat(const QString& fileName);
int FileDepth(const QString& fileName);

// Reads a file of codes 0-8, chosen by content, at the smaller of the screen's and the file's
// depth. On success target adopts the new handle and palette; on failure it stays as it was and
// errorText receives the codec's text.
bool ReadImage(const QString& fileName, TCrImage& target, bool dither, int sizeSelector,
               void* context, QString& errorText);
// The same read for a display of screenDepth bits (as ScreenDepth reports it), for callers that
// have no screen or stand for another one.
bool ReadImageForScreen(const QString& fileName, int screenDepth, TCrImage& target, bool dither,
                        int sizeSelector, void* context, QString& errorText);

// Writes codes 0-5 at AutoDepth (choice dcAutomatic) or DepthOfChoice of the choice.
bool WriteImage(const TCrImage& bitmap, const QString& fileName, TCrImageFormat format,
                TCrDepthChoice depthChoice, int sourceBitsPerPixel, TCrJPEGQuality jpegQuality,
                TCrJPEGSmooth jpegSmooth, bool pngInterlaced, TCrTIFFCompression tiffCompression,
                bool tiffAppend, void* context, QString& errorText);

// The TIFF 6.0 compression tag of a compression choice (coPackBits gives 32773).
int TIFFCompressionTag(TCrTIFFCompression compression);

// Transform in place; on status 1 the image adopts the new handle, then the new palette.
std::int16_t RotateBitmap90(TCrImage& bitmap, int bitsPerPixel);
std::int16_t RotateBitmap180(TCrImage& bitmap, int bitsPerPixel);
std::int16_t FlipBitmap(TCrImage& bitmap, int bitsPerPixel);

// The same operations on the platform's bitmap object, which adopts the new handle, then the new
// palette, exactly when the operation on its handles succeeds.
bool ReadImage(const QString& fileName, TBitmap& target, bool dither, int sizeSelector,
               void* context, QString& errorText);
bool WriteImage(const TBitmap& bitmap, const QString& fileName, TCrImageFormat format,
                TCrDepthChoice depthChoice, int sourceBitsPerPixel, TCrJPEGQuality jpegQuality,
                TCrJPEGSmooth jpegSmooth, bool pngInterlaced, TCrTIFFCompression tiffCompression,
                bool tiffAppend, void* context, QString& errorText);
std::int16_t RotateBitmap90(TBitmap& bitmap, int bitsPerPixel);
std::int16_t RotateBitmap180(TBitmap& bitmap, int bitsPerPixel);
std::int16_t FlipBitmap(TBitmap& bitmap, int bitsPerPixel);

// "" for status 1; the library's text for the status cut to 99 characters; "Reading bad image"
// when the library keeps none.
QString CodecErrorText(std::int16_t status);
// CodecErrorText with the library's text for the status (or nullptr) given.
QString CodecErrorTextFrom(std::int16_t status, const char* libraryText);
