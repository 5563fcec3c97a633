// ZSoft PCX. Specified at: ZSoft PCX File Format Technical Reference Manual, revision 5.
// Our own decoder and encoder rather than GraphicsMagick's (1.3.40). Measured against our
// fixtures, its reader shows version 3 files ("no palette information") in the header's
// meaningless colours instead of the EGA colours the format prescribes; its writer puts every
// colour-mapped picture into 8-bit PCX (no 16-colour planar files), choosing the depth from the
// colours in use rather than from the depth asked for.

#include <algorithm>
#include <vector>

#include "codeclib/ByteReader.h"
#include "codeclib/DepthConversion.h"
#include "codeclib/FormatCodec.h"

namespace codeclib {

namespace {

constexpr std::size_t HeaderSize = 128;
constexpr std::uint8_t Manufacturer = 0x0a;
constexpr std::uint8_t RunLengthEncoding = 1;

struct PcxHeader {
    int version = 0;
    int bitsPerPlane = 0;
    int planes = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;

    // The depth the picture is read at: its colours as one of 1, 4, 8 or 24 bits.
    int depth() const
    {
        const int bits = bitsPerPlane * planes;
        if (bits == 1)
            return 1;
        return bits <= 4 ? 4 : bits == 8 ? 8 : 24;
    }
};

bool knownVersion(int version)
{
    return version == 0 || version == 2 || version == 3 || version == 4 || version == 5;
}

// Layouts of the standard: 1, 2, 4 or 8 bits in one plane; 1 bit in 3 or 4 planes (EGA);
// 8 bits in 3 or 4 planes (true colour, the fourth plane an alpha that is not shown).
bool knownLayout(int bitsPerPlane, int planes)
{
    if (planes == 1)
        return bitsPerPlane == 1 || bitsPerPlane == 2 || bitsPerPlane == 4 || bitsPerPlane == 8;
    return (planes == 3 || planes == 4) && (bitsPerPlane == 1 || bitsPerPlane == 8);
}

bool recognisePcx(ByteView bytes)
{
    return bytes.size() >= HeaderSize && bytes[0] == Manufacturer && knownVersion(bytes[1]) &&
           bytes[2] == RunLengthEncoding;
}

PcxHeader checkedHeader(ByteView bytes)
{
    const ByteReader in(bytes);
    if (!recognisePcx(bytes))
        fail(ErrorCode::BadData);
    PcxHeader h;
    h.version = in.u8(1);
    h.bitsPerPlane = in.u8(3);
    h.planes = in.u8(65);
    h.bytesPerLine = in.u16le(66);
    const int xMin = in.u16le(4), yMin = in.u16le(6), xMax = in.u16le(8), yMax = in.u16le(10);
    if (xMax < xMin || yMax < yMin)
        fail(ErrorCode::BadData);
    h.width = xMax - xMin + 1;
    h.height = yMax - yMin + 1;
    if (!knownLayout(h.bitsPerPlane, h.planes))
        fail(ErrorCode::Unsupported);
    checkSize(h.width, h.height);
    if (h.bytesPerLine < (h.width * h.bitsPerPlane + 7) / 8)
        fail(ErrorCode::BadData);
    // Two bytes of the stream make at most 63 bytes of lines: a stream too short for the lines
    // is refused before the picture is allocated.
    const std::uint64_t lineBytes = std::uint64_t{static_cast<unsigned>(h.planes)} *
                                    static_cast<unsigned>(h.bytesPerLine) *
                                    static_cast<unsigned>(h.height);
    if ((bytes.size() - HeaderSize) * 63 / 2 + 63 < lineBytes)
        fail(ErrorCode::BadData);
    return h;
}

FileInfo describePcx(ByteView bytes)
{
    const PcxHeader h = checkedHeader(bytes);
    FileInfo info;
    info.bitsPerPixel = h.depth();
    info.detail = "RLE";
    info.width = h.width;
    info.height = h.height;
    return info;
}

// The standard 16 colours of the EGA, for files that carry no palette of their own.
const std::vector<image::Rgb>& egaPalette()
{
    static const std::vector<image::Rgb> table = {
        image::rgb(0, 0, 0),      image::rgb(0, 0, 170),     image::rgb(0, 170, 0),
        image::rgb(0, 170, 170),  image::rgb(170, 0, 0),     image::rgb(170, 0, 170),
        image::rgb(170, 85, 0),   image::rgb(170, 170, 170), image::rgb(85, 85, 85),
        image::rgb(85, 85, 255),  image::rgb(85, 255, 85),   image::rgb(85, 255, 255),
        image::rgb(255, 85, 85),  image::rgb(255, 85, 255),  image::rgb(255, 255, 85),
        image::rgb(255, 255, 255)};
    return table;
}

std::vector<image::Rgb> rgbTriples(const ByteReader& in, std::size_t offset, std::size_t count)
{
    std::vector<image::Rgb> table;
    for (std::size_t i = 0; i < count; ++i)
        table.push_back(image::rgb(in.u8(offset + 3 * i), in.u8(offset + 3 * i + 1),
                                   in.u8(offset + 3 * i + 2)));
    return table;
}

// 8-bit pictures carry 256 colours after the pixels, behind the marker 0x0c; version 5 requires
// them, older files are gray. Monochrome pictures are black and white whatever the header says.
// Other pictures keep their colours in the header, except version 3 ("no palette information")
// and files whose header palette is blank, which mean the EGA colours.
std::vector<image::Rgb> paletteOf(const ByteReader& in, const PcxHeader& h)
{
    if (h.depth() == 8) {
        const std::size_t marker = in.size() >= 769 ? in.size() - 769 : 0;
        if (marker >= HeaderSize && in.u8(marker) == 0x0c)
            return rgbTriples(in, marker + 1, 256);
        if (h.version == 5)
            fail(ErrorCode::BadData);
        return image::grayTable(8);
    }
    const std::size_t colours = std::size_t{1} << (h.bitsPerPlane * h.planes);
    if (colours == 2)
        return {image::rgb(0, 0, 0), image::rgb(255, 255, 255)};
    std::vector<image::Rgb> header = rgbTriples(in, 16, colours);
    const bool blank = std::all_of(header.begin(), header.end(),
                                   [&](image::Rgb c) { return c == header.front(); });
    if (h.version == 3 || blank)
        return {egaPalette().begin(), egaPalette().begin() + static_cast<long>(colours)};
    return header;
}

// The run-length stream, one scan line (all planes) at a time; a run may go on into the next
// line, as some writers let it.
class RunLengthReader {
public:
    explicit RunLengthReader(const ByteReader& in) : in_(in), position_(HeaderSize) {}

    void line(std::vector<std::uint8_t>& out)
    {
        for (std::uint8_t& byte : out) {
            if (count_ == 0) {
                const std::uint8_t first = in_.u8(position_++);
                if (first >= 0xc0) {
                    count_ = first & 0x3f;
                    value_ = in_.u8(position_++);
                } else {
                    count_ = 1;
                    value_ = first;
                }
                if (count_ == 0)
                    continue;
            }
            byte = value_;
            --count_;
        }
    }

private:
    const ByteReader& in_;
    std::size_t position_;
    int count_ = 0;
    std::uint8_t value_ = 0;
};

int sampleAt(const std::uint8_t* plane, int x, int bits)
{
    const int bit = x * bits;
    return (plane[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
}

void storeLine(const PcxHeader& h, const std::vector<std::uint8_t>& line, image::Bitmap& bitmap,
               int y)
{
    const auto plane = [&](int p) {
        return line.data() + static_cast<std::size_t>(p) * h.bytesPerLine;
    };
    if (h.depth() == 24) {
        image::Rgb* out = bitmap.rgbLine(y);
        for (int x = 0; x < h.width; ++x)
            out[x] = image::rgb(plane(0)[x], plane(1)[x], plane(2)[x]);
        return;
    }
    std::uint8_t* out = bitmap.scanLine(y);
    for (int x = 0; x < h.width; ++x) {
        int index = 0;
        for (int p = 0; p < h.planes; ++p)  // plane p holds bit p of a planar index
            index |= sampleAt(plane(p), x, h.bitsPerPlane) << p;
        out[x] = static_cast<std::uint8_t>(index);
    }
}

image::SharedBitmap decodePcx(ByteView bytes, const DecodeRequest&)
{
    const PcxHeader h = checkedHeader(bytes);
    const ByteReader in(bytes);
    auto bitmap = std::make_shared<image::Bitmap>(h.width, h.height, h.depth());
    if (bitmap->indexed())
        bitmap->setColorTable(paletteOf(in, h));
    RunLengthReader stream(in);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(h.planes) * h.bytesPerLine);
    for (int y = 0; y < h.height; ++y) {
        stream.line(line);
        storeLine(h, line, *bitmap, y);
    }
    return bitmap;
}

// ---- writing

struct Layout {
    int bitsPerPlane;
    int planes;
};

Layout layoutFor(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return {1, 1};
    case 4:
        return {1, 4};  // EGA planes: bit p of each index in plane p
    case 8:
        return {8, 1};
    case 24:
        return {8, 3};
    default:
        fail(ErrorCode::BadDepth);
    }
}

void put16(std::vector<std::uint8_t>& out, std::size_t offset, int value)
{
    out[offset] = static_cast<std::uint8_t>(value & 0xff);
    out[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
}

std::vector<std::uint8_t> headerFor(const image::Bitmap& bitmap, Layout layout, int bytesPerLine)
{
    std::vector<std::uint8_t> header(HeaderSize, 0);
    header[0] = Manufacturer;
    header[1] = 5;
    header[2] = RunLengthEncoding;
    header[3] = static_cast<std::uint8_t>(layout.bitsPerPlane);
    put16(header, 8, bitmap.width() - 1);
    put16(header, 10, bitmap.height() - 1);
    put16(header, 12, 72);
    put16(header, 14, 72);
    // 16-colour pictures keep their table in the header (monochrome ones are black and white).
    if (bitmap.bitsPerPixel() == 4) {
        const auto& table = bitmap.colorTable();
        for (std::size_t i = 0; i < std::min<std::size_t>(16, table.size()); ++i) {
            header[16 + 3 * i] = static_cast<std::uint8_t>(image::red(table[i]));
            header[17 + 3 * i] = static_cast<std::uint8_t>(image::green(table[i]));
            header[18 + 3 * i] = static_cast<std::uint8_t>(image::blue(table[i]));
        }
    }
    header[65] = static_cast<std::uint8_t>(layout.planes);
    put16(header, 66, bytesPerLine);
    put16(header, 68, 1);  // a colour palette, not gray levels
    return header;
}

// A monochrome PCX shows a set bit white: the bit is set for the brighter of the two colours.
int whiteIndex(const image::Bitmap& bitmap)
{
    const auto& table = bitmap.colorTable();
    return table.size() == 2 && luminance(table[0]) > luminance(table[1]) ? 0 : 1;
}

// The bytes of plane `plane` of row y, bytesPerLine long (padding is zero).
void planeBytes(const image::Bitmap& bitmap, int y, int plane, std::vector<std::uint8_t>& out)
{
    std::fill(out.begin(), out.end(), 0);
    const int width = bitmap.width();
    switch (bitmap.bitsPerPixel()) {
    case 24: {
        const int shift = 16 - 8 * plane;
        const image::Rgb* in = bitmap.rgbLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<std::uint8_t>((in[x] >> shift) & 0xff);
        break;
    }
    case 8:
        std::copy_n(bitmap.scanLine(y), width, out.begin());
        break;
    case 4: {
        const std::uint8_t* in = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x)
            if ((in[x] >> plane) & 1)
                out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        break;
    }
    default: {
        const std::uint8_t* in = bitmap.scanLine(y);
        const int white = whiteIndex(bitmap);
        for (int x = 0; x < width; ++x)
            if (in[x] == white)
                out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        break;
    }
    }
}

// Runs of up to 63 equal bytes become a count byte (0xc0 | n) and the value; a single byte
// below 0xc0 stands for itself.
void appendRunLength(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& line)
{
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t run = 1;
        while (i + run < line.size() && line[i + run] == line[i] && run < 63)
            ++run;
        if (run > 1 || line[i] >= 0xc0)
            out.push_back(static_cast<std::uint8_t>(0xc0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

void appendPalette(std::vector<std::uint8_t>& out, const std::vector<image::Rgb>& table)
{
    out.push_back(0x0c);
    for (std::size_t i = 0; i < 256; ++i) {
        const image::Rgb c = i < table.size() ? table[i] : image::rgb(0, 0, 0);
        out.insert(out.end(), {static_cast<std::uint8_t>(image::red(c)),
                               static_cast<std::uint8_t>(image::green(c)),
                               static_cast<std::uint8_t>(image::blue(c))});
    }
}

EncodedBytes encodePcx(const image::Bitmap& bitmap, const EncodeOptions&)
{
    const Layout layout = layoutFor(bitmap.bitsPerPixel());
    const int bytesPerLine = ((bitmap.width() * layout.bitsPerPlane + 15) / 16) * 2;  // even
    std::vector<std::uint8_t> out = headerFor(bitmap, layout, bytesPerLine);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine));
    for (int y = 0; y < bitmap.height(); ++y)
        for (int plane = 0; plane < layout.planes; ++plane) {
            planeBytes(bitmap, y, plane, line);
            appendRunLength(out, line);
        }
    if (bitmap.bitsPerPixel() == 8)
        appendPalette(out, bitmap.colorTable());
    return out;
}

}  // namespace

const FormatCodec& pcxCodec()
{
    static const FormatCodec codec{"PCX",     recognisePcx, describePcx,
                                   decodePcx, encodePcx,    plainDepth};
    return codec;
}

}  // namespace codeclib
