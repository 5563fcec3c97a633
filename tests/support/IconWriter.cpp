/*
 * Assembles icon, cursor and animated-cursor files in memory from little-endian fields. Each image
 * is first encoded whole, as PNG or as a headerless BMP with colour rows and an AND mask, because
 * its directory entry needs the finished size and offset. The directory and the image data grow
 * side by side and are joined at the end. The animated form wraps such finished files as chunks in
 * a RIFF container.
 */
#include "tests/support/IconWriter.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace {

void put16(QByteArray& out, std::uint32_t value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void put32(QByteArray& out, std::uint32_t value)
{
    // The low half goes first: 0x12345678 becomes 78 56 34 12.
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

bool hidden(QRgb pixel) { return qAlpha(pixel) < 128; }

std::vector<QRgb> colorTableOf(const QImage& image, int bitsPerPixel)
{
    std::vector<QRgb> table;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is dropped, so hidden pixels take part in the table with their own colour, and
            // pixels differing only in alpha share an entry.
            const QRgb color = image.pixel(x, y) & 0xffffffu;
            if (std::find(table.begin(), table.end(), color) == table.end())
                table.push_back(color);
        }
    if (table.size() > (1u << bitsPerPixel))
        throw std::invalid_argument("too many colours for the depth");
    // Unused entries are filled with black up to the full 2, 16 or 256, since the colour count in
    // the BMP header is left at 0, which means a full table.
    table.resize(1u << bitsPerPixel, 0);
    return table;
}

void putRow(QByteArray& out, const QImage& image, int y, int bpp, const std::vector<QRgb>& table)
{
    QByteArray row;
    std::uint32_t bits = 0;
    int filled = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (bpp == 32) {
            row.append(char(qBlue(pixel)))
                .append(char(qGreen(pixel)))
                .append(char(qRed(pixel)))
                .append(char(qAlpha(pixel)));
        } else if (bpp == 24) {
            row.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
        } else {
            // The search always finds the colour, because the table was collected from this same
            // image.
            const auto index = std::uint32_t(
                std::find(table.begin(), table.end(), pixel & 0xffffffu) - table.begin());
            // The leftmost pixel ends up in the highest bits: at 4 bits, indices 3 and 10 give the
            // byte 0x3A.
            bits = (bits << bpp) | index;
            filled += bpp;
            if (filled == 8) {
                row.append(char(bits));
                bits = 0;
                filled = 0;
            }
        }
    }
    // Leftover pixels move to the top of the last byte: 10 pixels at 1 bit leave 2 bits, which are
    // shifted left by 6.
    if (filled > 0)
        row.append(char(bits << (8 - filled)));
    // BMP rows are padded to a multiple of 4 bytes.
    while (row.size() % 4)
        row.append('\0');
    out.append(row);
}

void putMaskRow(QByteArray& out, const QImage& image, int y)
{
    // One bit per pixel, rounded up to whole 32-bit units: a width of 33 gives (33 + 31) / 32 * 4
    // = 8 bytes.
    QByteArray row((image.width() + 31) / 32 * 4, '\0');
    for (int x = 0; x < image.width(); ++x)
        if (hidden(image.pixel(x, y)))
            row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    out.append(row);
}

QByteArray bmpImage(const IconImageLayout& layout)
{
    const QImage& image = layout.Image;
    const int bpp = layout.BitsPerPixel;
    const std::vector<QRgb> table = bpp <= 8 ? colorTableOf(image, bpp) : std::vector<QRgb>{};
    QByteArray out;
    put32(out, 40);
    put32(out, std::uint32_t(image.width()));
    // The header states twice the height because the colour rows and the mask rows count together:
    // a 32-pixel image says 64.
    put32(out, std::uint32_t(image.height() * 2));
    put16(out, 1);
    put16(out, std::uint32_t(bpp));
    put32(out, 0);
    for (int i = 0; i < 5; ++i)
        put32(out, 0);
    // A table entry holds 0x00RRGGBB, so writing it low byte first yields blue, green, red, zero.
    for (QRgb color : table)
        put32(out, color);
    // Both bitmaps are stored bottom row first.
    for (int y = image.height() - 1; y >= 0; --y)
        putRow(out, image, y, bpp, table);
    for (int y = image.height() - 1; y >= 0; --y)
        putMaskRow(out, image, y);
    return out;
}

QByteArray pngImage(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

void putChunk(QByteArray& out, const char* id, const QByteArray& data)
{
    out.append(id, 4);
    // The size leaves out the pad byte that keeps the next chunk on an even offset: 5 data bytes
    // are recorded as 5 but take 6.
    put32(out, std::uint32_t(data.size()));
    out.append(data);
    if (data.size() % 2)
        out.append('\0');
}

}  // namespace

QByteArray iconFileBytes(const std::vector<IconImageLayout>& images, IconFileKind kind)
{
    QByteArray header;
    put16(header, 0);
    put16(header, kind);
    put16(header, std::uint32_t(images.size()));
    QByteArray data;
    // The directory is 6 bytes plus 16 for each image, so with two images the first one's data
    // starts at 38.
    const std::uint32_t dataStart = 6 + 16 * std::uint32_t(images.size());
    for (const IconImageLayout& layout : images) {
        const QByteArray image =
            layout.BitsPerPixel == 0 ? pngImage(layout.Image) : bmpImage(layout);
        // The size fields are one byte wide, and 256 wraps to 0, which the format reads as 256.
        header.append(char(layout.Image.width() & 0xff));
        header.append(char(layout.Image.height() & 0xff));
        header.append(char(0));
        header.append(char(0));
        // These two fields hold the hot spot in a cursor file, but the plane count and bit depth
        // in an icon file.
        put16(header, kind == ikCursor ? std::uint32_t(layout.HotSpot.x()) : 1);
        put16(header, kind == ikCursor ? std::uint32_t(layout.HotSpot.y())
                                       : std::uint32_t(layout.BitsPerPixel));
        put32(header, std::uint32_t(image.size()));
        put32(header, dataStart + std::uint32_t(data.size()));
        data.append(image);
    }
    return header + data;
}

QByteArray aniFileBytes(const std::vector<QByteArray>& frames,
                        const std::vector<std::uint32_t>& sequence, std::uint32_t flags)
{
    QByteArray body("ACON");
    QByteArray anih;
    // 36 is the size of the nine 32-bit fields written here, this one included.
    put32(anih, 36);
    put32(anih, std::uint32_t(frames.size()));
    // Without a sequence each frame is one step, so the step count equals the frame count.
    put32(anih, std::uint32_t(sequence.empty() ? frames.size() : sequence.size()));
    for (int i = 0; i < 4; ++i)
        put32(anih, 0);
    put32(anih, 10);
    // Bit 2 announces the "seq " chunk, so it is set exactly when that chunk is written.
    put32(anih, flags | (sequence.empty() ? 0u : 2u));
    putChunk(body, "anih", anih);
    if (!sequence.empty()) {
        QByteArray seq;
        for (std::uint32_t step : sequence)
            put32(seq, step);
        putChunk(body, "seq ", seq);
    }
    QByteArray list("fram");
    for (const QByteArray& frame : frames)
        putChunk(list, "icon", frame);
    putChunk(body, "LIST", list);
    QByteArray out("RIFF");
    // The RIFF size covers everything after this field, starting with "ACON".
    put32(out, std::uint32_t(body.size()));
    return out + body;
}

QImage filledImage(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}
