/*
 * Builds bitmaps and whole WMF and EMF metafiles for tests. Calls on a writer append records to a
 * buffer, each padded and prefixed with its size, while running figures such as the largest record
 * or the record count are kept for the header. Because the header needs those totals, finish
 * writes it last but places it in front of the records, then adds the end record. Both finish
 * methods are const and leave the writer as it was.
 */
#include "tests/support/MetafileWriter.h"
#include <algorithm>

namespace mftest {
namespace {

// Writes a 40-byte info header and colour table into one buffer and the pixel rows into another,
// since records refer to the two parts separately. The positive height means bottom-up rows, so
// writeRow is called from the last row to the first, with each row padded to 4 bytes.
Dib makeDib(int width, int height, int bits, const std::vector<QColor>& table,
            const std::function<void(Bytes&, int row)>& writeRow)
{
    Bytes info;
    info.u32(40)
        .i32(width)
        .i32(height)
        .u16(1)
        .u16(bits)
        .u32(0)
        .u32(0)
        .i32(0)
        .i32(0)
        .u32(static_cast<std::uint32_t>(table.size()))
        .u32(0);
    for (const QColor& c : table)
        info.u8(c.blue()).u8(c.green()).u8(c.red()).u8(0);
    Bytes rows;
    for (int row = height - 1; row >= 0; --row) {
        writeRow(rows, row);
        rows.pad4();
    }
    return {info, rows};
}

}  // namespace

Dib dib24(const std::vector<std::vector<QColor>>& rowsTopFirst)
{
    const int height = static_cast<int>(rowsTopFirst.size());
    // The width comes from the first row, so there must be at least one row and all rows need the
    // same length.
    const int width = static_cast<int>(rowsTopFirst[0].size());
    return makeDib(width, height, 24, {}, [&](Bytes& out, int row) {
        for (const QColor& c : rowsTopFirst[static_cast<std::size_t>(row)])
            out.u8(c.blue()).u8(c.green()).u8(c.red());
    });
}

Dib dibIndexed(int bits, const std::vector<QColor>& table,
               const std::vector<std::vector<int>>& rowsTopFirst)
{
    const int height = static_cast<int>(rowsTopFirst.size());
    const int width = static_cast<int>(rowsTopFirst[0].size());
    return makeDib(width, height, bits, table, [&](Bytes& out, int row) {
        unsigned acc = 0;
        int used = 0;
        for (int index : rowsTopFirst[static_cast<std::size_t>(row)]) {
            // Indices fill a byte from the top: at 4 bits, 1 then 2 gives 0x12. Each index must
            // fit in the given bits, or it would spill into its neighbour.
            acc = (acc << bits) | static_cast<unsigned>(index);
            used += bits;
            if (used == 8) {
                out.u8(acc);
                acc = 0;
                used = 0;
            }
        }
        // A last byte that is only partly filled is shifted so that its pixels sit in the high
        // bits.
        if (used)
            out.u8(acc << (8 - used));
    });
}

WmfWriter& WmfWriter::record(std::uint16_t function, std::initializer_list<int> params)
{
    Bytes payload;
    for (int p : params)
        payload.i16(p);
    return record(function, payload.data());
}

WmfWriter& WmfWriter::record(std::uint16_t function, const QByteArray& payload)
{
    QByteArray body = payload;
    if (body.size() % 2)
        body.append('\0');
    // WMF sizes are in 16-bit words and include the 3-word record header: a 5-byte payload is
    // padded to 6 and gives 3 + 3 = 6 words.
    const auto words = static_cast<std::uint32_t>(3 + body.size() / 2);
    records_.u32(words).u16(function).bytes(body);
    maxRecord_ = std::max(maxRecord_, words);
    return *this;
}

WmfWriter& WmfWriter::createBrush(QColor c, int style, int hatch)
{
    return record(0x02FC, Bytes().u16(style).color(c).u16(hatch));
}

WmfWriter& WmfWriter::createPen(QColor c, int width, int style)
{
    // The pen width is stored as a point, of which only x counts, hence the 0 after it.
    return record(0x02FA, Bytes().u16(style).i16(width).i16(0).color(c));
}

WmfWriter& WmfWriter::createFont(int height, const QByteArray& face, int escapement)
{
    Bytes font;
    // The angle goes in twice, as escapement and as orientation, so the glyphs turn along with the
    // line.
    font.i16(height).i16(0).i16(escapement).i16(escapement).i16(400);
    font.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    // Cutting at 31 bytes leaves room for the terminating zero in the 32-byte name field.
    QByteArray name = face.left(31);
    name.append('\0');
    font.ansi(name, true);
    return record(0x02FB, font.data());
}

QByteArray WmfWriter::finish(std::optional<QRect> box, int unitsPerInch, int objects) const
{
    Bytes all;
    if (box) {
        Bytes placeable;
        // The placeable header has a box with exclusive right and bottom edges; left plus width is
        // used because QRect::right() is one less.
        placeable.u32(0x9AC6CDD7)
            .u16(0)
            .i16(box->left())
            .i16(box->top())
            .i16(box->left() + box->width())
            .i16(box->top() + box->height())
            .u16(unitsPerInch)
            .u32(0);
        // The checksum is the XOR of the ten 16-bit words before it, read low byte first.
        unsigned sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= static_cast<unsigned char>(placeable.data()[2 * i]) |
                   (static_cast<unsigned char>(placeable.data()[2 * i + 1]) << 8);
        placeable.u16(sum);
        all.bytes(placeable);
    }
    // Size in words of the 9-word header, the records and the 3-word end record. The placeable
    // header in front is not counted. Halving is exact because record pads each body to an even
    // length.
    const auto words = static_cast<std::uint32_t>(9 + records_.size() / 2 + 3);
    all.u16(1).u16(9).u16(0x0300).u32(words).u16(objects).u32(maxRecord_).u16(0);
    all.bytes(records_).u32(3).u16(0);
    return all;
}

EmfWriter::EmfWriter(QRect bounds, QRect frame, QSize devicePixels, QSize deviceMm)
    : bounds_(bounds),
      frame_(frame),
      devicePixels_(devicePixels),
      deviceMm_(deviceMm)
{}

EmfWriter& EmfWriter::record(std::uint32_t type, const QByteArray& payload)
{
    Bytes body;
    body.bytes(payload).pad4();
    // EMF sizes are in bytes and include the 8-byte record header and the padding: a 5-byte
    // payload gives 8 + 8 = 16.
    records_.u32(type).u32(static_cast<std::uint32_t>(8 + body.size())).bytes(body);
    ++count_;
    return *this;
}

EmfWriter& EmfWriter::createFont(int handle, int height, const QString& face, int weight,
                                 int escapement)
{
    Bytes font;
    font.u32(handle).i32(height).i32(0).i32(escapement).i32(escapement).i32(weight);
    font.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    QString name = face.left(31);
    font.utf16(name);
    // The name field is always 32 UTF-16 units; with at most 31 taken, at least one zero ends the
    // name.
    for (qsizetype i = name.size(); i < 32; ++i)
        font.u16(0);
    return record(82, font);
}

EmfWriter& EmfWriter::textOut(int x, int y, const QString& text, std::vector<int> dx,
                              std::uint32_t options, QRect rect)
{
    // Record layout: header 8, bounds 16, mode 4, scales 8, EMRTEXT 40, then string and dx.
    const std::uint32_t stringAt = 8 + 16 + 4 + 8 + 40;
    // The string is rounded up to 4 bytes to match pad4 below: 3 characters take 6 bytes, rounded
    // to 8, so dx starts at 76 + 8 = 84.
    const std::uint32_t stringBytes = static_cast<std::uint32_t>((text.size() * 2 + 3) & ~3);
    Bytes b;
    // The right and bottom edges of -1 make the bounds an empty rectangle.
    b.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(1).f32(1);
    b.i32(x).i32(y).u32(static_cast<std::uint32_t>(text.size())).u32(stringAt).u32(options);
    b.i32(rect.left())
        .i32(rect.top())
        .i32(rect.left() + rect.width())
        .i32(rect.top() + rect.height());
    b.u32(dx.empty() ? 0 : stringAt + stringBytes);
    b.utf16(text).pad4();
    for (int d : dx)
        b.i32(d);
    return record(84, b);
}

EmfWriter& EmfWriter::stretchDib(QRect dest, const Dib& dib, QSize dibSize, std::uint32_t rop)
{
    // Offsets count from the start of the record: 8 header bytes and 72 of fixed fields put the
    // bitmap header at 80, with the pixels right after it.
    const std::uint32_t infoAt = 80;
    const auto infoSize = static_cast<std::uint32_t>(dib.info.size());
    Bytes b;
    b.i32(0).i32(0).i32(-1).i32(-1);
    b.i32(dest.left()).i32(dest.top()).i32(0).i32(0).i32(dibSize.width()).i32(dibSize.height());
    b.u32(infoAt)
        .u32(infoSize)
        .u32(infoAt + infoSize)
        .u32(static_cast<std::uint32_t>(dib.bits.size()));
    b.u32(0).u32(rop).i32(dest.width()).i32(dest.height());
    b.bytes(dib.info).bytes(dib.bits);
    return record(81, b);
}

QByteArray EmfWriter::finish(int handles) const
{
    const std::uint32_t headerSize = 88;
    // The total covers the 88-byte header, the records and the 20-byte end record.
    const auto total = static_cast<std::uint32_t>(headerSize + records_.size() + 20);
    Bytes all;
    all.u32(1).u32(headerSize);
    // The bounds include their last pixel, while the frame is written as left plus width: a
    // rectangle 100 wide from 0 ends at 99 in the bounds and at 100 in the frame.
    all.i32(bounds_.left()).i32(bounds_.top()).i32(bounds_.right()).i32(bounds_.bottom());
    all.i32(frame_.left())
        .i32(frame_.top())
        .i32(frame_.left() + frame_.width())
        .i32(frame_.top() + frame_.height());
    // The record count includes the header and the end record, hence the 2.
    all.u32(0x464D4520).u32(0x10000).u32(total).u32(static_cast<std::uint32_t>(count_ + 2));
    all.u16(handles).u16(0).u32(0).u32(0).u32(0);
    all.i32(devicePixels_.width()).i32(devicePixels_.height());
    all.i32(deviceMm_.width()).i32(deviceMm_.height());
    all.bytes(records_);
    // The end record repeats its own size, 20, in its last field.
    all.u32(14).u32(20).u32(0).u32(16).u32(20);
    return all;
}

}  // namespace mftest
