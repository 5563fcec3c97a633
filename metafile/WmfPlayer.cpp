// Windows metafile records after [MS-WMF]: 16-bit records whose parameters mostly come in
// reverse order (y before x, bottom-right before top-left). The placeable header, when present,
// gives the picture's box in metafile units and the units per inch.

#include "metafile/DeviceIndependentBitmap.h"
#include "metafile/Metafile.h"

#include <QPicture>

#include <variant>

namespace metafile {
namespace {

// These four bytes open a file that has the placeable header. inspectWmf looks for them first, and
// when they are there the ordinary 18-byte header starts at offset 22 instead of 0.
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::size_t PlaceableSize = 22;
constexpr std::size_t HeaderSize = 18;

// A clip or fill area kept in the units of its record. regionInDevice maps it at the moment of
// use, so one region follows whatever window and viewport are then in force.
struct Region {
    QPainterPath logical;
};
using Object =
    std::variant<std::monostate, Pen, Brush, Font, std::shared_ptr<const Palette>, Region>;

// One record, with its offset counted from the start of the file. The size includes the 6 bytes of
// length and function, so in a slice made from it the first parameter sits at offset 6.
struct RecordRef {
    std::size_t offset;
    std::size_t size;  // bytes
    std::uint16_t function;
};

// Walks the records; throws Damaged when one leaves the file or the end record is missing.
template <class Visit>
void walkRecords(const ByteReader& file, std::size_t first, std::size_t end, Visit visit)
{
    std::size_t at = first;
    std::size_t count = 0;
    while (true) {
        // These 6 bytes hold the length and the function. Checking them against `end` also keeps
        // `end - at` below from wrapping round.
        if (!file.has(at, 6) || at + 6 > end)
            throw Damaged(QStringLiteral("Metafile is truncated"));
        // The length is counted in 16-bit words and held in 64 bits, so doubling even the largest
        // 32-bit value cannot overflow before it is compared with the bytes left.
        const std::uint64_t words = file.u32(at);
        const std::uint16_t function = file.u16(at + 4);
        // The end record is recognised before its length is looked at, so its length field does
        // not matter and bytes after it are ignored.
        if (function == 0)
            return;
        // Three words are the length and function alone. Anything shorter would be no whole
        // record, and a length of 0 would leave `at` in place and loop without progress.
        if (words < 3 || words * 2 > end - at)
            throw Damaged(QStringLiteral("Metafile record is damaged"));
        if (++count > MaxRecords)
            throw Damaged(QStringLiteral("Metafile has too many records"));
        if (!visit(RecordRef{at, static_cast<std::size_t>(words * 2), function}))
            return;
        at += static_cast<std::size_t>(words * 2);
    }
}

// Plays single records onto the canvas. It owns the object table that create, select and delete
// records address by slot number, while pen position, colours, mapping and clip belong to the
// canvas. playWmf makes a fresh player for each run, so no object survives from one playback to
// the next.
class WmfPlayer {
public:
    WmfPlayer(GdiCanvas& canvas, std::size_t objects) : canvas_(canvas), objects_(objects) {}
    void play(const ByteReader& r, std::uint16_t function);

private:
    DcState& st() { return canvas_.state(); }
    // Reads the parameter word at `index`, sign-extended: index 0 is offset 6, index 3 is offset
    // 12. Callers that need an unsigned value, such as a slot number, cast back to 16 bits; 40000
    // comes out as -25536 and the cast restores it.
    static int p(const ByteReader& r, std::size_t index) { return r.i16(6 + 2 * index); }
    static QPointF point(const ByteReader& r, std::size_t yIndex)
    {
        return QPointF(p(r, yIndex + 1), p(r, yIndex));
    }
    // Four parameters bottom, right, top, left starting at `index`.
    static QRectF box(const ByteReader& r, std::size_t index)
    {
        return QRectF(QPointF(p(r, index + 3), p(r, index + 2)),
                      QPointF(p(r, index + 1), p(r, index)));
    }
    QColor color(const ByteReader& r, std::size_t offset) const
    {
        return colorFromRef(r.u32(offset), palette());
    }
    // The palette that colour references and bitmaps are resolved with, or an empty one while none
    // is selected. The reference points into the canvas state, so use it before another record
    // changes that state.
    const Palette& palette() const
    {
        static const Palette none;
        return canvas_.state().palette ? *canvas_.state().palette : none;
    }
    static QPolygonF points(const ByteReader& r, std::size_t offset, std::size_t count)
    {
        // The whole array is checked before memory is reserved, so a false count cannot ask for
        // more points than the record holds. Points in arrays are stored x first, unlike the
        // single points that `point` reads.
        r.require(offset, count * 4);
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = 0; i < count; ++i)
            polygon.append(QPointF(r.i16(offset + i * 4), r.i16(offset + i * 4 + 2)));
        return polygon;
    }

    void create(Object object);
    const Object* object(std::size_t index) const
    {
        return index < objects_.size() ? &objects_[index] : nullptr;
    }
    void select(std::size_t index);
    void createPen(const ByteReader& r);
    void createBrush(const ByteReader& r);
    void createFont(const ByteReader& r);
    void createPalette(const ByteReader& r);
    void createRegion(const ByteReader& r);
    void createPatternBrush(const ByteReader& r, bool dib);
    std::optional<QPainterPath> regionInDevice(std::size_t index);
    void polyPolygon(const ByteReader& r);
    void textOut(const ByteReader& r);
    void extTextOut(const ByteReader& r);
    void bitmap(const ByteReader& r, std::uint16_t function);
    void regionRecord(const ByteReader& r, std::uint16_t function);

    GdiCanvas& canvas_;
    // Sized once from the object count in the file header and not grown afterwards. An empty
    // variant marks a free slot.
    std::vector<Object> objects_;
    // Shared by all the pattern brushes of one playback, since each decoded pattern passes through
    // it.
    PatternBudget patterns_;
};

// Puts the object in the lowest free slot. Create records do not name a slot, so later records
// rely on this order: with slots 0 to 2 taken and slot 1 deleted, the next object becomes number
// 1. When the table is full the object is dropped.
void WmfPlayer::create(Object object)
{
    for (Object& slot : objects_)
        if (std::holds_alternative<std::monostate>(slot)) {
            slot = std::move(object);
            return;
        }
}

void WmfPlayer::select(std::size_t index)
{
    const Object* o = object(index);
    // A region goes through the same select record as pens and brushes, but it replaces the clip
    // instead of a drawing tool. It is mapped to device units now, so later mapping changes do not
    // move it.
    if (o && !selectDrawingObject(st(), *o) && std::holds_alternative<Region>(*o))
        canvas_.combineClip(regionInDevice(index), RGN_COPY);
}

void WmfPlayer::createPen(const ByteReader& r)
{
    Pen pen;
    const auto style = static_cast<std::uint16_t>(p(r, 0));
    // The style word packs two things: the low four bits are the line style and the high byte
    // holds the flags. 0x0102 gives style 2 and flags 0x0100.
    pen.style = style & 0x0F;
    pen.flags = style & 0xFF00u;
    // The width is stored as a point, of which just the x part is used; its y part at offset 10 is
    // passed over, which is why the colour is read at 12. Width 0 makes the pen cosmetic.
    pen.width = std::abs(p(r, 1));
    pen.cosmetic = pen.width == 0;
    pen.color = color(r, 12);
    create(pen);
}

void WmfPlayer::createBrush(const ByteReader& r)
{
    Brush brush;
    brush.style = static_cast<std::uint16_t>(p(r, 0));
    brush.color = color(r, 8);
    brush.hatch = r.u16(12);
    // A style this record cannot describe becomes solid instead of being refused, because a brush
    // that took no slot would shift the numbers of the objects created after it.
    if (brush.style != BS_SOLID && brush.style != BS_NULL && brush.style != BS_HATCHED)
        brush.style = BS_SOLID;
    create(brush);
}

void WmfPlayer::createFont(const ByteReader& r)
{
    Font font;
    font.height = p(r, 0);
    font.width = std::abs(p(r, 1));
    font.escapement = p(r, 2);
    font.weight = p(r, 4);
    font.italic = r.u8(16) != 0;
    font.underline = r.u8(17) != 0;
    font.strikeOut = r.u8(18) != 0;
    font.pitchAndFamily = r.u8(23);
    std::size_t length = 0;
    // The face name ends at a zero byte, after 32 bytes or at the end of the record, whichever
    // comes first, so a record cut short right after its name is still accepted.
    while (length < 32 && r.has(24 + length, 1) && r.u8(24 + length) != 0)
        ++length;
    font.face = decodeAnsi(r.data() + 24, length);
    create(font);
}

void WmfPlayer::createPalette(const ByteReader& r)
{
    const std::size_t count = r.u16(8);
    auto palette = std::make_shared<Palette>();
    // Entries are 4 bytes each from offset 10: red, green, blue and a byte that is not used. A
    // count larger than the record runs into the reader's bounds check, and the palette is then
    // not created.
    for (std::size_t i = 0; i < count; ++i)
        palette->push_back(qRgb(r.u8(10 + i * 4), r.u8(11 + i * 4), r.u8(12 + i * 4)));
    create(std::shared_ptr<const Palette>(std::move(palette)));
}

// Builds the region from horizontal bands. Each band has a count of x values, its top and bottom,
// then the x values in left and right pairs.
void WmfPlayer::createRegion(const ByteReader& r)
{
    Region region;
    const int scans = r.i16(16);
    std::size_t at = 28;
    for (int s = 0; s < scans; ++s) {
        const std::size_t count = r.u16(at);
        const double top = r.i16(at + 2), bottom = r.i16(at + 4);
        // Two x values make one rectangle, so a count of 4 gives two rectangles in the band. A
        // last value without a partner is left out.
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            const double left = r.i16(at + 6 + i * 2), right = r.i16(at + 8 + i * 2);
            region.logical.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
        }
        // A band takes 6 bytes before its x values, 2 for each value and 2 after them: with 4
        // values the next band starts 16 bytes on.
        at += 8 + count * 2;
    }
    // With no bands listed, the bounding box in the record stands for the whole region.
    if (scans <= 0)
        region.logical.addRect(
            QRectF(QPointF(r.i16(20), r.i16(22)), QPointF(r.i16(24), r.i16(26))));
    create(std::move(region));
}

// META_DIBCREATEPATTERNBRUSH carries a DIB; META_CREATEPATTERNBRUSH an old 1-bit device bitmap.
void WmfPlayer::createPatternBrush(const ByteReader& r, bool dib)
{
    Brush brush;
    brush.style = BS_DIBPATTERN;
    if (dib) {
        const auto colors = p(r, 1) == 1 ? DibColors::PaletteIndices : DibColors::Rgb;
        brush.pattern =
            patterns_.admit(decodeDib(packedDib(r.from(10), colors), palette(), DibAlpha::Ignore));
    } else {
        const int width = p(r, 1), height = p(r, 2), widthBytes = p(r, 3);
        const int bitsPerPixel = r.u8(15);
        // Sides of at most 256 bound the work. The byte count for all rows must be in the record,
        // and a row must have enough bits for the width, or the pixel loop would read into the
        // next row.
        if (width > 0 && height > 0 && width <= 256 && height <= 256 && bitsPerPixel == 1 &&
            r.has(38, static_cast<std::size_t>(widthBytes) * height) && widthBytes * 8 >= width) {
            QImage image(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1 of
                    // the row, shifted down by 7 - 2 = 5. Set bits become white and clear ones
                    // black.
                    const bool set = (r.u8(38 + static_cast<std::size_t>(y * widthBytes + x / 8)) >>
                                      (7 - x % 8)) &
                                     1;
                    image.setPixel(x, y, set ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
                }
            brush.pattern = patterns_.admit(image);
        }
    }
    // Without a usable pattern the brush is still created, as a solid one, so that the slots of
    // later objects stay as the file expects.
    if (brush.pattern.isNull())
        brush.style = BS_SOLID;
    create(std::move(brush));
}

// Gives the region in that slot as a device path under the current mapping, or nothing when the
// slot is out of range, empty or holds another kind of object.
std::optional<QPainterPath> WmfPlayer::regionInDevice(std::size_t index)
{
    const Object* o = object(index);
    const auto* region = o ? std::get_if<Region>(o) : nullptr;
    if (!region)
        return std::nullopt;
    return canvas_.logicalToDevice().map(region->logical);
}

void WmfPlayer::polyPolygon(const ByteReader& r)
{
    const std::size_t polygons = r.u16(6);
    // All the point counts come first and the points of all polygons follow. For polygons of 3 and
    // 4 points the counts are at 8 and 10, and the points start at 12 and at 12 + 3 * 4 = 24.
    std::size_t at = 8 + polygons * 2;
    std::vector<QPolygonF> all;
    for (std::size_t i = 0; i < polygons; ++i) {
        const std::size_t count = r.u16(8 + i * 2);
        // Caps the points of the whole record, since `at` keeps growing over the polygons. The
        // exception is caught in playWmf, so an oversized record draws none of its polygons.
        if (at + count * 4 > MaxPoints * 4)
            throw RecordOverrun();
        all.push_back(points(r, at, count));
        at += count * 4;
    }
    canvas_.polyPolygon(all);
}

void WmfPlayer::textOut(const ByteReader& r)
{
    const std::size_t count = static_cast<std::uint16_t>(p(r, 0));
    r.require(8, count);
    // Text is padded to an even number of bytes and the position comes after it, y first. With 5
    // characters the padded length is 6, so y is at 14 and x at 16.
    const std::size_t padded = (count + 1) & ~std::size_t{1};
    TextRun run;
    run.text = decodeAnsi(r.data() + 8, count);
    run.reference = QPointF(r.i16(10 + padded), r.i16(8 + padded));
    canvas_.text(run);
}

void WmfPlayer::extTextOut(const ByteReader& r)
{
    TextRun run;
    run.reference = point(r, 0);
    const std::size_t count = static_cast<std::uint16_t>(p(r, 2));
    run.options = static_cast<std::uint16_t>(p(r, 3));
    std::size_t at = 14;
    // The rectangle is in the record just when one of these options is set, and the text then
    // starts at 22 instead of 14. Unlike most parameters its corners are stored left, top, right,
    // bottom.
    if (run.options & (ETO_OPAQUE | ETO_CLIPPED)) {
        run.rect = QRectF(QPointF(r.i16(14), r.i16(16)), QPointF(r.i16(18), r.i16(20)));
        at += 8;
    }
    r.require(at, count);
    run.text = decodeAnsi(r.data() + at, count);
    at += (count + 1) & ~std::size_t{1};
    // Character advances are optional. They are taken when there is one for each byte of text and
    // otherwise left empty, so a partial array is not used.
    if (r.has(at, count * 2))
        for (std::size_t i = 0; i < count; ++i)
            run.dx.push_back(r.i16(at + i * 2));
    canvas_.text(run);
}

void WmfPlayer::bitmap(const ByteReader& r, std::uint16_t function)
{
    const std::uint32_t rop = r.u32(6);
    // Without a bitmap the blit records carry one more (reserved) parameter.
    const bool withBitmap = r.size() / 2 != static_cast<std::size_t>((function >> 8) + 3);
    QRectF dest, source;
    std::size_t dibAt = 0;
    bool fromBottom = false;
    DibColors colors = DibColors::Rgb;
    switch (function) {
    case 0x0940:  // META_DIBBITBLT
        if (withBitmap) {
            // Source and destination share one width and height here, as this blit does not scale.
            // The reserved word of the form without a bitmap moves its destination values up by
            // one index.
            source = QRectF(p(r, 3), p(r, 2), p(r, 5), p(r, 4));
            dest = QRectF(p(r, 7), p(r, 6), p(r, 5), p(r, 4));
            dibAt = 22;
        } else {
            dest = QRectF(p(r, 8), p(r, 7), p(r, 6), p(r, 5));
        }
        break;
    case 0x0B41:  // META_DIBSTRETCHBLT
        if (withBitmap) {
            source = QRectF(p(r, 5), p(r, 4), p(r, 3), p(r, 2));
            dest = QRectF(p(r, 9), p(r, 8), p(r, 7), p(r, 6));
            dibAt = 26;
        } else {
            dest = QRectF(p(r, 10), p(r, 9), p(r, 8), p(r, 7));
        }
        break;
    case 0x0F43:  // META_STRETCHDIB
        colors = p(r, 2) == 1 ? DibColors::PaletteIndices : DibColors::Rgb;
        source = QRectF(p(r, 6), p(r, 5), p(r, 4), p(r, 3));
        dest = QRectF(p(r, 10), p(r, 9), p(r, 8), p(r, 7));
        dibAt = 28;
        fromBottom = true;
        break;
    case 0x0D33: {  // META_SETDIBTODEV
        colors = p(r, 0) == 1 ? DibColors::PaletteIndices : DibColors::Rgb;
        source = QRectF(p(r, 4), p(r, 3), p(r, 6), p(r, 5));
        dest = QRectF(p(r, 8), p(r, 7), p(r, 6), p(r, 5));
        const DibSource dib = packedDib(r.from(24), colors);
        const QImage image = decodeDib(dib, palette(), DibAlpha::Ignore);
        // The record counts source rows from the bottom of a bottom-up bitmap, while the decoded
        // image counts from the top. For an image 100 high, top 10 and height 30 become 100 - 10 -
        // 30 = 60.
        if (!image.isNull() && dibIsBottomUp(dib.info))
            source.moveTop(image.height() - source.top() - source.height());
        // This record has no raster operation of its own: the words read as `rop` above are its
        // colour usage and the parameter after it. A fixed operation is passed instead.
        canvas_.blit(dest, image, source, 0x00CC0020);
        return;
    }
    default:  // META_PATBLT
        dest = QRectF(p(r, 5), p(r, 4), p(r, 3), p(r, 2));
        break;
    }
    // No offset was set, so the blit works without a source, and the canvas gets an empty image
    // with the record's raster operation.
    if (dibAt == 0) {
        canvas_.blit(dest, QImage(), QRectF(), rop);
        return;
    }
    const DibSource dib = packedDib(r.from(dibAt), colors);
    const QImage image = decodeDib(dib, palette(), DibAlpha::Ignore);
    // A bitmap that was present but could not be decoded draws nothing. Passing the empty image on
    // would turn the record into a blit without a source.
    if (image.isNull())
        return;
    if (fromBottom && dibIsBottomUp(dib.info))
        source.moveTop(image.height() - source.top() - source.height());
    canvas_.blit(dest, image, source, rop);
}

void WmfPlayer::regionRecord(const ByteReader& r, std::uint16_t function)
{
    const auto region = regionInDevice(static_cast<std::uint16_t>(p(r, 0)));
    if (!region)
        return;
    const Object* brushObject = object(static_cast<std::uint16_t>(p(r, 1)));
    const Brush* brush = brushObject ? std::get_if<Brush>(brushObject) : nullptr;
    switch (function) {
    case 0x0228:  // META_FILLREGION
        if (brush)
            canvas_.fillRegion(*region, *brush);
        break;
    case 0x0429:  // META_FRAMEREGION
        // The frame's thickness is stored height first, so the horizontal part is index 3 and the
        // vertical part index 2.
        if (brush)
            canvas_.frameRegion(*region, *brush, QSizeF(p(r, 3), p(r, 2)));
        break;
    case 0x012A:
        canvas_.invertRegion(*region);
        break;
    default:
        canvas_.fillRegion(*region, st().brush);
        break;  // META_PAINTREGION
    }
}

// Routes one record by its function number. Setters write the canvas state directly, while changes
// of mapping, clip and position go through canvas methods. Reading past the record's end throws,
// which abandons this record but keeps changes already made by earlier ones.
void WmfPlayer::play(const ByteReader& r, std::uint16_t function)
{
    switch (function) {
    case 0x001E:
        canvas_.saveDC();
        break;
    case 0x0127:
        canvas_.restoreDC(p(r, 0));
        break;
    case 0x0102:
        st().bkMode = p(r, 0);
        break;
    case 0x0103:
        canvas_.setMapMode(p(r, 0));
        break;
    case 0x0104:
        st().rop2 = p(r, 0);
        break;
    case 0x0106:
        st().polyFillMode = p(r, 0);
        break;
    case 0x0107:
        st().stretchMode = p(r, 0);
        break;
    case 0x0108:
        st().textCharExtra = p(r, 0);
        break;
    case 0x012E:
        st().textAlign = static_cast<std::uint16_t>(p(r, 0));
        break;
    case 0x0201:
        st().bkColor = color(r, 6);
        break;
    case 0x0209:
        st().textColor = color(r, 6);
        break;
    case 0x020B:
        canvas_.setWindowOrg(point(r, 0));
        break;
    case 0x020C:
        canvas_.setWindowExt(QSizeF(p(r, 1), p(r, 0)));
        break;
    case 0x020D:
        canvas_.setViewportOrg(point(r, 0));
        break;
    case 0x020E:
        canvas_.setViewportExt(QSizeF(p(r, 1), p(r, 0)));
        break;
    case 0x020F:
        canvas_.offsetWindowOrg(point(r, 0));
        break;
    case 0x0211:
        canvas_.offsetViewportOrg(point(r, 0));
        break;
    case 0x0410:
        // The file stores y denominator, y numerator, x denominator, x numerator. Reading from
        // index 3 down to 0 passes the x fraction first, each numerator before its denominator.
        canvas_.scaleWindowExt(p(r, 3), p(r, 2), p(r, 1), p(r, 0));
        break;
    case 0x0412:
        canvas_.scaleViewportExt(p(r, 3), p(r, 2), p(r, 1), p(r, 0));
        break;
    case 0x0214:
        canvas_.moveTo(point(r, 0));
        break;
    case 0x0213:
        canvas_.lineTo(point(r, 0));
        break;
    case 0x0325:
        canvas_.polyline(points(r, 8, r.u16(6)));
        break;
    case 0x0324:
        canvas_.polygon(points(r, 8, r.u16(6)));
        break;
    case 0x0538:
        polyPolygon(r);
        break;
    case 0x041B:
        canvas_.rectangle(box(r, 0));
        break;
    case 0x0418:
        canvas_.ellipse(box(r, 0));
        break;
    case 0x061C:
        // The corner size comes before the box in the record, so the box starts at index 2.
        canvas_.roundRect(box(r, 2), QSizeF(p(r, 1), p(r, 0)));
        break;
    case 0x0817:
        // The end point is stored first, then the start point, then the box. The canvas gets them
        // in the order box, start, end, and pies and chords share this layout.
        canvas_.arc(ArcKind::Arc, box(r, 4), point(r, 2), point(r, 0));
        break;
    case 0x081A:
        canvas_.arc(ArcKind::Pie, box(r, 4), point(r, 2), point(r, 0));
        break;
    case 0x0830:
        canvas_.arc(ArcKind::Chord, box(r, 4), point(r, 2), point(r, 0));
        break;
    case 0x041F:
        // The colour takes the first two parameter words, which puts the point at index 2.
        canvas_.setPixel(point(r, 2), color(r, 6));
        break;
    case 0x0521:
        textOut(r);
        break;
    case 0x0A32:
        extTextOut(r);
        break;
    case 0x0416:
        canvas_.intersectClipRect(box(r, 0));
        break;
    case 0x0415:
        canvas_.excludeClipRect(box(r, 0));
        break;
    case 0x0220:
        canvas_.offsetClip(point(r, 0));
        break;
    case 0x012C:
        canvas_.combineClip(regionInDevice(static_cast<std::uint16_t>(p(r, 0))), RGN_COPY);
        break;
    case 0x012D:
        select(static_cast<std::uint16_t>(p(r, 0)));
        break;
    case 0x0234: {  // META_SELECTPALETTE
        const Object* o = object(static_cast<std::uint16_t>(p(r, 0)));
        // The state shares ownership of the palette, so it stays usable after its slot is deleted.
        // A slot holding something else leaves the current palette alone.
        if (const auto* palette = o ? std::get_if<std::shared_ptr<const Palette>>(o) : nullptr)
            st().palette = *palette;
        break;
    }
    case 0x01F0:
        // Emptying the slot makes it available to `create`, which takes the lowest free one. An
        // index beyond the table is ignored.
        if (const std::size_t index = static_cast<std::uint16_t>(p(r, 0)); index < objects_.size())
            objects_[index] = std::monostate{};
        break;
    case 0x00F7:
        createPalette(r);
        break;
    case 0x02FA:
        createPen(r);
        break;
    case 0x02FC:
        createBrush(r);
        break;
    case 0x02FB:
        createFont(r);
        break;
    case 0x06FF:
        createRegion(r);
        break;
    case 0x0142:
        createPatternBrush(r, true);
        break;
    case 0x01F9:
        createPatternBrush(r, false);
        break;
    case 0x0228:
    case 0x0429:
    case 0x012A:
    case 0x012B:
        regionRecord(r, function);
        break;
    case 0x061D:
    case 0x0940:
    case 0x0B41:
    case 0x0F43:
    case 0x0D33:
        bitmap(r, function);
        break;
    default:
        break;  // escapes, palette animation, flood fills: nothing to draw faithfully
    }
}

// What one pass over the records tells before playing: the first window and the EMF that
// GetWinMetaFileBits embeds in MFCOMMENT escapes ("WMFC" chunks, [MS-WMF] 2.3.6.13).
struct Prescan {
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    QByteArray embeddedEmf;
    std::size_t embeddedSize = 0;  // as the chunks declare it
};

// Adds one piece of the embedded enhanced metafile. Other escapes are passed over. Once a piece is
// inconsistent, `broken` stops all further collecting.
void collectEmfChunk(const ByteReader& r, std::size_t fileSize, Prescan& scan, bool& broken)
{
    constexpr std::uint16_t MFCOMMENT = 0x000F;
    constexpr std::uint32_t WMFC = 0x43464D57;
    if (broken || !r.has(0, 44) || r.u16(6) != MFCOMMENT || r.u32(10) != WMFC || r.u32(14) != 1)
        return;
    const std::size_t total = r.u32(40);
    const std::size_t chunk = r.u32(32);
    // The declared total may not exceed the file that carries it, the piece must lie inside its
    // record, and the pieces together may not exceed the total. This keeps the collected bytes
    // within the file's size.
    if (total > fileSize || !r.has(44, chunk) ||
        static_cast<std::size_t>(scan.embeddedEmf.size()) + chunk > total) {
        broken = true;
        return;
    }
    scan.embeddedSize = total;
    scan.embeddedEmf.append(reinterpret_cast<const char*>(r.data() + 44),
                            static_cast<qsizetype>(chunk));
}

// Walks the whole file before anything is drawn, so damage to the record chain surfaces here as
// Damaged. Just the first window origin and the first extent are kept; later ones are left to
// playback.
Prescan prescan(const ByteReader& file, std::size_t first, std::size_t end)
{
    Prescan scan;
    bool broken = false;
    walkRecords(file, first, end, [&](const RecordRef& rec) {
        const ByteReader r = file.slice(rec.offset, rec.size);
        if (rec.function == 0x020B && !scan.origin && r.has(6, 4))
            scan.origin = QPointF(r.i16(8), r.i16(6));
        if (rec.function == 0x020C && !scan.extent && r.has(6, 4))
            scan.extent = QSizeF(r.i16(8), r.i16(6));
        if (rec.function == 0x0626)
            collectEmfChunk(r, file.size(), scan, broken);
        return true;
    });
    // An incomplete embedded file is discarded and the WMF's own records remain to be played.
    // Without any pieces both sizes are 0 and the result is empty anyway.
    if (broken || static_cast<std::size_t>(scan.embeddedEmf.size()) != scan.embeddedSize)
        scan.embeddedEmf.clear();
    return scan;
}

// Makes window and viewport the same rectangle, so a logical unit is a device unit at the start. A
// window set by the file is then stretched over the viewport, which begins as the whole frame.
void setIdentityWindow(DcState& state, const QRectF& frame)
{
    state.mapMode = MM_ANISOTROPIC;
    state.windowOrg = state.viewportOrg = frame.topLeft();
    state.windowExt = state.viewportExt = frame.size();
}

// A headerless file that never sets its window: its frame is what it draws.
QRectF measureDrawing(const ByteReader& file, const Layout& layout)
{
    QPicture picture;
    {
        // The painter has to be destroyed before the bounds are read, as the recording is complete
        // only when painting has ended; hence the inner block.
        QPainter painter(&picture);
        // Clipping is off because the 1 by 1 frame is a placeholder: clipping to it would cut away
        // the very drawing that is being measured.
        GdiCanvas canvas(painter, QRectF(0, 0, 1, 1), layout.setup, Clipping::None);
        playWmf(file, layout, canvas);
    }
    return QRectF(picture.boundingRect());
}

// Converts a size in file units to pixels at 96 per inch: 2880 units at 1440 per inch are 192
// pixels. Negative extents, which flip an axis, count by their magnitude.
QSize screenSize(const QSizeF& units, double unitsPerInch)
{
    return QSize(qRound(std::abs(units.width()) * 96 / unitsPerInch),
                 qRound(std::abs(units.height()) * 96 / unitsPerInch));
}

}  // namespace

// Checks the headers and the record chain, then settles the frame from the best source there is: a
// placeable box with an area, else the first window extent, else the measured drawing.
Layout inspectWmf(const ByteReader& file)
{
    Layout layout;
    std::size_t header = 0;
    std::optional<QRectF> box;
    double inch = 96;
    if (file.has(0, 4) && file.u32(0) == PlaceableKey) {
        if (!file.has(0, PlaceableSize))
            throw Damaged(QStringLiteral("Metafile is truncated"));
        box = QRectF(QPointF(file.i16(6), file.i16(8)), QPointF(file.i16(10), file.i16(12)))
                  .normalized();
        // A resolution of 0 would divide by zero in screenSize, so 1440 units per inch take its
        // place.
        inch = file.u16(14) != 0 ? file.u16(14) : 1440;
        header = PlaceableSize;
    }
    // The header gives its own length in words, and 9 words are the 18 bytes of HeaderSize.
    if (!file.has(header, HeaderSize) || file.u16(header + 2) != 9 ||
        (file.u16(header) != 1 && file.u16(header) != 2))
        throw Damaged(QStringLiteral("Metafile header is damaged"));
    layout.objectCount = file.u16(header + 10);
    layout.firstRecord = header + HeaderSize;
    layout.end = file.size();
    const Prescan window = prescan(file, layout.firstRecord, layout.end);
    layout.embeddedEmf = window.embeddedEmf;
    layout.setup.pixelsPerMm = QSizeF(inch / 25.4, inch / 25.4);
    if (box && !box->isEmpty()) {
        layout.setup.frame = *box;
        layout.pixelSize = screenSize(box->size(), inch);
    } else if (window.extent) {
        // Normalizing turns a flipped window into a proper rectangle: origin (0, 100) with extent
        // (200, -100) gives a frame from (0, 0), 200 wide and 100 high.
        layout.setup.frame = QRectF(window.origin.value_or(QPointF()), *window.extent).normalized();
        layout.pixelSize = screenSize(window.extent->toSize(), 96);
    } else {
        layout.setup.frame = QRectF(0, 0, 1, 1);
        // The measurement plays the records with this layout, so the object count, first record
        // and end must already be set, and the mapping must be one to one for its bounds to be in
        // file units.
        setIdentityWindow(layout.setup.initial, layout.setup.frame);
        layout.setup.frame = measureDrawing(file, layout);
        layout.pixelSize = layout.setup.frame.size().toSize();
    }
    // Repeated for all three cases, since the measured frame has just replaced the placeholder
    // that the mapping was built on.
    setIdentityWindow(layout.setup.initial, layout.setup.frame);
    return layout;
}

void playWmf(const ByteReader& file, const Layout& layout, GdiCanvas& canvas)
{
    WmfPlayer player(canvas, layout.objectCount);
    walkRecords(file, layout.firstRecord, layout.end, [&](const RecordRef& rec) {
        try {
            player.play(file.slice(rec.offset, rec.size), rec.function);
        } catch (const RecordOverrun&) {
            // A short record draws nothing; the rest of the picture still plays.
        }
        return true;
    });
}

}  // namespace metafile
