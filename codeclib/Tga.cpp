// Truevision TGA. Specified at: Truevision TGA File Format Specification, version 2.0 (1991).
// The pixels come from GraphicsMagick; this file judges the header, which has no magic number:
// only a plausible set of fields claims a file. The optional "TRUEVISION-XFILE" footer of
// version 2 files is not asked: it cannot make an implausible header readable, and most files
// lack it. The registry asks this codec last.

#include "codeclib/ByteReader.h"
#include "codeclib/FormatCodec.h"
#include "codeclib/GraphicsMagick.h"

namespace codeclib {

namespace {

constexpr std::size_t HeaderSize = 18;

struct TgaHeader {
    int idLength = 0;
    int mapType = 0;
    int imageType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int width = 0;
    int height = 0;
    int pixelBits = 0;
    int descriptor = 0;

    bool colourMapped() const { return imageType == 1 || imageType == 9; }
    bool gray() const { return imageType == 3 || imageType == 11; }
    bool runLength() const { return imageType >= 9; }
};

TgaHeader headerOf(const ByteReader& bytes)
{
    TgaHeader h;
    h.idLength = bytes.u8(0);
    h.mapType = bytes.u8(1);
    h.imageType = bytes.u8(2);
    h.mapFirst = bytes.u16le(3);
    h.mapLength = bytes.u16le(5);
    h.mapEntryBits = bytes.u8(7);
    h.width = bytes.u16le(12);
    h.height = bytes.u16le(14);
    h.pixelBits = bytes.u8(16);
    h.descriptor = bytes.u8(17);
    return h;
}

bool validPixelBits(const TgaHeader& h)
{
    if (h.colourMapped())
        return h.pixelBits == 8;
    if (h.gray())
        return h.pixelBits == 8 || h.pixelBits == 16;
    return h.pixelBits == 15 || h.pixelBits == 16 || h.pixelBits == 24 || h.pixelBits == 32;
}

bool validColourMap(const TgaHeader& h)
{
    if (!h.colourMapped())
        return h.mapType == 0 || h.mapType == 1;
    const bool entryBits = h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 ||
                           h.mapEntryBits == 32;
    return h.mapType == 1 && entryBits && h.mapLength >= 1 && h.mapFirst + h.mapLength <= 256;
}

bool plausible(const TgaHeader& h, std::size_t fileSize)
{
    const bool knownType = h.imageType == 1 || h.imageType == 2 || h.imageType == 3 ||
                           h.imageType == 9 || h.imageType == 10 || h.imageType == 11;
    // Bits 6 and 7 of the descriptor (interleaving) must be zero in version 2 files.
    if (!knownType || h.width < 1 || h.height < 1 || (h.descriptor & 0xc0) != 0 ||
        !validPixelBits(h) || !validColourMap(h))
        return false;
    // The file must at least hold the colour map and every pixel: raw, or in packets of at most
    // 128 pixels, each a count byte and one pixel.
    const std::size_t mapBytes =
        h.mapType == 1 ? static_cast<std::size_t>(h.mapLength) * ((h.mapEntryBits + 7) / 8) : 0;
    const std::size_t pixels = static_cast<std::size_t>(h.width) * h.height;
    const std::size_t bytesPerPixel = (h.pixelBits + 7) / 8;
    const std::size_t pixelBytes =
        h.runLength() ? (pixels + 127) / 128 * (1 + bytesPerPixel) : pixels * bytesPerPixel;
    return HeaderSize + h.idLength + mapBytes + pixelBytes <= fileSize;
}

bool recogniseTga(ByteView bytes)
{
    const ByteReader in(bytes);
    if (!in.has(0, HeaderSize))
        return false;
    return plausible(headerOf(in), bytes.size());
}

int depthOf(const TgaHeader& h)
{
    if (h.colourMapped())
        return h.mapLength <= 2 ? 1 : h.mapLength <= 16 ? 4 : 8;
    return h.gray() ? 8 : 24;
}

TgaHeader checkedHeader(ByteView bytes)
{
    const ByteReader in(bytes);
    const TgaHeader h = headerOf(in);
    if (h.width < 1 || h.height < 1)
        fail(ErrorCode::BadData);
    checkSize(h.width, h.height);
    if (!plausible(h, bytes.size()))
        fail(ErrorCode::BadData);
    return h;
}

FileInfo describeTga(ByteView bytes)
{
    const TgaHeader h = checkedHeader(bytes);
    FileInfo info;
    info.bitsPerPixel = depthOf(h);
    info.detail = h.runLength() ? "RLE" : "none";
    info.width = h.width;
    info.height = h.height;
    return info;
}

image::SharedBitmap decodeTga(ByteView bytes, const DecodeRequest&)
{
    const TgaHeader h = checkedHeader(bytes);
    return magick::decode(bytes, "TGA", h.colourMapped() || h.gray() ? 8 : 0, true);
}

}  // namespace

const FormatCodec& tgaCodec()
{
    static const FormatCodec codec{"TGA", recogniseTga, describeTga, decodeTga, nullptr, nullptr};
    return codec;
}

}  // namespace codeclib
