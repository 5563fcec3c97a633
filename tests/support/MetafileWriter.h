#pragma once
// A tiny writer of WMF and EMF records, so each test states the records it plays.

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace mftest {

// Little-endian bytes, appended fluently.
class Bytes {
public:
    Bytes& u8(unsigned v)
    {
        data_.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& i16(int v) { return u16(static_cast<unsigned>(v) & 0xFFFF); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& f32(float v)
    {
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        return u32(b);
    }
    Bytes& color(QColor c) { return u8(c.red()).u8(c.green()).u8(c.blue()).u8(0); }
    Bytes& bytes(const QByteArray& b)
    {
        data_.append(b);
        return *this;
    }
    Bytes& ansi(const QByteArray& text, bool pad)
    {
        data_.append(text);
        if (pad && text.size() % 2)
            u8(0);
        return *this;
    }
    Bytes& utf16(const QString& text)
    {
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }
    Bytes& pad4()
    {
        while (data_.size() % 4)
            u8(0);
        return *this;
    }
    qsizetype size() const { return data_.size(); }
    const QByteArray& data() const { return data_; }
    operator QByteArray() const { return data_; }

private:
    QByteArray data_;
};

// A BITMAPINFOHEADER (+ colour table) and bottom-up rows of 24-bit pixels given top row first.
struct Dib {
    QByteArray info;
    QByteArray bits;
    QByteArray packed() const { return info + bits; }
};
Dib dib24(const std::vector<std::vector<QColor>>& rowsTopFirst);
// An 8-bit (or 1-bit) bitmap with a colour table; indices top row first.
Dib dibIndexed(int bits, const std::vector<QColor>& table,
               const std::vector<std::vector<int>>& rowsTopFirst);

class WmfWriter {
public:
    // A record: function and 16-bit parameters as they stand in the file.
    WmfWriter& record(std::uint16_t function, std::initializer_list<int> params);
    WmfWriter& record(std::uint16_t function, const QByteArray& payload);

    WmfWriter& setWindowOrg(int x, int y) { return record(0x020B, {y, x}); }
    WmfWriter& setWindowExt(int x, int y) { return record(0x020C, {y, x}); }
    WmfWriter& setMapMode(int mode) { return record(0x0103, {mode}); }
    WmfWriter& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
    WmfWriter& ellipse(int l, int t, int r, int b) { return record(0x0418, {b, r, t, l}); }
    WmfWriter& createBrush(QColor c, int style = 0, int hatch = 0);
    WmfWriter& createPen(QColor c, int width, int style = 0);
    WmfWriter& createFont(int height, const QByteArray& face, int escapement = 0);
    WmfWriter& select(int index) { return record(0x012D, {index}); }
    WmfWriter& remove(int index) { return record(0x01F0, {index}); }
    WmfWriter& setTextColor(QColor c) { return record(0x0209, Bytes().color(c)); }
    WmfWriter& setBkMode(int mode) { return record(0x0102, {mode}); }
    WmfWriter& setTextAlign(int align) { return record(0x012E, {align}); }

    // The whole file; with a box, the placeable header first.
    QByteArray finish(std::optional<QRect> box, int unitsPerInch, int objects = 16) const;

private:
    Bytes records_;
    std::uint32_t maxRecord_ = 3;
};

class EmfWriter {
public:
    // bounds in reference pixels, frame in .01 mm, reference device size in pixels and mm.
    EmfWriter(QRect bounds, QRect frame, QSize devicePixels = {1000, 1000},
              QSize deviceMm = {1000, 1000});

    // A record: type and what follows the type and size fields.
    EmfWriter& record(std::uint32_t type, const QByteArray& payload);

    EmfWriter& rectangle(int l, int t, int r, int b)
    {
        return record(43, Bytes().i32(l).i32(t).i32(r).i32(b));
    }
    EmfWriter& createBrush(int handle, QColor c, int style = 0, int hatch = 0)
    {
        return record(39, Bytes().u32(handle).u32(style).color(c).u32(hatch));
    }
    EmfWriter& createPen(int handle, QColor c, int width, int style = 0)
    {
        return record(38, Bytes().u32(handle).u32(style).i32(width).i32(0).color(c));
    }
    EmfWriter& createFont(int handle, int height, const QString& face, int weight = 400,
                          int escapement = 0);
    EmfWriter& select(std::uint32_t handle) { return record(37, Bytes().u32(handle)); }
    EmfWriter& setMapMode(int mode) { return record(17, Bytes().u32(mode)); }
    EmfWriter& setWindowExt(int x, int y) { return record(9, Bytes().i32(x).i32(y)); }
    EmfWriter& setWindowOrg(int x, int y) { return record(10, Bytes().i32(x).i32(y)); }
    EmfWriter& setViewportExt(int x, int y) { return record(11, Bytes().i32(x).i32(y)); }
    EmfWriter& setViewportOrg(int x, int y) { return record(12, Bytes().i32(x).i32(y)); }
    EmfWriter& moveTo(int x, int y) { return record(27, Bytes().i32(x).i32(y)); }
    EmfWriter& lineTo(int x, int y) { return record(54, Bytes().i32(x).i32(y)); }
    EmfWriter& setTextColor(QColor c) { return record(24, Bytes().color(c)); }
    EmfWriter& setBkMode(int mode) { return record(18, Bytes().u32(mode)); }
    EmfWriter& setTextAlign(int align) { return record(22, Bytes().u32(align)); }
    EmfWriter& simple(std::uint32_t type) { return record(type, {}); }
    // EMR_EXTTEXTOUTW at (x, y) with optional advances.
    EmfWriter& textOut(int x, int y, const QString& text, std::vector<int> dx = {},
                       std::uint32_t options = 0, QRect rect = {});
    // EMR_STRETCHDIBITS of the whole bitmap into the destination.
    EmfWriter& stretchDib(QRect dest, const Dib& dib, QSize dibSize,
                          std::uint32_t rop = 0x00CC0020);

    QByteArray finish(int handles = 16) const;

private:
    QRect bounds_, frame_;
    QSize devicePixels_, deviceMm_;
    Bytes records_;
    int count_ = 0;
};

}  // namespace mftest
