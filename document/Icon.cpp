/*
 * Turns the bytes of an icon or cursor file into drawable images. Constructing the directory
 * checks the file header and reads each image's own header into an entry; decoding an entry then
 * takes the PNG route through Qt or the BMP route through the row decoder here. Both yield an
 * opaque layer and, for masked BMP pixels that are not black, an inverse layer which drawing XORs
 * on afterwards. File reads go through one bounds-checked view, so truncated data ends in
 * EInvalidGraphic. The graphic class at the end decodes the standard entry before it touches its
 * own state.
 */
#include "document/Icon.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "document/FileBytes.h"

namespace document {
namespace {

constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr int InfoHeaderSize = 40;
constexpr int BI_RGB = 0;
constexpr int BI_BITFIELDS = 3;
constexpr int StandardSize = 32;
const char PngSignature[] = "\x89PNG\r\n\x1a\n";
// Given apart from the array, whose size is 9 because of the literal's closing zero.
constexpr int PngSignatureSize = 8;
constexpr int PngHeaderEnd = 29;  // signature, IHDR length, type and its 13 bytes

// Being noreturn, it can end a branch of a function that must return a value, as the default case
// of pngBitsPerPixel does.
[[noreturn]] void damaged(const QString& what) { throw EInvalidGraphic(what); }

// Little- and big-endian reads that refuse to leave the data.
class ByteView {
public:
    ByteView(const QByteArray& bytes, qint64 offset, qint64 size)
        : bytes_(bytes),
          offset_(offset),
          size_(size)
    {
        // Offsets and sizes come from 32-bit file fields, so their sum cannot overflow in qint64.
        // The view keeps a reference to the bytes, which must outlive it.
        if (offset < 0 || size < 0 || offset + size > bytes.size())
            damaged(QStringLiteral("Icon image lies outside the file"));
    }
    qint64 size() const { return size_; }
    // Checks the whole range before giving out a pointer, so a caller may index up to count bytes
    // from it without further checks. Positions are relative to the view, not to the file.
    const uchar* at(qint64 position, qint64 count) const
    {
        if (position < 0 || count < 0 || position + count > size_)
            damaged(QStringLiteral("Icon image is truncated"));
        return reinterpret_cast<const uchar*>(bytes_.constData()) + offset_ + position;
    }
    std::uint32_t u8(qint64 position) const { return *at(position, 1); }
    std::uint32_t u16(qint64 position) const
    {
        const uchar* p = at(position, 2);
        return p[0] | (std::uint32_t{p[1]} << 8);
    }
    std::uint32_t u32(qint64 position) const
    {
        const uchar* p = at(position, 4);
        // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
        // would be shifted into the sign bit.
        return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
               (std::uint32_t{p[3]} << 24);
    }
    std::int32_t i32(qint64 position) const { return static_cast<std::int32_t>(u32(position)); }
    std::uint32_t u32BigEndian(qint64 position) const
    {
        const uchar* p = at(position, 4);
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
               (std::uint32_t{p[2]} << 8) | p[3];
    }
    // Data shorter than the prefix gives false instead of throwing, because the size is tested
    // before at is called.
    bool startsWith(const char* prefix, int length) const
    {
        return size_ >= length &&
               std::equal(prefix, prefix + length, reinterpret_cast<const char*>(at(0, length)));
    }
    QByteArray bytes() const { return bytes_.mid(offset_, size_); }

private:
    const QByteArray& bytes_;
    qint64 offset_;
    qint64 size_;
};

// Works in qint64 so that the product of two int sides cannot overflow. Zero and negative sides
// are refused first, which lets later code use the sides as loop bounds and allocation sizes.
void checkPixelCount(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        damaged(QStringLiteral("Icon image has no pixels"));
    if (width * height > image::MaxPixels || width > 65535 || height > 65535)
        damaged(QStringLiteral("Icon image too large"));
}

// Bits per pixel of a PNG image from its colour type and sample depth.
int pngBitsPerPixel(int colorType, int depth)
{
    switch (colorType) {
    case 0:
    case 3:
        return depth;
    case 2:
        return 3 * depth;
    case 4:
        return 2 * depth;
    case 6:
        return 4 * depth;
    default:
        damaged(QStringLiteral("Icon PNG image has an unknown colour type"));
    }
}

void readPngHeader(const ByteView& image, IconEntry& entry)
{
    // Checks the fixed header once up front, so a short image fails before the entry is changed.
    image.at(0, PngHeaderEnd);
    entry.Png = true;
    // The cap keeps a value of 2^31 or more from turning negative in the cast to int. A capped
    // side is still far above 65535, so checkPixelCount refuses it as too large.
    entry.Width = static_cast<int>(std::min<std::uint32_t>(image.u32BigEndian(16), 1u << 30));
    entry.Height = static_cast<int>(std::min<std::uint32_t>(image.u32BigEndian(20), 1u << 30));
    // Sixteen-bit samples with alpha would give 4 * 16 = 64 bits; the depth is held at 32, the
    // deepest value an entry reports.
    entry.BitsPerPixel = std::min(pngBitsPerPixel(image.u8(25), image.u8(24)), 32);
    checkPixelCount(entry.Width, entry.Height);
}

// A 32 x 32 image stores the height 64, which is halved to 32. A negative stored height stays
// negative or becomes 0 and is refused by checkPixelCount.
void readBmpHeader(const ByteView& image, IconEntry& entry)
{
    const std::uint32_t headerSize = image.u32(0);
    if (headerSize < InfoHeaderSize)
        damaged(QStringLiteral("Icon image has an unknown header"));
    entry.Width = image.i32(4);
    // The height counts the colour rows and the mask rows.
    entry.Height = image.i32(8) / 2;
    entry.BitsPerPixel = static_cast<int>(image.u16(14));
    checkPixelCount(entry.Width, entry.Height);
}

// Reads the directory record for the image's place only, then lets the signature at that place
// choose the header reader. Throws when the image lies outside the file or its header is unusable;
// the constructor of IconDirectory catches that for each entry.
IconEntry readEntry(const QByteArray& bytes, int index, IconFileType type)
{
    const ByteView directory(bytes, 0, bytes.size());
    const qint64 at = DirectoryHeaderSize + qint64{index} * DirectoryEntrySize;
    IconEntry entry;
    entry.Size = directory.u32(at + 8);
    entry.Offset = directory.u32(at + 12);
    // Only cursors keep a hot spot in these two fields; in icon files the same bytes have another
    // meaning, so the hot spot stays at 0, 0.
    if (type == IconFileType::Cursor)
        entry.HotSpot = QPoint(static_cast<int>(directory.u16(at + 4)),
                               static_cast<int>(directory.u16(at + 6)));
    const ByteView image(bytes, entry.Offset, entry.Size);
    if (image.startsWith(PngSignature, PngSignatureSize))
        readPngHeader(image, entry);
    else
        readBmpHeader(image, entry);
    return entry;
}

int sizeDistance(const IconEntry& entry)
{
    return std::abs(entry.Width - StandardSize) + std::abs(entry.Height - StandardSize);
}

// The pixels the mask hides become transparent; hidden non-black ones go to the inverse image.
void applyMask(IconImage& result, const QImage& colors, const std::vector<bool>& hidden)
{
    const int w = colors.width();
    const int h = colors.height();
    result.Opaque = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    QImage inverse(w, h, QImage::Format_RGB32);
    inverse.fill(Qt::black);
    bool inverts = false;
    for (int y = 0; y < h; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(colors.constScanLine(y));
        auto* opaque = reinterpret_cast<QRgb*>(result.Opaque.scanLine(y));
        auto* xored = reinterpret_cast<QRgb*>(inverse.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Alpha is forced to 255 because a 32-bit image gets here only when its alpha is zero
            // throughout. At full alpha the premultiplied value equals the plain colour, so it can
            // be stored unconverted.
            const QRgb color = source[x] | 0xff000000u;
            if (!hidden[std::size_t(y) * std::size_t(w) + std::size_t(x)]) {
                opaque[x] = color;
                continue;
            }
            opaque[x] = 0;
            if ((color & 0xffffffu) != 0) {
                xored[x] = color;
                inverts = true;
            }
        }
    }
    // Without an inverting pixel Inverse stays null, which lets draw and composed skip their
    // second pass.
    if (inverts)
        result.Inverse = std::move(inverse);
}

// Decodes one BMP image laid out as header, optional colour table, colour rows and mask rows. It
// holds references to the view and the entry, so both must outlive it.
class BmpImageDecoder {
public:
    BmpImageDecoder(const ByteView& image, const IconEntry& entry) : image_(image), entry_(entry) {}

    IconImage decode() const
    {
        const int bpp = entry_.BitsPerPixel;
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
            damaged(QStringLiteral("Icon image has %1 bits per pixel").arg(bpp));
        const std::uint32_t compression = image_.u32(16);
        if (!(compression == BI_RGB || (compression == BI_BITFIELDS && bpp == 32)))
            damaged(QStringLiteral("Icon image is compressed"));
        const std::uint32_t headerSize = image_.u32(0);
        qint64 tableOffset = headerSize;
        // With the 40-byte header, three 4-byte channel masks stand between header and pixels;
        // longer headers are taken to include them.
        if (compression == BI_BITFIELDS && headerSize == InfoHeaderSize)
            tableOffset += 12;
        const std::vector<QRgb> table = colorTableAt(tableOffset);
        const qint64 colorsOffset = tableOffset + qint64(table.size()) * 4;
        // Rows are padded to whole 4-byte units. At 24 bits and width 17, (408 + 31) / 32 * 4
        // gives 52 bytes for 51 bytes of pixels.
        const qint64 colorStride = (qint64{entry_.Width} * bpp + 31) / 32 * 4;
        const qint64 maskOffset = colorsOffset + colorStride * entry_.Height;
        const qint64 maskStride = (qint64{entry_.Width} + 31) / 32 * 4;
        // Confirms that all colour rows are present before colorRows allocates the image.
        image_.at(colorsOffset, colorStride * entry_.Height);
        // Some 32-bit icons leave the mask out; their alpha channel says it all.
        const bool hasMask = maskOffset + maskStride * entry_.Height <= image_.size();
        if (!hasMask && bpp != 32)
            damaged(QStringLiteral("Icon image has no mask"));

        const QImage colors = colorRows(colorsOffset, colorStride, table);
        IconImage result;
        result.BitsPerPixel = bpp;
        result.HotSpot = entry_.HotSpot;
        // Any nonzero alpha makes the alpha channel decide alone, and the mask is ignored. The
        // depth test is needed because shallower pixels are built with alpha 255 and would
        // otherwise pass hasAlpha.
        if (bpp == 32 && hasAlpha(colors)) {
            result.Opaque = colors.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            return result;
        }
        // Without a mask the vector is all false, so every pixel counts as shown.
        const std::vector<bool> hidden =
            hasMask ? maskRows(maskOffset, maskStride)
                    : std::vector<bool>(std::size_t(entry_.Width) * std::size_t(entry_.Height));
        applyMask(result, colors, hidden);
        return result;
    }

private:
    std::vector<QRgb> colorTableAt(qint64 offset) const
    {
        if (entry_.BitsPerPixel > 8)
            return {};
        const std::uint32_t full = 1u << entry_.BitsPerPixel;
        const std::uint32_t used = image_.u32(32);
        // A count of zero means a full table, and one above the depth's limit is cut to it. At 4
        // bits the full table has 16 entries, so after a 40-byte header the colours start at 40 +
        // 16 * 4 = 104.
        const std::uint32_t count = used == 0 || used > full ? full : used;
        std::vector<QRgb> table(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const uchar* bgr = image_.at(offset + qint64{i} * 4, 4);
            table[i] = qRgb(bgr[2], bgr[1], bgr[0]);
        }
        return table;
    }

    // ARGB32 top-down; indices beyond the table show black.
    QImage colorRows(qint64 offset, qint64 stride, const std::vector<QRgb>& table) const
    {
        const int w = entry_.Width;
        const int h = entry_.Height;
        const int bpp = entry_.BitsPerPixel;
        QImage colors(w, h, QImage::Format_ARGB32);
        // QImage reports a failed allocation by being null, so it is turned into an exception
        // before scan lines are written.
        if (colors.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < h; ++y) {
            const uchar* row = image_.at(offset + stride * (h - 1 - y), stride);
            auto* line = reinterpret_cast<QRgb*>(colors.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = pixelOf(row, x, bpp, table);
        }
        return colors;
    }

    static QRgb pixelOf(const uchar* row, int x, int bpp, const std::vector<QRgb>& table)
    {
        if (bpp == 32)
            return qRgba(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]);
        if (bpp == 24)
            return qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads byte 1 with shift 4
        // and x = 3 reads the same byte with shift 0.
        const int perByte = 8 / bpp;
        const int shift = 8 - bpp * (x % perByte + 1);
        const std::size_t index = (row[x / perByte] >> shift) & ((1u << bpp) - 1);
        return index < table.size() ? table[index] : qRgb(0, 0, 0);
    }

    static bool hasAlpha(const QImage& colors)
    {
        for (int y = 0; y < colors.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(colors.constScanLine(y));
            if (std::any_of(line, line + colors.width(),
                            [](QRgb pixel) { return qAlpha(pixel) != 0; }))
                return true;
        }
        return false;
    }

    // Reads the 1-bit mask with the same bottom-up order and bit order as the colours, so its
    // flags line up with the lines of colorRows. A set bit hides the pixel.
    std::vector<bool> maskRows(qint64 offset, qint64 stride) const
    {
        const int w = entry_.Width;
        const int h = entry_.Height;
        std::vector<bool> hidden(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y) {
            const uchar* row = image_.at(offset + stride * (h - 1 - y), stride);
            for (int x = 0; x < w; ++x)
                hidden[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                    (row[x / 8] >> (7 - x % 8)) & 1;
        }
        return hidden;
    }

    const ByteView& image_;
    const IconEntry& entry_;
};

IconImage decodePng(const ByteView& image, const IconEntry& entry)
{
    const QImage decoded = QImage::fromData(image.bytes(), "PNG");
    if (decoded.isNull())
        damaged(QStringLiteral("Icon PNG image is damaged"));
    IconImage result;
    result.Opaque = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    result.BitsPerPixel = entry.BitsPerPixel;
    result.HotSpot = entry.HotSpot;
    return result;
}

}  // namespace

void IconImage::draw(QPainter& painter, const QRect& rect) const
{
    if (Opaque.isNull() || rect.isEmpty())
        return;
    painter.save();
    // Smoothing is used only when stretching; at the original size the pixels are drawn one to
    // one.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, rect.size() != Opaque.size());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(rect, Opaque);
    if (!Inverse.isNull()) {
        // Smoothing would blend inverse colours with their black surroundings and XOR the surface
        // with in-between values. This pass follows the opaque one, which left these pixels of the
        // surface untouched.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.drawImage(rect, Inverse);
    }
    painter.restore();
}

QImage IconImage::composed() const
{
    if (Inverse.isNull())
        return Opaque;
    // A separate copy is changed, so Opaque keeps its transparent pixels for draw.
    QImage composed = Opaque.copy();
    for (int y = 0; y < composed.height(); ++y) {
        const auto* inverse = reinterpret_cast<const QRgb*>(Inverse.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(composed.scanLine(y));
        for (int x = 0; x < composed.width(); ++x)
            if ((inverse[x] & 0xffffffu) != 0)
                line[x] = 0xff000000u;
    }
    return composed;
}

IconDirectory::IconDirectory(const QByteArray& bytes, IconFileType type)
    : bytes_(bytes),
      type_(type)
{
    if (bytes.size() < DirectoryHeaderSize)
        damaged(QStringLiteral("Icon file is too short"));
    const ByteView header(bytes_, 0, bytes_.size());
    if (header.u16(0) != 0 || header.u16(2) != std::uint32_t(type))
        damaged(type == IconFileType::Cursor ? QStringLiteral("Not a cursor file")
                                             : QStringLiteral("Not an icon file"));
    const int count = static_cast<int>(header.u16(4));
    if (count == 0)
        damaged(QStringLiteral("Icon file holds no image"));
    // Makes sure the whole directory is present before any entry is read; three entries need 6 + 3
    // * 16 = 54 bytes.
    header.at(DirectoryHeaderSize, qint64{count} * DirectoryEntrySize);
    // An entry that cannot be read is passed over, as long as another one can be shown.
    std::optional<EInvalidGraphic> firstError;
    for (int i = 0; i < count; ++i) {
        try {
            entries_.push_back(readEntry(bytes_, i, type_));
        } catch (const EInvalidGraphic& error) {
            if (!firstError)
                firstError = error;
        }
    }
    // The count is at least 1 here, so an empty list means that at least one read failed and
    // firstError is set.
    if (entries_.empty())
        throw *firstError;
}

// Distance is the sum of both side differences: 16 x 16 and 48 x 48 are each 32 away, and the
// larger one wins. On a full tie the earlier entry stays. The constructor guarantees at least one
// entry, so index 0 is valid.
int IconDirectory::standardEntry() const
{
    const auto better = [](const IconEntry& a, const IconEntry& b) {
        if (sizeDistance(a) != sizeDistance(b))
            return sizeDistance(a) < sizeDistance(b);
        if (a.Width * a.Height != b.Width * b.Height)
            return a.Width * a.Height > b.Width * b.Height;
        return a.BitsPerPixel > b.BitsPerPixel;
    };
    int best = 0;
    for (int i = 1; i < int(entries_.size()); ++i)
        if (better(entries_[std::size_t(i)], entries_[std::size_t(best)]))
            best = i;
    return best;
}

// The index counts the readable entries kept in entries_, which can differ from the position in
// the file when some were passed over. An index out of range throws std::out_of_range.
IconImage IconDirectory::decode(int index) const
{
    const IconEntry& entry = entries_.at(std::size_t(index));
    const ByteView image(bytes_, entry.Offset, entry.Size);
    if (entry.Png)
        return decodePng(image, entry);
    return BmpImageDecoder(image, entry).decode();
}

}  // namespace document

void TIcon::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(document::readFileBytes(fileName));
}

void TIcon::LoadFromBytes(const QByteArray& bytes)
{
    const document::IconDirectory directory(bytes, document::IconFileType::Icon);
    // Everything that can reject the file runs before the members are assigned, so a failed load
    // leaves the old image and bytes in place and Changed is not called.
    image_ =
        std::make_shared<const document::IconImage>(directory.decode(directory.standardEntry()));
    bytes_ = bytes;
    Changed();
}

void TIcon::Draw(QPainter& painter, const QRect& rect) const
{
    if (image_)
        image_->draw(painter, rect);
}

std::unique_ptr<TGraphic> TIcon::clone() const { return std::make_unique<TIcon>(*this); }
