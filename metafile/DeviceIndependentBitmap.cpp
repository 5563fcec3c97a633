// Bitmap layouts follow the BITMAPINFOHEADER family of the Windows GDI documentation
// ([MS-WMF] 2.2.2.3, [MS-EMF] 2.2.3): rows padded to 32 bits, bottom-up unless the height is
// negative, colour tables of RGBQUADs (RGBTRIPLEs for the 12-byte core header).

#include "metafile/DeviceIndependentBitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <bit>

namespace metafile {
namespace {

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4,
                        BI_PNG = 5, BI_ALPHABITFIELDS = 6;

struct Header {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    int bitsPerPixel = 0;
    std::uint32_t compression = BI_RGB;
    // Red, green, blue and alpha, in that order; filled only for the two bit-field compressions.
    std::array<std::uint32_t, 4> masks{};
    std::size_t tableOffset = 0;
    std::size_t tableEntrySize = 4;
    std::size_t colorCount = 0;  // entries stored in the table
    std::size_t tableEnd() const { return tableOffset + colorCount * tableEntrySize; }
};

std::size_t tableEntrySizeFor(DibColors colors, std::size_t rgbSize)
{
    // Palette indices are 16-bit values whichever header precedes them.
    return colors == DibColors::PaletteIndices ? 2 : rgbSize;
}

bool readHeader(const ByteReader& info, DibColors colors, Header& h)
{
    if (!info.has(0, 4))
        return false;
    const std::uint32_t size = info.u32(0);
    // The core header has unsigned 16-bit sides and neither a compression nor a colour count, so
    // the defaults stay: bottom-up and BI_RGB.
    if (size == 12) {
        if (!info.has(0, 12))
            return false;
        h.width = info.u16(4);
        h.height = info.u16(6);
        h.bitsPerPixel = info.u16(10);
        h.tableOffset = 12;
        h.tableEntrySize = tableEntrySizeFor(colors, 3);
    } else if (size >= 40 && info.has(0, size)) {
        h.width = info.i32(4);
        const std::int32_t height = info.i32(8);
        // This height has no positive counterpart in an int, so std::abs below would be undefined.
        if (height == INT32_MIN)
            return false;
        h.bottomUp = height > 0;
        h.height = std::abs(height);
        h.bitsPerPixel = info.u16(14);
        h.compression = info.u32(16);
        h.tableOffset = size;
        h.tableEntrySize = tableEntrySizeFor(colors, 4);
        if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
            const std::size_t maskCount = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
            const std::size_t maskAt = 40;
            // Only after a plain 40-byte header do the masks stand between header and table: three
            // masks move the table to 52. A longer header contains them at the same offset 40, so
            // its table starts right at its size.
            if (size == 40)
                h.tableOffset += maskCount * 4;
            for (std::size_t i = 0; i < maskCount; ++i)
                h.masks[i] = info.has(maskAt + i * 4, 4) ? info.u32(maskAt + i * 4) : 0;
        }
        const std::uint32_t used = info.u32(32);
        // A count of zero means a full table and a larger one is capped: at 4 bits, 0 gives 16, 10
        // gives 10 and 300 gives 16. Above 8 bits the table is not used for colours, but its
        // length still counts, because packedDib finds the pixels behind it.
        if (h.bitsPerPixel <= 8 && h.bitsPerPixel > 0)
            h.colorCount = used != 0 ? std::min<std::size_t>(used, 1u << h.bitsPerPixel)
                                     : (1u << h.bitsPerPixel);
        else
            h.colorCount = std::min<std::size_t>(used, 256);
        return h.width > 0 && h.height > 0;
    } else {
        return false;
    }
    // Only the core header gets here, since the longer ones returned above. Without a stored count
    // its table is full: 2 entries at 1 bit, 256 at 8.
    if (h.bitsPerPixel <= 8)
        h.colorCount = 1u << h.bitsPerPixel;
    return h.width > 0 && h.height > 0;
}

std::vector<QRgb> readTable(const ByteReader& info, const Header& h, DibColors colors,
                            const std::vector<QRgb>& palette)
{
    std::vector<QRgb> table;
    if (h.bitsPerPixel > 8)
        return table;
    // A table cut off by the end of the record ends early instead of failing; tableColor then
    // shows the absent entries as black.
    for (std::size_t i = 0;
         i < h.colorCount && info.has(h.tableOffset + i * h.tableEntrySize, h.tableEntrySize);
         ++i) {
        const std::size_t at = h.tableOffset + i * h.tableEntrySize;
        if (colors == DibColors::PaletteIndices) {
            const std::uint16_t index = info.u16(at);
            table.push_back(index < palette.size() ? palette[index] : qRgb(0, 0, 0));
        } else {
            // Entries are stored blue first, then green and red.
            table.push_back(qRgb(info.u8(at + 2), info.u8(at + 1), info.u8(at)));
        }
    }
    return table;
}

QRgb tableColor(const std::vector<QRgb>& table, unsigned index)
{
    return index < table.size() ? table[index] : qRgb(0, 0, 0);
}

// One colour channel through a bit-field mask, scaled to 8 bits.
unsigned channel(std::uint32_t pixel, std::uint32_t mask)
{
    // Without this, the shift below would be by 32 bits and the division by zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    // For the mask 0x7C00 the shift is 10 and max is 31, so a field of 31 gives 255 and one of 16
    // gives 131.
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255u / max);
}

bool fitsLimits(const Header& h)
{
    // Widened before multiplying, because two large sides can overflow an int.
    return static_cast<std::int64_t>(h.width) * h.height <= MaxDibPixels;
}

QImage decodeRows(const Header& h, const ByteReader& bits, const std::vector<QRgb>& table,
                  DibAlpha alpha)
{
    // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4
    // words or 16 bytes.
    const std::size_t stride =
        ((static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.bitsPerPixel) + 31) / 32) *
        4;
    // The loop below reads through a raw pointer, so this test is what keeps it inside the pixel
    // data.
    if (stride * static_cast<std::size_t>(h.height) > bits.size())
        return {};
    const bool withAlpha = alpha == DibAlpha::Premultiplied && h.bitsPerPixel == 32;
    QImage image(h.width, h.height,
                 withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels have 8 bits a channel with
    // alpha on top.
    std::array<std::uint32_t, 4> masks = h.masks;
    const bool fields = h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS;
    if (!fields && h.bitsPerPixel == 16)
        masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (!fields && h.bitsPerPixel == 32)
        masks = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
    for (int row = 0; row < h.height; ++row) {
        const std::uint8_t* src = bits.data() + static_cast<std::size_t>(row) * stride;
        // Of 10 bottom-up rows, the first one stored goes to y = 9.
        const int y = h.bottomUp ? h.height - 1 - row : row;
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < h.width; ++x) {
            switch (h.bitsPerPixel) {
            case 1:
                // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
                dst[x] = tableColor(table, (src[x >> 3] >> (7 - (x & 7))) & 1u);
                break;
            case 4:
                // The left pixel of each pair is the high half of the byte.
                dst[x] = tableColor(table, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u);
                break;
            case 8:
                dst[x] = tableColor(table, src[x]);
                break;
            case 24:
                dst[x] = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            case 16:
            case 32: {
                const std::uint32_t p =
                    h.bitsPerPixel == 16
                        ? static_cast<std::uint32_t>(src[x * 2] | (src[x * 2 + 1] << 8))
                        : static_cast<std::uint32_t>(src[x * 4] | (src[x * 4 + 1] << 8) |
                                                     (src[x * 4 + 2] << 16)) |
                              (static_cast<std::uint32_t>(src[x * 4 + 3]) << 24);
                // A premultiplied colour may not exceed its alpha, so each channel is cut to it.
                // Without alpha the limit is 255 and the cut changes nothing.
                const unsigned a = withAlpha ? channel(p, masks[3]) : 255u;
                dst[x] = qRgba(std::min(channel(p, masks[0]), a), std::min(channel(p, masks[1]), a),
                               std::min(channel(p, masks[2]), a), a);
                break;
            }
            default:
                return {};
            }
        }
    }
    return image;
}

// RLE8 and RLE4 runs into one index per pixel; runs that leave the bitmap are cut.
QImage decodeRle(const Header& h, const ByteReader& bits, const std::vector<QRgb>& table)
{
    const bool four = h.compression == BI_RLE4;
    // Pixels that the escapes skip keep index 0.
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(h.width) * h.height, 0);
    int x = 0;
    int row = 0;
    auto put = [&](unsigned index) {
        // An offset escape can move past the right edge or the last row, so the position is tested
        // here as well as in the loops.
        if (x < h.width && row < h.height)
            indices[static_cast<std::size_t>(row) * h.width + x] = static_cast<std::uint8_t>(index);
        ++x;
    };
    std::size_t at = 0;
    // Rows are counted in stored order, from the bottom up; reaching the height ends the decoding
    // even if data is left.
    while (at + 1 < bits.size() && row < h.height) {
        const unsigned count = bits.u8(at);
        const unsigned value = bits.u8(at + 1);
        at += 2;
        // In RLE4 the value holds two indices used in turn, so a count of 3 with 0x12 gives 1, 2,
        // 1.
        if (count > 0) {
            for (unsigned i = 0; i < count && x < h.width; ++i)
                put(four ? ((i & 1) ? value & 15u : value >> 4) : value);
        } else if (value == 0) {
            // After a zero count, 0 ends the row, 1 ends the bitmap, 2 moves right and up by the
            // next two bytes, and 3 or more announces that many literal pixels.
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 1 >= bits.size())
                break;
            x += bits.u8(at);
            row += bits.u8(at + 1);
            at += 2;
        } else {
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!bits.has(at, bytes))
                break;
            for (unsigned i = 0; i < value && x < h.width; ++i) {
                const unsigned byte = bits.u8(at + (four ? i / 2 : i));
                put(four ? ((i & 1) ? byte & 15u : byte >> 4) : byte);
            }
            // Literal runs are padded to an even length: 5 pixels in RLE4 take 3 bytes, and the
            // position moves on by 4.
            at += (bytes + 1) & ~std::size_t{1};
        }
    }
    QImage image(h.width, h.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int r = 0; r < h.height; ++r) {
        // Top-down bitmaps cannot be run-length compressed, so the rows are turned over without
        // asking bottomUp.
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(h.height - 1 - r));
        for (int c = 0; c < h.width; ++c)
            dst[c] = tableColor(table, indices[static_cast<std::size_t>(r) * h.width + c]);
    }
    return image;
}

QImage decodeEmbedded(const ByteReader& bits)
{
    // The array borrows the record's bytes without copying them; they only need to last until the
    // read below.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bits.data()),
                                              static_cast<qsizetype>(bits.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // The embedded picture has a size of its own, which the limit on the outer header does not
    // cover, so it is tested before the pixels are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || static_cast<std::int64_t>(size.width()) * size.height() > MaxDibPixels)
        return {};
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage decodeDib(const DibSource& source, const std::vector<QRgb>& palette, DibAlpha alpha)
{
    Header h;
    // The order matters: readHeader has made sure that both sides are positive before fitsLimits
    // multiplies them.
    if (!readHeader(source.info, source.colors, h) || !fitsLimits(h))
        return {};
    switch (h.compression) {
    case BI_JPEG:
    case BI_PNG:
        return decodeEmbedded(source.bits);
    case BI_RLE8:
    case BI_RLE4:
        // A run of 255 pixels takes two bytes; what needs more than that of blank escapes is
        // not decoded, so a few bytes cannot ask for a picture of any size.
        if (h.bitsPerPixel != (h.compression == BI_RLE8 ? 8 : 4) ||
            static_cast<std::int64_t>(h.width) * h.height >
                128 * static_cast<std::int64_t>(source.bits.size()) + 65536)
            return {};
        // By the limit above, 1000 x 1000 pixels need at least 7301 bytes of data, while up to
        // 65536 pixels pass with any amount.
        return decodeRle(h, source.bits, readTable(source.info, h, source.colors, palette));
    case BI_RGB:
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        return decodeRows(h, source.bits, readTable(source.info, h, source.colors, palette), alpha);
    default:
        return {};
    }
}

DibSource packedDib(const ByteReader& packed, DibColors colors)
{
    Header h;
    // The empty readers returned here make decodeDib give a null image, since readHeader finds no
    // size field in them.
    if (!readHeader(packed, colors, h) || !packed.has(0, h.tableEnd()))
        return {ByteReader(nullptr, 0), ByteReader(nullptr, 0), colors};
    // A 40-byte header with 16 RGBQUADs ends at 104, and the pixels are taken from there to the
    // end.
    return {packed.slice(0, h.tableEnd()), packed.from(h.tableEnd()), colors};
}

bool dibIsBottomUp(const ByteReader& info)
{
    if (!info.has(0, 12))
        return true;
    // A core header cannot express a top-down bitmap; for the others the sign of the height at
    // offset 8 decides.
    return info.u32(0) == 12 || !info.has(8, 4) || info.i32(8) > 0;
}

}  // namespace metafile
