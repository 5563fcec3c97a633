// Windows and OS/2 bitmaps.
// Specified at: Microsoft's "Bitmap Storage" (BITMAPFILEHEADER, BITMAPCOREHEADER,
// BITMAPINFOHEADER, BITMAPV4HEADER, BITMAPV5HEADER) and IBM's OS/2 2.0 bitmap header.
// Our own parser: no well-kept C or C++ library reads BMP as a library (libgd, SDL_image and
// stb cover fewer of the header variants or none of the bounds we need), and the format is small.
#include <algorithm>
#include <array>
#include <vector>

#include "codeclib/Alpha.h"
#include "codeclib/ByteReader.h"

namespace codeclib {

namespace {

constexpr std::size_t FileHeaderSize = 14;

enum Compression : std::uint32_t {
    BiRgb = 0,
    BiRle8 = 1,
    BiRle4 = 2,
    BiBitfields = 3,
    BiAlphaBitfields = 6,
};

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;  // the mask shifted down

    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        if (!mask)
            return;
        while (!((mask >> shift) & 1u))
            ++shift;
        max = mask >> shift;
    }
    unsigned value(std::uint32_t pixel) const
    {
        if (!max)
            return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<unsigned>((v * 255 + max / 2) / max);
    }
};

struct Header {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = BiRgb;
    std::size_t tableOffset = 0;
    std::size_t tableEntry = 4;  // bytes per colour table entry: 3 in OS/2 core files
    std::size_t tableCount = 0;
    std::size_t dataOffset = 0;
    std::array<std::uint32_t, 3> masks{};
    std::uint32_t alphaMask = 0;  // only bitfield files with a V3 or later header carry one
};

// Rows are padded to a multiple of four bytes.
std::size_t strideOf(int width, int bits)
{
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

bool validBits(int bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ||
           bits == 32;
}

// OS/2 2.x headers are 16 to 64 bytes; their compression 3 is Huffman 1D and 4 is RLE24, which
// share numbers with Windows' bitfields.
bool os2Header(std::uint32_t size) { return size == 64 || (size >= 16 && size < 40); }

void readCoreHeader(const ByteReader& b, Header& h)
{
    h.width = b.u16le(18);
    h.height = b.u16le(20);
    h.bits = b.u16le(24);
    h.tableEntry = 3;
}

void readInfoHeader(const ByteReader& b, std::uint32_t size, Header& h)
{
    h.width = b.i32le(18);
    const std::int32_t height = b.i32le(22);
    if (height == INT32_MIN)
        fail(ErrorCode::BadData);
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    h.bits = b.u16le(28);
    h.compression = size >= 20 ? b.u32le(30) : BiRgb;
    const std::uint32_t used = size >= 36 ? b.u32le(46) : 0;
    if (h.bits <= 8)
        h.tableCount = used == 0 || used > (1u << h.bits) ? (1u << h.bits) : used;
    if (os2Header(size) && h.compression != BiRgb && h.compression != BiRle8 &&
        h.compression != BiRle4)
        fail(ErrorCode::Unsupported);
    if (h.compression == BiBitfields || h.compression == BiAlphaBitfields) {
        // In a 40-byte header the masks follow it; in later headers they are part of it.
        h.masks = {b.u32le(54), b.u32le(58), b.u32le(62)};
        if (size >= 56 || h.compression == BiAlphaBitfields)
            h.alphaMask = b.u32le(66);
        if (size == 40)
            h.tableOffset += h.compression == BiAlphaBitfields ? 16 : 12;
    }
}

Header parseHeader(const ByteReader& b)
{
    Header h;
    const std::uint32_t size = b.u32le(FileHeaderSize);
    if (size == 12)
        readCoreHeader(b, h);
    else if (size >= 16 && size <= 4096)
        readInfoHeader(b, size, h);
    else
        fail(ErrorCode::BadData);
    h.tableOffset += FileHeaderSize + size;
    if (h.width < 1 || h.height < 1)
        fail(ErrorCode::BadData);
    if (!validBits(h.bits))
        fail(ErrorCode::Unsupported);
    if (size == 12 && h.bits <= 8)
        h.tableCount = 1u << h.bits;
    const bool rle = h.compression == BiRle8 || h.compression == BiRle4;
    const bool fields = h.compression == BiBitfields || h.compression == BiAlphaBitfields;
    if (h.compression != BiRgb && !rle && !fields)
        fail(ErrorCode::Unsupported);
    if ((h.compression == BiRle8 && h.bits != 8) || (h.compression == BiRle4 && h.bits != 4) ||
        (fields && h.bits != 16 && h.bits != 32) || (rle && h.topDown))
        fail(ErrorCode::BadData);
    if (!fields && h.bits == 16)
        h.masks = {0x7c00, 0x03e0, 0x001f};
    if (!fields && h.bits == 32)
        h.masks = {0xff0000, 0x00ff00, 0x0000ff};
    const std::uint32_t offset = b.u32le(10);
    h.dataOffset = offset != 0 ? offset : h.tableOffset + h.tableCount * h.tableEntry;
    // Some writers store fewer table entries than the header implies and let the pixels follow
    // at once: the table then ends where the pixels start.
    if (h.dataOffset > h.tableOffset && h.dataOffset < h.tableOffset + h.tableCount * h.tableEntry)
        h.tableCount = (h.dataOffset - h.tableOffset) / h.tableEntry;
    checkSize(h.width, h.height);
    return h;
}

bool recogniseBmp(ByteView bytes)
{
    if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint32_t size = ByteReader(bytes).u32le(FileHeaderSize);
    return size == 12 || (size >= 16 && size <= 4096);
}

// The depth a file's pixels get: 2-bit files (Windows CE) widen to 4, 16 and 32 bits become 24.
int pictureBits(int fileBits) { return fileBits == 2 ? 4 : fileBits <= 8 ? fileBits : 24; }

const char* detailOf(std::uint32_t compression)
{
    switch (compression) {
    case BiRle8:
        return "RLE8";
    case BiRle4:
        return "RLE4";
    case BiBitfields:
    case BiAlphaBitfields:
        return "Bitfields";
    default:
        return "none";
    }
}

FileInfo describeBmp(ByteView bytes)
{
    const Header h = parseHeader(ByteReader(bytes));
    FileInfo info;
    info.bitsPerPixel = pictureBits(h.bits);
    info.detail = detailOf(h.compression);
    info.width = h.width;
    info.height = h.height;
    return info;
}

std::vector<image::Rgb> readTable(const ByteReader& b, const Header& h)
{
    std::vector<image::Rgb> table;
    for (std::size_t i = 0; i < h.tableCount; ++i) {
        const auto e = b.range(h.tableOffset + i * h.tableEntry, 3);
        table.push_back(image::rgb(e[2], e[1], e[0]));
    }
    return table;
}

// The picture row that file row `row` fills: bitmaps are stored bottom-up unless marked.
int pictureRow(const Header& h, int row) { return h.topDown ? row : h.height - 1 - row; }

void readIndexedRows(const ByteReader& b, const Header& h, image::Bitmap& out)
{
    const std::size_t stride = strideOf(h.width, h.bits);
    const int perByte = 8 / h.bits;
    const unsigned mask = (1u << h.bits) - 1;
    for (int row = 0; row < h.height; ++row) {
        const auto line = b.range(h.dataOffset + static_cast<std::size_t>(row) * stride, stride);
        std::uint8_t* target = out.scanLine(pictureRow(h, row));
        for (int x = 0; x < h.width; ++x) {
            const unsigned byte = line[static_cast<std::size_t>(x / perByte)];
            const int shift = 8 - h.bits * (x % perByte + 1);
            target[x] = static_cast<std::uint8_t>((byte >> shift) & mask);
        }
    }
}

std::uint32_t pixelValue(const std::uint8_t* p, int bits)
{
    const std::uint32_t low = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
    return bits == 16 ? low : low | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// An alpha channel is composited over white, as for PNG. Files whose alpha is 0 throughout
// (writers that fill the mask but not the channel) are shown opaque. Until then each pixel's
// word holds its alpha in the top byte.
void applyAlpha(image::Bitmap& out)
{
    bool transparency = false;
    for (int y = 0; y < out.height() && !transparency; ++y) {
        const image::Rgb* line = out.rgbLine(y);
        transparency = std::any_of(line, line + out.width(), [](image::Rgb c) { return c >> 24; });
    }
    for (int y = 0; y < out.height(); ++y) {
        image::Rgb* line = out.rgbLine(y);
        for (int x = 0; x < out.width(); ++x)
            line[x] = transparency ? colourOverWhite(line[x]) : line[x] | 0xff000000u;
    }
}

void readRgbRows(const ByteReader& b, const Header& h, image::Bitmap& out)
{
    const std::size_t bytesPerPixel = static_cast<std::size_t>(h.bits / 8);
    const std::size_t stride = strideOf(h.width, h.bits);
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), opacity(h.alphaMask);
    for (int row = 0; row < h.height; ++row) {
        const auto line = b.range(h.dataOffset + static_cast<std::size_t>(row) * stride, stride);
        const int y = pictureRow(h, row);
        image::Rgb* target = out.rgbLine(y);
        for (std::size_t x = 0; x < static_cast<std::size_t>(h.width); ++x) {
            const std::uint8_t* p = &line[x * bytesPerPixel];
            if (h.bits == 24) {
                target[x] = image::rgb(p[2], p[1], p[0]);
                continue;
            }
            const std::uint32_t v = pixelValue(p, h.bits);
            target[x] = image::rgb(red.value(v), green.value(v), blue.value(v));
            if (h.alphaMask)
                target[x] = (target[x] & 0xffffffu) | (image::Rgb{opacity.value(v)} << 24);
        }
    }
    if (h.alphaMask)
        applyAlpha(out);
}

// RLE8 and RLE4: runs and literal groups, with escapes for end of line, end of picture and a
// jump; `put(x, row, index)` gets every pixel the data codes, inside the picture or not. Pixels
// a jump passes over keep index 0. The data may end without the end marker once it has reached
// the last row; data that stops before is truncated (ErrorCode::BadData).
template <class Put>
void walkRle(const ByteReader& b, const Header& h, Put&& put)
{
    const bool four = h.bits == 4;
    std::size_t at = h.dataOffset;
    std::int64_t x = 0;  // runs on one row can pass any width
    int row = 0;
    while (row < h.height && b.has(at, 2)) {
        const unsigned count = b.u8(at);
        const unsigned value = b.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(x++, row, four ? (i % 2 ? value & 0xf : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            x += b.u8(at);
            row += b.u8(at + 1);
            at += 2;
        } else {
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const auto literal = b.range(at, bytes);
            for (unsigned i = 0; i < value; ++i)
                put(x++, row,
                    four ? (i % 2 ? literal[i / 2] & 0xf : literal[i / 2] >> 4) : literal[i]);
            at += (bytes + 1) & ~std::size_t{1};  // literal groups are padded to a word
        }
    }
    if (row < h.height - 1)
        fail(ErrorCode::BadData);
}

void readRleRows(const ByteReader& b, const Header& h, image::Bitmap& out)
{
    walkRle(b, h, [&](std::int64_t x, int row, unsigned index) {
        if (x < h.width && row < h.height)
            out.scanLine(pictureRow(h, row))[x] = static_cast<std::uint8_t>(index);
    });
}

// A file too short for its pixels is refused before the picture is allocated: uncompressed
// pixels have a known size, run-length data is walked once without drawing.
void checkPixelsPresent(const ByteReader& b, const Header& h)
{
    if (h.compression == BiRle8 || h.compression == BiRle4) {
        walkRle(b, h, [](std::int64_t, int, unsigned) {});
        return;
    }
    const std::size_t stride = strideOf(h.width, h.bits);
    if (!b.has(h.dataOffset, stride * static_cast<std::size_t>(h.height)))
        fail(ErrorCode::BadData);
}

image::SharedBitmap decodeBmp(ByteView bytes, const DecodeRequest&)
{
    const ByteReader b(bytes);
    const Header h = parseHeader(b);
    checkPixelsPresent(b, h);
    if (h.bits <= 8) {
        auto out = std::make_shared<image::Bitmap>(h.width, h.height, pictureBits(h.bits));
        out->setColorTable(readTable(b, h));
        if (h.compression == BiRgb)
            readIndexedRows(b, h, *out);
        else
            readRleRows(b, h, *out);
        return out;
    }
    auto out = std::make_shared<image::Bitmap>(h.width, h.height, 24);
    readRgbRows(b, h, *out);
    return out;
}

void putU16(std::vector<std::uint8_t>& v, unsigned x)
{
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

void putU32(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    putU16(v, x & 0xffff);
    putU16(v, x >> 16);
}

// Uncompressed, bottom-up, with a BITMAPINFOHEADER: the form every reader takes.
EncodedBytes encodeBmp(const image::Bitmap& bitmap, const EncodeOptions&)
{
    const int bits = bitmap.bitsPerPixel();
    const std::size_t stride = strideOf(bitmap.width(), bits);
    const std::size_t tableSize = bitmap.indexed() ? bitmap.colorTable().size() * 4 : 0;
    const std::size_t dataOffset = FileHeaderSize + 40 + tableSize;
    const std::size_t fileSize = dataOffset + stride * static_cast<std::size_t>(bitmap.height());
    if (fileSize > 0xffffffffu)
        fail(ErrorCode::TooLarge);
    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    putU32(out, static_cast<std::uint32_t>(fileSize));
    putU32(out, 0);
    putU32(out, static_cast<std::uint32_t>(dataOffset));
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(bitmap.width()));
    putU32(out, static_cast<std::uint32_t>(bitmap.height()));
    putU16(out, 1);
    putU16(out, static_cast<unsigned>(bits));
    putU32(out, BiRgb);
    putU32(out, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(bitmap.height())));
    putU32(out, 2835);  // 72 dpi
    putU32(out, 2835);
    putU32(out, static_cast<std::uint32_t>(tableSize / 4));
    putU32(out, 0);
    if (bitmap.indexed()) {
        for (const image::Rgb c : bitmap.colorTable())
            putU32(out, c & 0xffffffu);
    }
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        out.resize(start + stride, 0);
        std::uint8_t* line = out.data() + start;
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bits == 24) {
                const image::Rgb c = bitmap.rgbLine(y)[x];
                line[x * 3] = static_cast<std::uint8_t>(image::blue(c));
                line[x * 3 + 1] = static_cast<std::uint8_t>(image::green(c));
                line[x * 3 + 2] = static_cast<std::uint8_t>(image::red(c));
                continue;
            }
            const int perByte = 8 / bits;
            const int shift = 8 - bits * (x % perByte + 1);
            const unsigned index = bitmap.scanLine(y)[x] & ((1u << bits) - 1);
            line[x / perByte] |= static_cast<std::uint8_t>(index << shift);
        }
    }
    return out;
}

}  // namespace

const FormatCodec& bmpCodec()
{
    static const FormatCodec codec{"BMP",     recogniseBmp, describeBmp,
                                   decodeBmp, encodeBmp,    plainDepth};
    return codec;
}

}  // namespace codeclib
