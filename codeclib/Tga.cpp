// Truevision TGA. Specified at: Truevision TGA File Format Specification, version 2.0 (1991).
// Our own decoder, as for BMP and PCX: the format is small, and GraphicsMagick 1.3.40 (which read
// it before) shows pictures whose origin is at the right unmirrored and refuses grey pictures
// with an alpha channel (16-bit grey).
//
// The header has no magic number: only a plausible set of fields claims a file, and the registry
// asks this codec last. The optional "TRUEVISION-XFILE" footer of version 2 files is asked only
// for what its extension area says about the alpha channel: it cannot make an implausible header
// readable, and most files lack it.
//
// What a picture becomes: colour-mapped pictures stay indexed (1, 4 or 8 bits by the size of the
// map), grey ones 8-bit grey, true colour 24 bits. An alpha channel (the top byte of 32-bit
// values, the attribute bit of 16-bit ones, the second byte of 16-bit grey) is composited over
// white when the header gives the pixels attribute bits, no extension area calls them
// meaningless, and not every value is fully transparent (writers that leave the channel zero
// mean an opaque picture, as for BMP).

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "codeclib/Alpha.h"
#include "codeclib/ByteReader.h"
#include "codeclib/FormatCodec.h"

namespace codeclib {

namespace {

constexpr std::size_t HeaderSize = 18;
constexpr std::size_t FooterSize = 26;
constexpr std::size_t ExtensionSize = 495;
constexpr std::size_t AttributesTypeOffset = 494;        // in the extension area
constexpr char FooterSignature[] = "TRUEVISION-XFILE.";  // with its terminating zero: 18 bytes
constexpr unsigned MaxPacketPixels = 128;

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
    int attributeBits() const { return descriptor & 0x0f; }
    bool fromRight() const { return (descriptor & 0x10) != 0; }
    bool fromTop() const { return (descriptor & 0x20) != 0; }
    std::size_t bytesPerPixel() const { return static_cast<std::size_t>(pixelBits + 7) / 8; }
    std::size_t mapEntryBytes() const { return static_cast<std::size_t>(mapEntryBits + 7) / 8; }
    std::size_t mapOffset() const { return HeaderSize + static_cast<std::size_t>(idLength); }
    std::size_t mapBytes() const
    {
        return mapType == 1 ? static_cast<std::size_t>(mapLength) * mapEntryBytes() : 0;
    }
    std::size_t pixelOffset() const { return mapOffset() + mapBytes(); }
    std::size_t pixelCount() const { return static_cast<std::size_t>(width) * height; }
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
    const std::size_t pixels = h.pixelCount();
    const std::size_t pixelBytes =
        h.runLength() ? (pixels + MaxPacketPixels - 1) / MaxPacketPixels * (1 + h.bytesPerPixel())
                      : pixels * h.bytesPerPixel();
    return h.pixelOffset() + pixelBytes <= fileSize;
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

// ---- values

unsigned fiveBits(unsigned value) { return ((value & 0x1f) * 255 + 15) / 31; }

// A true-colour value of `bits` bits (15 or 16: A RRRRR GGGGG BBBBB, little-endian; 24: B G R;
// 32: B G R A) as 0xAARRGGBB; values without alpha are opaque.
image::Rgb colourOf(const std::uint8_t* p, int bits)
{
    if (bits <= 16) {
        const unsigned word = p[0] | (p[1] << 8u);
        const unsigned alpha = bits == 16 && (word & 0x8000u) == 0 ? 0 : 255;
        return (alpha << 24) |
               (image::rgb(fiveBits(word >> 10), fiveBits(word >> 5), fiveBits(word)) & 0xffffffu);
    }
    const unsigned alpha = bits == 32 ? p[3] : 255;
    return (alpha << 24) | (image::rgb(p[2], p[1], p[0]) & 0xffffffu);
}

// Whether values of `bits` bits carry an alpha channel at all.
bool carriesAlpha(const TgaHeader& h, int bits)
{
    return h.gray() ? bits == 16 : bits == 16 || bits == 32;
}

// The extension area's attributes type: 0 no alpha, 1 and 2 undefined (to be ignored), 3 alpha,
// 4 premultiplied alpha; -1 when the file has no extension area.
int attributesType(const ByteReader& in)
{
    if (!in.has(0, HeaderSize + FooterSize))
        return -1;
    const std::size_t footer = in.size() - FooterSize;
    if (std::memcmp(in.range(footer + 8, sizeof FooterSignature).data(), FooterSignature,
                    sizeof FooterSignature) != 0)
        return -1;
    const std::size_t extension = in.u32le(footer);
    if (extension < HeaderSize || !in.has(extension, ExtensionSize) ||
        in.u16le(extension) != ExtensionSize)
        return -1;
    return in.u8(extension + AttributesTypeOffset);
}

enum class AlphaUse { Ignored, Straight, Premultiplied };

// What the header and the extension area allow the alpha of values of `bits` bits to mean.
AlphaUse alphaAllowed(const ByteReader& in, const TgaHeader& h, int bits)
{
    if (h.attributeBits() == 0 || !carriesAlpha(h, bits))
        return AlphaUse::Ignored;
    const int type = attributesType(in);
    if (type == 4)
        return AlphaUse::Premultiplied;
    return type == -1 || type == 3 ? AlphaUse::Straight : AlphaUse::Ignored;
}

unsigned composite(unsigned value, unsigned alpha, AlphaUse use)
{
    if (use == AlphaUse::Premultiplied)
        return premultipliedOverWhite(value, alpha);
    return use == AlphaUse::Straight ? overWhite(value, alpha) : value;
}

image::Rgb compositeColour(image::Rgb argb, AlphaUse use)
{
    const unsigned a = argb >> 24;
    return image::rgb(composite(image::red(argb), a, use), composite(image::green(argb), a, use),
                      composite(image::blue(argb), a, use));
}

// ---- pixels

// The pixels in file order, raw or in run-length packets: a count byte whose top bit marks a run
// of (count & 0x7f) + 1 copies of the one pixel behind it, else that many pixels follow as they
// are. Runs may go on from one row into the next, as version 1 files let them.
class PixelStream {
public:
    PixelStream(const ByteReader& in, const TgaHeader& h)
        : in_(in),
          at_(h.pixelOffset()),
          size_(h.bytesPerPixel()),
          runLength_(h.runLength())
    {}

    // The bytes of the next pixel; BadData when the data ends first.
    const std::uint8_t* next()
    {
        if (!runLength_)
            return take();
        if (left_ == 0) {
            const unsigned packet = in_.u8(at_++);
            left_ = (packet & 0x7fu) + 1;
            repeated_ = (packet & 0x80u) != 0 ? take() : nullptr;
        }
        --left_;
        return repeated_ ? repeated_ : take();
    }
    // Passes over the rest of the current packet, up to `most` pixels: how many it passed over.
    // What a walk that only checks the pixels uses to go over a run at once.
    unsigned skipRepeats(unsigned most)
    {
        if (!repeated_)
            return 0;
        const unsigned skipped = std::min(left_, most);
        left_ -= skipped;
        return skipped;
    }

private:
    const std::uint8_t* take()
    {
        const std::uint8_t* p = in_.range(at_, size_).data();
        at_ += size_;
        return p;
    }

    const ByteReader& in_;
    std::size_t at_;
    std::size_t size_;
    bool runLength_;
    unsigned left_ = 0;
    const std::uint8_t* repeated_ = nullptr;
};

// Calls visit(pixel bytes, column, row) for each pixel in file order, rows counted as the file
// stores them. With skipRuns, visit sees each run once (with the column of its first pixel).
template <class Visit>
void forEachPixel(const ByteReader& in, const TgaHeader& h, bool skipRuns, Visit&& visit)
{
    PixelStream stream(in, h);
    const std::size_t count = h.pixelCount();
    const auto width = static_cast<std::size_t>(h.width);
    std::size_t done = 0;
    std::size_t column = 0;
    std::size_t row = 0;
    while (done < count) {
        visit(stream.next(), static_cast<int>(column), static_cast<int>(row));
        ++done;
        if (++column == width) {
            column = 0;
            ++row;
        }
        if (!skipRuns)
            continue;
        const unsigned skipped = stream.skipRepeats(
            static_cast<unsigned>(std::min<std::size_t>(count - done, MaxPacketPixels)));
        if (skipped > 0) {
            done += skipped;
            column = done % width;
            row = done / width;
        }
    }
}

// The map entries of the pixel values, from the first entry's index on.
std::vector<image::Rgb> colourMapOf(const ByteReader& in, const TgaHeader& h)
{
    std::vector<image::Rgb> map;
    const std::size_t entry = h.mapEntryBytes();
    for (std::size_t i = 0; i < static_cast<std::size_t>(h.mapLength); ++i)
        map.push_back(colourOf(in.range(h.mapOffset() + i * entry, entry).data(), h.mapEntryBits));
    return map;
}

unsigned alphaOfPixel(const TgaHeader& h, const std::uint8_t* p)
{
    if (h.gray())
        return p[1];
    return colourOf(p, h.pixelBits) >> 24;
}

// What the picture's decoding needs to know before the picture is allocated: the whole of its
// data is there, every index has an entry in the map, and whether its alpha is shown. Walks the
// pixels once without drawing, so that a file that is refused costs no picture.
struct Survey {
    AlphaUse pixelAlpha = AlphaUse::Ignored;
    std::vector<image::Rgb> table;  // colour-mapped pictures: the map, composited
};

Survey survey(const ByteReader& in, const TgaHeader& h)
{
    Survey s;
    if (h.colourMapped()) {
        const AlphaUse use = alphaAllowed(in, h, h.mapEntryBits);
        s.table = colourMapOf(in, h);
        const bool seen = std::any_of(s.table.begin(), s.table.end(),
                                      [](image::Rgb c) { return (c >> 24) != 0; });
        for (image::Rgb& c : s.table)
            c = compositeColour(c, seen ? use : AlphaUse::Ignored);
    }
    const AlphaUse use = h.colourMapped() ? AlphaUse::Ignored : alphaAllowed(in, h, h.pixelBits);
    bool seen = false;
    forEachPixel(in, h, true, [&](const std::uint8_t* p, int, int) {
        if (h.colourMapped()) {
            const int index = p[0] - h.mapFirst;
            if (index < 0 || index >= h.mapLength)
                fail(ErrorCode::BadData);
        } else if (use != AlphaUse::Ignored && !seen) {
            seen = alphaOfPixel(h, p) != 0;
        }
    });
    s.pixelAlpha = seen ? use : AlphaUse::Ignored;
    return s;
}

image::SharedBitmap decodeTga(ByteView bytes, const DecodeRequest&)
{
    const ByteReader in(bytes);
    const TgaHeader h = checkedHeader(bytes);
    Survey s = survey(in, h);
    auto bitmap = std::make_shared<image::Bitmap>(h.width, h.height, depthOf(h));
    if (h.colourMapped())
        bitmap->setColorTable(std::move(s.table));
    else if (h.gray())
        bitmap->setColorTable(image::grayTable(8));
    // The origin: the first pixel of the file is at the bottom left unless the descriptor says
    // top or right.
    const auto placeOf = [&](int column, int row) {
        return std::pair{h.fromRight() ? h.width - 1 - column : column,
                         h.fromTop() ? row : h.height - 1 - row};
    };
    forEachPixel(in, h, false, [&](const std::uint8_t* p, int column, int row) {
        const auto [x, y] = placeOf(column, row);
        if (h.colourMapped())
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>(p[0] - h.mapFirst);
        else if (h.gray())
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>(
                s.pixelAlpha == AlphaUse::Ignored ? p[0] : composite(p[0], p[1], s.pixelAlpha));
        else
            bitmap->rgbLine(y)[x] = compositeColour(colourOf(p, h.pixelBits), s.pixelAlpha);
    });
    return bitmap;
}

}  // namespace

const FormatCodec& tgaCodec()
{
    static const FormatCodec codec{"TGA", recogniseTga, describeTga, decodeTga, nullptr, nullptr};
    return codec;
}

}  // namespace codeclib
