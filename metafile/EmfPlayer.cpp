// Enhanced metafile records after [MS-EMF]: 32-bit records of a type and a byte size, the
// header first and EMR_EOF last; objects live in a handle table whose size the header gives.

#include "metafile/DeviceIndependentBitmap.h"
#include "metafile/Metafile.h"

#include <QLinearGradient>

#include <algorithm>
#include <variant>

namespace metafile {
namespace {

// The fixed fields that inspectEmf reads end here, the last being the 32-bit value at 84.
constexpr std::size_t HeaderSize = 88;
constexpr std::uint32_t EMR_EOF = 14;
// Marks a handle as a stock object; the remaining bits are then its number and not a table index.
constexpr std::uint32_t StockObject = 0x80000000u;

using Object = std::variant<std::monostate, Pen, Brush, Font, std::shared_ptr<const Palette>>;

// Hands each record before EMR_EOF to visit as its own reader, so offsets restart at the record's
// type field. inspectEmf runs this once with an empty visitor, which checks the chain of records
// before anything is drawn, and playEmf repeats the walk with the same end. Running out of bytes
// before EMR_EOF counts as damage.
template <class Visit>
void walkRecords(const ByteReader& file, std::size_t end, Visit visit)
{
    std::size_t at = 0;
    std::size_t count = 0;
    while (true) {
        if (at + 8 > end)
            throw Damaged(QStringLiteral("Metafile is truncated"));
        const std::uint32_t type = file.u32(at);
        const std::uint32_t size = file.u32(at + 4);
        // The position never passes end, so end - at cannot wrap. A size below 8 would not cover
        // the record's own type and size, and a size of zero would keep the loop in place.
        if (size < 8 || size % 4 != 0 || size > end - at)
            throw Damaged(QStringLiteral("Metafile record is damaged"));
        // A record can be as small as 8 bytes, so the file's length alone is a weak limit on the
        // work.
        if (++count > MaxRecords)
            throw Damaged(QStringLiteral("Metafile has too many records"));
        if (type == EMR_EOF)
            return;
        visit(file.slice(at, size), type);
        at += size;
    }
}

// Turns one record at a time into calls on the canvas. The drawing state belongs to the canvas;
// the player adds the object table and the pattern budget. Both carry over between records, so one
// player must see the whole file in order: a create record fills a slot that later records refer
// to by index.
class EmfPlayer {
public:
    // Every slot starts out as monostate, which means no object.
    EmfPlayer(GdiCanvas& canvas, std::size_t handles) : canvas_(canvas), objects_(handles) {}
    void play(const ByteReader& r, std::uint32_t type);

private:
    DcState& st() { return canvas_.state(); }
    const Palette& palette() const
    {
        // Gives colour lookups something to refer to while no palette is selected.
        static const Palette none;
        return canvas_.state().palette ? *canvas_.state().palette : none;
    }
    QColor color(const ByteReader& r, std::size_t at) const
    {
        // Uses the palette selected when the record plays, so a pen or brush keeps the colour it
        // got at creation even if another palette is selected later.
        return colorFromRef(r.u32(at), palette());
    }
    static QPointF point(const ByteReader& r, std::size_t at)
    {
        return QPointF(r.i32(at), r.i32(at + 4));
    }
    static QSizeF size(const ByteReader& r, std::size_t at)
    {
        return QSizeF(r.i32(at), r.i32(at + 4));
    }
    static QRectF box(const ByteReader& r, std::size_t at)
    {
        // Not normalised: corners stored in swapped order give negative sides.
        return QRectF(point(r, at), point(r, at + 8));
    }
    static QPolygonF points(const ByteReader& r, std::size_t at, std::size_t count, bool small)
    {
        const std::size_t step = small ? 4 : 8;
        // Tested before the multiplication and the reserve, so a damaged count cannot ask for a
        // huge polygon. With small, a point is two 16-bit values in 4 bytes, otherwise two 32-bit
        // values in 8.
        if (count > MaxPoints)
            throw RecordOverrun();
        r.require(at, count * step);
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t o = at + i * step;
            polygon.append(small ? QPointF(r.i16(o), r.i16(o + 2))
                                 : QPointF(r.i32(o), r.i32(o + 4)));
        }
        return polygon;
    }
    static QTransform xform(const ByteReader& r, std::size_t at)
    {
        // The file stores M11, M12, M21, M22, Dx and Dy, the order in which this constructor takes
        // them.
        return QTransform(r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16),
                          r.f32(at + 20));
    }

    void store(std::size_t index, Object object)
    {
        // The format reserves index 0 for the metafile itself. An index outside the table is
        // dropped without an error, and storing into a slot in use replaces its object.
        if (index > 0 && index < objects_.size())
            objects_[index] = std::move(object);
    }
    const Object* object(std::size_t index) const
    {
        // Stock handles give null too: their high bit lies far beyond a table sized by a 16-bit
        // count. An empty slot is not null but points to a monostate, so callers still have to
        // test the kind.
        return index > 0 && index < objects_.size() ? &objects_[index] : nullptr;
    }
    void select(std::uint32_t index);
    void polyRecord(const ByteReader& r, std::uint32_t type);
    void polyPolyRecord(const ByteReader& r, std::uint32_t type);
    void polyDraw(const ByteReader& r, bool small);
    void createPen(const ByteReader& r);
    void extCreatePen(const ByteReader& r);
    void createBrush(const ByteReader& r);
    void createPatternBrush(const ByteReader& r);
    void createFont(const ByteReader& r);
    void createPalette(const ByteReader& r);
    void text(const ByteReader& r, std::size_t at, bool wide);
    void smallText(const ByteReader& r);
    QImage bitmapAt(const ByteReader& r, std::size_t infoAt, std::size_t bitsAt,
                    std::size_t usageAt, DibAlpha alpha) const;
    void blit(const ByteReader& r, std::uint32_t type);
    void stretchDibits(const ByteReader& r, bool setToDevice);
    static std::optional<QPainterPath> region(const ByteReader& r, std::size_t at,
                                              std::size_t bytes);
    void regionRecord(const ByteReader& r, std::uint32_t type);
    void gradientFill(const ByteReader& r);

    GdiCanvas& canvas_;
    std::vector<Object> objects_;
    // One budget for all the pattern brushes of the picture. It only grows, so deleting a brush
    // frees none of it.
    PatternBudget patterns_;
};

void EmfPlayer::select(std::uint32_t index)
{
    // The number is tried as a pen, then as a brush, then as a font, and the first lookup that
    // knows it wins; 0x80000007 is looked up as 7.
    if (index & StockObject) {
        const unsigned stock = index & ~StockObject;
        if (auto pen = stockPen(stock))
            st().pen = *pen;
        else if (auto brush = stockBrush(stock))
            st().brush = *brush;
        else if (auto font = stockFont(stock))
            st().font = *font;
        else if (stock == 15)  // DEFAULT_PALETTE
            st().palette.reset();
        return;
    }
    // An index outside the table leaves the current selection as it is.
    if (const Object* o = object(index))
        selectDrawingObject(st(), *o);
}

// Bytes 8 to 23 hold the bounds of the drawing, which are not needed; the point count is at 24 and
// the points start at 28.
void EmfPlayer::polyRecord(const ByteReader& r, std::uint32_t type)
{
    const bool small = type >= 85;
    const QPolygonF pts = points(r, 28, r.u32(24), small);
    // The 16-bit types run parallel to the 32-bit ones, 83 higher, so 87 becomes 4, a polyline.
    switch (small ? type - 83 : type) {
    case 2:
        canvas_.polyBezier(pts);
        break;
    case 3:
        canvas_.polygon(pts);
        break;
    case 4:
        canvas_.polyline(pts);
        break;
    case 5:
        canvas_.polyBezierTo(pts);
        break;
    default:
        canvas_.polylineTo(pts);
        break;
    }
}

void EmfPlayer::polyPolyRecord(const ByteReader& r, std::uint32_t type)
{
    const bool small = type >= 90;
    const std::size_t polys = r.u32(24);
    const std::size_t total = r.u32(28);
    // Both counts are limited before they are multiplied into byte lengths.
    if (total > MaxPoints || polys > MaxPoints)
        throw RecordOverrun();
    // The point count of each figure comes first, then the points of all figures in one run.
    r.require(32, polys * 4);
    std::size_t at = 32 + polys * 4;
    r.require(at, total * (small ? 4 : 8));
    std::vector<QPolygonF> all;
    std::size_t used = 0;
    for (std::size_t i = 0; i < polys; ++i) {
        const std::size_t count = r.u32(32 + i * 4);
        // The counts so far never exceed total, so the subtraction cannot wrap. With a total of 10
        // and counts of 6 and 5, the second is refused because only 4 points are left. Nothing has
        // been drawn at that stage, so the whole record is dropped.
        if (count > total - used)
            throw RecordOverrun();
        all.push_back(points(r, at, count, small));
        at += count * (small ? 4 : 8);
        used += count;
    }
    // Types 7 and 90 are open polylines, 8 and 91 are closed polygons.
    if (type == 7 || type == 90)
        canvas_.polyPolyline(all);
    else
        canvas_.polyPolygon(all);
}

void EmfPlayer::polyDraw(const ByteReader& r, bool small)
{
    const std::size_t count = r.u32(24);
    const QPolygonF pts = points(r, 28, count, small);
    // One type byte for each point follows the points: 10 small points end at 68, where their
    // types begin. The points call has already refused a count beyond MaxPoints.
    const std::size_t typesAt = 28 + count * (small ? 4 : 8);
    r.require(typesAt, count);
    canvas_.polyDraw(pts,
                     std::vector<std::uint8_t>(r.data() + typesAt, r.data() + typesAt + count));
}

void EmfPlayer::createPen(const ByteReader& r)
{
    Pen pen;
    const std::uint32_t style = r.u32(12);
    // The low four bits choose the line style. The flags keep bits 8 to 19, which hold the end
    // cap, the join and the pen type.
    pen.style = static_cast<int>(style & 0x0F);
    pen.flags = style & 0xFFF00u;
    // Widened before taking the absolute value, which an int could not hold for INT32_MIN.
    pen.width = std::abs(static_cast<double>(r.i32(16)));
    // A width of zero asks for the thinnest line whatever the scale, which is what a cosmetic pen
    // draws.
    pen.cosmetic = pen.width == 0;
    pen.color = color(r, 24);
    // The slot is written last, so a record that turns out too short leaves the old object in
    // place.
    store(r.u32(8), pen);
}

void EmfPlayer::extCreatePen(const ByteReader& r)
{
    Pen pen;
    const std::uint32_t style = r.u32(28);
    pen.style = static_cast<int>(style & 0x0F);
    pen.flags = style & 0xFFF00u;
    // Without the geometric bit the pen is cosmetic, and the width in the record is ignored.
    pen.cosmetic = (style & 0x10000u) == 0;  // PS_GEOMETRIC
    pen.width = pen.cosmetic ? 0 : r.u32(32);
    // An extended pen is inked by a brush, so a null brush makes the pen invisible.
    if (r.u32(36) == BS_NULL)
        pen.style = PS_NULL;
    pen.color = color(r, 40);
    // GDI allows no more than 16 dash entries, and a larger count is cut to that.
    const std::size_t entries = std::min<std::size_t>(r.u32(48), 16);
    // Dash lengths are kept as multiples of the pen width: an entry of 12 with a width of 4
    // becomes 3. A cosmetic pen has width 0, so 1 takes its place to avoid dividing by zero.
    const double unit = pen.width > 0 ? pen.width : 1;
    for (std::size_t i = 0; i < entries && pen.style == PS_USERSTYLE; ++i)
        pen.dashes.push_back(r.u32(52 + i * 4) / unit);
    store(r.u32(8), pen);
}

void EmfPlayer::createBrush(const ByteReader& r)
{
    Brush brush;
    brush.style = static_cast<int>(r.u32(12));
    brush.color = color(r, 16);
    brush.hatch = static_cast<int>(r.u32(20));
    // This record has no room for a pattern, so every style other than null and hatched is drawn
    // solid in the stored colour.
    if (brush.style != BS_NULL && brush.style != BS_HATCHED)
        brush.style = BS_SOLID;
    store(r.u32(8), brush);
}

void EmfPlayer::createPatternBrush(const ByteReader& r)
{
    Brush brush;
    brush.style = BS_DIBPATTERNPT;
    // A bitmap that cannot be decoded comes through admit as null and uses up no budget; one
    // beyond the budget comes back null too. Either way the brush turns solid.
    brush.pattern = patterns_.admit(bitmapAt(r, 16, 24, 12, DibAlpha::Ignore));
    if (brush.pattern.isNull())
        brush.style = BS_SOLID;
    store(r.u32(8), brush);
}

void EmfPlayer::createFont(const ByteReader& r)
{
    Font font;
    font.height = r.i32(12);
    // Goes through double so that INT32_MIN has an absolute value, and is capped at a million
    // before it returns to int.
    font.width = static_cast<int>(std::min(std::abs(static_cast<double>(r.i32(16))), 1e6));
    font.escapement = r.i32(20);
    font.weight = r.i32(28);
    font.italic = r.u8(32) != 0;
    font.underline = r.u8(33) != 0;
    font.strikeOut = r.u8(34) != 0;
    font.pitchAndFamily = r.u8(39);
    // The face name has up to 32 UTF-16 units and ends at a zero or at the end of the record,
    // whichever comes first.
    for (std::size_t i = 0; i < 32 && r.has(40 + i * 2, 2) && r.u16(40 + i * 2) != 0; ++i)
        font.face.append(QChar(r.u16(40 + i * 2)));
    store(r.u32(8), font);
}

void EmfPlayer::createPalette(const ByteReader& r)
{
    const std::size_t count = r.u16(14);
    // Checks all entries at once. Each has 4 bytes, red, green, blue and a flags byte that is not
    // read.
    r.require(16, count * 4);
    auto palette = std::make_shared<Palette>();
    for (std::size_t i = 0; i < count; ++i)
        palette->push_back(qRgb(r.u8(16 + i * 4), r.u8(17 + i * 4), r.u8(18 + i * 4)));
    // Shared ownership lets the drawing state keep the palette after its slot has been deleted or
    // refilled.
    store(r.u32(8), std::shared_ptr<const Palette>(std::move(palette)));
}

// An EMRTEXT at `at`; its string and advances sit at offsets from the record's start.
void EmfPlayer::text(const ByteReader& r, std::size_t at, bool wide)
{
    TextRun run;
    run.reference = point(r, at);
    const std::size_t count = r.u32(at + 8);
    const std::size_t stringAt = r.u32(at + 12);
    run.options = r.u32(at + 16);
    const QRectF rect = box(r, at + 20);
    // The rectangle is used only when an option asks for it, and one whose sides are both zero
    // counts as absent.
    if ((run.options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect.isNull())
        run.rect = rect;
    if (run.options & ETO_GLYPH_INDEX) {
        // Glyph indices name glyphs of a font we do not have; only the background is kept.
        run.options &= ~ETO_CLIPPED;
    } else if (wide) {
        // Tested before the loop, so a damaged count throws at once instead of after a long run of
        // appends.
        r.require(stringAt, count * 2);
        for (std::size_t i = 0; i < count; ++i)
            run.text.append(QChar(r.u16(stringAt + i * 2)));
    } else {
        r.require(stringAt, count);
        run.text = decodeAnsi(r.data() + stringAt, count);
    }
    const std::size_t dxAt = r.u32(at + 36);
    // With ETO_PDY each character has a pair of advances, x and y. The step skips the y, so dx
    // receives only the horizontal ones.
    const std::size_t step = (run.options & ETO_PDY) ? 8 : 4;
    // Advances that are absent or reach past the record are left out without an error, and the
    // string is still drawn.
    if (dxAt != 0 && r.has(dxAt, count * step))
        for (std::size_t i = 0; i < count; ++i)
            run.dx.push_back(r.i32(dxAt + i * step));
    // The text is empty in this case, so the advances would have no characters to belong to.
    if (run.options & ETO_GLYPH_INDEX)
        run.dx.clear();
    canvas_.text(run);
}

void EmfPlayer::smallText(const ByteReader& r)
{
    constexpr std::uint32_t ETO_NO_RECT = 0x100, ETO_SMALL_CHARS = 0x200;
    TextRun run;
    run.reference = point(r, 8);
    const std::size_t count = r.u32(16);
    run.options = r.u32(20);
    // Bytes 24 to 35 hold the graphics mode and two scales, which are not read. The string follows
    // at 36, or at 52 when a rectangle stands in between.
    std::size_t at = 36;
    if (!(run.options & ETO_NO_RECT)) {
        run.rect = box(r, 36);
        at += 16;
    }
    if (run.options & ETO_GLYPH_INDEX)
        return;
    // Small characters take one byte each and are decoded as ANSI text; otherwise they are UTF-16
    // units of two bytes.
    if (run.options & ETO_SMALL_CHARS) {
        r.require(at, count);
        run.text = decodeAnsi(r.data() + at, count);
    } else {
        r.require(at, count * 2);
        for (std::size_t i = 0; i < count; ++i)
            run.text.append(QChar(r.u16(at + i * 2)));
    }
    canvas_.text(run);
}

// The bitmap of a record whose BITMAPINFO and bits are given by offset/size pairs.
QImage EmfPlayer::bitmapAt(const ByteReader& r, std::size_t infoAt, std::size_t bitsAt,
                           std::size_t usageAt, DibAlpha alpha) const
{
    // At infoAt and bitsAt stands an offset from the record's start, followed by a size. A size of
    // zero means that the record carries no bitmap, as with raster operations that need no source,
    // and gives a null image.
    const std::uint32_t infoSize = r.u32(infoAt + 4);
    if (infoSize == 0)
        return {};
    // Either slice throws RecordOverrun when its range leaves the record, so the decoder sees only
    // bytes of this record.
    const DibSource source{r.slice(r.u32(infoAt), infoSize),
                           r.slice(r.u32(bitsAt), r.u32(bitsAt + 4)),
                           r.u32(usageAt) == 1 ? DibColors::PaletteIndices : DibColors::Rgb};
    return decodeDib(source, palette(), alpha);
}

// EMR_BITBLT, EMR_STRETCHBLT, EMR_MASKBLT, EMR_ALPHABLEND and EMR_TRANSPARENTBLT share one
// layout up to the source bitmap; the stretching ones add the source size.
void EmfPlayer::blit(const ByteReader& r, std::uint32_t type)
{
    constexpr std::uint32_t EMR_BITBLT = 76, EMR_MASKBLT = 78, EMR_ALPHABLEND = 114,
                            EMR_TRANSPARENTBLT = 116;
    const QRectF dest(point(r, 24), size(r, 32));
    const std::uint32_t rop = r.u32(40);
    const QPointF from = point(r, 44);
    // These two records have no source size, so the source area is as large as the destination;
    // the others store it at 100.
    const bool fixedSize = type == EMR_BITBLT || type == EMR_MASKBLT;
    // In an alpha blend the field at 40 is a blend function and not a raster operation. 0x01800000
    // means that the source has its own alpha, from bit 24, and a constant alpha of 128, from bits
    // 16 to 23.
    const bool alpha = type == EMR_ALPHABLEND && ((rop >> 24) & 1);
    const QImage image =
        bitmapAt(r, 84, 92, 80, alpha ? DibAlpha::Premultiplied : DibAlpha::Ignore);
    const QRectF source(from, fixedSize ? dest.size() : size(r, 100));
    if (type == EMR_ALPHABLEND) {
        canvas_.alphaBlend(dest, image, source, (rop >> 16) & 0xFF);
    } else if (type == EMR_TRANSPARENTBLT) {
        if (image.isNull())
            return;
        QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
        // For a transparent blit the same field is the colour to leave out. The key has an alpha
        // of 255, so each pixel is given the same before they are compared, and a match becomes
        // fully transparent.
        const QRgb key = colorFromRef(rop, palette()).rgb();
        for (int y = 0; y < keyed.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x)
                if ((line[x] | 0xFF000000u) == key)
                    line[x] = 0;
        }
        canvas_.alphaBlend(dest, keyed, source, 255);
    } else {
        // A masked blit packs two raster operations into its field, so a plain source copy,
        // SRCCOPY, is used for it. A null image is passed on as well, for operations that draw
        // without a source.
        canvas_.blit(dest, image, source, type == EMR_MASKBLT ? 0x00CC0020 : rop);
    }
}

void EmfPlayer::stretchDibits(const ByteReader& r, bool setToDevice)
{
    const QPointF destAt = point(r, 24);
    QRectF source(point(r, 32), size(r, 40));
    const QImage image = bitmapAt(r, 48, 56, 64, DibAlpha::Ignore);
    if (image.isNull())
        return;
    // The image has been decoded by now, so this offset is known to lie inside the record. In a
    // picture 100 rows high, a source 30 rows high that starts at 10 moves to a top of 60.
    const std::uint32_t infoAt = r.u32(48);
    // Source rows count from the bottom of a bottom-up bitmap.
    if (dibIsBottomUp(r.from(infoAt)))
        source.moveTop(image.height() - source.top() - source.height());
    // The record for setting pixels on the device stores no destination size and no raster
    // operation; its fields at 68 and 72 hold scan line numbers. It is drawn unscaled as a plain
    // copy.
    const QRectF dest(destAt, setToDevice ? source.size() : size(r, 72));
    canvas_.blit(dest, image, source, setToDevice ? 0x00CC0020 : r.u32(68));
}

std::optional<QPainterPath> EmfPlayer::region(const ByteReader& r, std::size_t at,
                                              std::size_t bytes)
{
    // Too short for the 32-byte region header, so there is no region at all. That differs from an
    // empty path, which is a region without rectangles.
    if (bytes < 32)
        return std::nullopt;
    const ByteReader data = r.slice(at, bytes);
    const std::size_t count = data.u32(8);
    // The rectangles follow the header at 16 bytes each; all of them are checked before the path
    // is built.
    data.require(32, count * 16);
    QPainterPath path;
    for (std::size_t i = 0; i < count; ++i)
        path.addRect(QRectF(point(data, 32 + i * 16), point(data, 40 + i * 16)).normalized());
    return path;
}

void EmfPlayer::regionRecord(const ByteReader& r, std::uint32_t type)
{
    constexpr std::uint32_t EMR_FILLRGN = 71, EMR_FRAMERGN = 72, EMR_INVERTRGN = 73;
    const std::size_t bytes = r.u32(24);
    // The region data follows the fields of its own record: a brush handle when filling, a handle
    // and the frame's width and height when framing, and nothing more for the other two.
    const std::size_t dataAt = type == EMR_FILLRGN ? 32 : type == EMR_FRAMERGN ? 40 : 28;
    const auto rgn = region(r, dataAt, bytes);
    if (!rgn)
        return;
    // Only filling and framing name a brush, and a handle of another kind draws nothing. Type 74
    // paints with the selected brush instead.
    const Object* o = type <= EMR_FRAMERGN ? object(r.u32(28)) : nullptr;
    const Brush* brush = o ? std::get_if<Brush>(o) : nullptr;
    if (type == EMR_FILLRGN && brush)
        canvas_.fillRegion(*rgn, *brush);
    else if (type == EMR_FRAMERGN && brush)
        canvas_.frameRegion(*rgn, *brush, size(r, 32));
    else if (type == EMR_INVERTRGN)
        canvas_.invertRegion(*rgn);
    else if (type > EMR_INVERTRGN)
        canvas_.fillRegion(*rgn, st().brush);
}

void EmfPlayer::gradientFill(const ByteReader& r)
{
    const std::size_t vertices = r.u32(24);
    const std::size_t shapes = r.u32(28);
    const std::uint32_t mode = r.u32(32);
    r.require(36, vertices * 16);
    auto vertex = [&](std::size_t i) {
        // The shapes refer to vertices by index, and an index can be wrong even when both arrays
        // fit. Shapes drawn before the bad one remain.
        if (i >= vertices)
            throw RecordOverrun();
        // A vertex is a position and four 16-bit channels, of which the high bytes of the first
        // three are kept: 0xFF00 becomes 255. Alpha is not read.
        const std::size_t at = 36 + i * 16;
        return std::pair{point(r, at),
                         QColor(r.u16(at + 8) >> 8, r.u16(at + 10) >> 8, r.u16(at + 12) >> 8)};
    };
    const std::size_t shapesAt = 36 + vertices * 16;
    // A triangle has three 32-bit indices, a rectangle two.
    const std::size_t step = mode == 2 ? 12 : 8;
    r.require(shapesAt, shapes * step);
    for (std::size_t s = 0; s < shapes; ++s) {
        const std::size_t at = shapesAt + s * step;
        if (mode == 2) {  // GRADIENT_FILL_TRIANGLE, drawn in the mean colour of its corners
            const auto [a, ca] = vertex(r.u32(at));
            const auto [b, cb] = vertex(r.u32(at + 4));
            const auto [c, cc] = vertex(r.u32(at + 8));
            QPainterPath path;
            path.addPolygon(QPolygonF{a, b, c});
            path.closeSubpath();
            canvas_.fillShape(path, QColor((ca.red() + cb.red() + cc.red()) / 3,
                                           (ca.green() + cb.green() + cc.green()) / 3,
                                           (ca.blue() + cb.blue() + cc.blue()) / 3));
        } else {
            const auto [from, c0] = vertex(r.u32(at));
            const auto [to, c1] = vertex(r.u32(at + 4));
            const QRectF rect = QRectF(from, to).normalized();
            // Mode 1 runs from top to bottom, other modes from left to right. The gradient is laid
            // between the corners as stored, not the normalised ones, so the first colour stays at
            // the first vertex even when that is the lower or right one.
            QLinearGradient gradient(from, mode == 1 ? QPointF(from.x(), to.y())
                                                     : QPointF(to.x(), from.y()));
            gradient.setColorAt(0, c0);
            gradient.setColorAt(1, c1);
            QPainterPath path;
            path.addRect(rect);
            canvas_.fillShape(path, gradient);
        }
    }
}

// Sends a record to its handler by type. In the one-line cases the fields are read as arguments,
// so a short record throws before the canvas is called.
void EmfPlayer::play(const ByteReader& r, std::uint32_t type)
{
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
        polyRecord(r, type);
        break;
    case 7:
    case 8:
    case 90:
    case 91:
        polyPolyRecord(r, type);
        break;
    case 9:
        canvas_.setWindowExt(size(r, 8));
        break;
    case 10:
        canvas_.setWindowOrg(point(r, 8));
        break;
    case 11:
        canvas_.setViewportExt(size(r, 8));
        break;
    case 12:
        canvas_.setViewportOrg(point(r, 8));
        break;
    case 15:
        canvas_.setPixel(point(r, 8), color(r, 16));
        break;
    case 17:
        canvas_.setMapMode(static_cast<int>(r.u32(8)));
        break;
    case 18:
        st().bkMode = static_cast<int>(r.u32(8));
        break;
    case 19:
        st().polyFillMode = static_cast<int>(r.u32(8));
        break;
    case 20:
        st().rop2 = static_cast<int>(r.u32(8));
        break;
    case 21:
        st().stretchMode = static_cast<int>(r.u32(8));
        break;
    case 22:
        st().textAlign = r.u32(8);
        break;
    case 24:
        st().textColor = color(r, 8);
        break;
    case 25:
        st().bkColor = color(r, 8);
        break;
    case 26:
        canvas_.offsetClip(point(r, 8));
        break;
    case 27:
        canvas_.moveTo(point(r, 8));
        break;
    case 29:
        canvas_.excludeClipRect(box(r, 8));
        break;
    case 30:
        canvas_.intersectClipRect(box(r, 8));
        break;
    case 31:
        // Numerator and denominator for x, then the same for y.
        canvas_.scaleViewportExt(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
        break;
    case 32:
        canvas_.scaleWindowExt(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
        break;
    case 33:
        canvas_.saveDC();
        break;
    case 34:
        // In the format a negative number counts back from the newest saved state, so -1 means the
        // latest.
        canvas_.restoreDC(r.i32(8));
        break;
    case 35:
        canvas_.setWorldTransform(xform(r, 8));
        break;
    case 36:
        // The mode, which tells how the matrix is combined with the current one, follows its six
        // floats.
        canvas_.modifyWorldTransform(xform(r, 8), r.u32(32));
        break;
    case 37:
        select(r.u32(8));
        break;
    case 38:
        createPen(r);
        break;
    case 39:
        createBrush(r);
        break;
    case 40:
        // Stock handles fail the range test, so deleting one has no effect.
        if (const std::size_t index = r.u32(8); index > 0 && index < objects_.size())
            objects_[index] = std::monostate{};
        break;
    case 41:
        // Centre, radius, start angle and sweep angle.
        canvas_.angleArc(point(r, 8), r.u32(16), r.f32(20), r.f32(24));
        break;
    case 42:
        canvas_.ellipse(box(r, 8));
        break;
    case 43:
        canvas_.rectangle(box(r, 8));
        break;
    case 44:
        canvas_.roundRect(box(r, 8), size(r, 24));
        break;
    case 45:
        // The last two points give the directions from the centre in which the arc starts and
        // ends.
        canvas_.arc(ArcKind::Arc, box(r, 8), point(r, 24), point(r, 32));
        break;
    case 46:
        canvas_.arc(ArcKind::Chord, box(r, 8), point(r, 24), point(r, 32));
        break;
    case 47:
        canvas_.arc(ArcKind::Pie, box(r, 8), point(r, 24), point(r, 32));
        break;
    case 48: {
        const std::uint32_t index = r.u32(8);
        const Object* o = object(index);
        // Palettes have a select record of their own. A handle to another kind of object changes
        // nothing, and stock object 15, the default palette, goes back to having none.
        if (const auto* p = o ? std::get_if<std::shared_ptr<const Palette>>(o) : nullptr)
            st().palette = *p;
        else if (index == (StockObject | 15))
            st().palette.reset();
        break;
    }
    case 49:
        createPalette(r);
        break;
    case 54:
        canvas_.lineTo(point(r, 8));
        break;
    case 55:
        canvas_.arcTo(box(r, 8), point(r, 24), point(r, 32));
        break;
    case 56:
        polyDraw(r, false);
        break;
    case 92:
        polyDraw(r, true);
        break;
    case 57:
        st().arcDirection = static_cast<int>(r.u32(8));
        break;
    case 59:
        canvas_.beginPath();
        break;
    case 60:
        canvas_.endPath();
        break;
    case 61:
        canvas_.closeFigure();
        break;
    case 62:
        canvas_.fillPath();
        break;
    case 63:
        canvas_.strokeAndFillPath();
        break;
    case 64:
        canvas_.strokePath();
        break;
    case 65:
        canvas_.flattenPath();
        break;
    case 66:
        canvas_.widenPath();
        break;
    case 67:
        canvas_.selectClipPath(static_cast<int>(r.u32(8)));
        break;
    case 68:
        canvas_.abortPath();
        break;
    case 71:
    case 72:
    case 73:
    case 74:
        regionRecord(r, type);
        break;
    case 75: {  // EMR_EXTSELECTCLIPRGN
        const std::size_t bytes = r.u32(8);
        const int mode = static_cast<int>(r.u32(12));
        const auto rgn = region(r, 16, bytes);
        // In GDI, copying a missing region resets the clip, so that pair is passed on; with the
        // other modes a missing region is ignored.
        if (rgn || mode == RGN_COPY)
            canvas_.combineClip(rgn, mode);
        break;
    }
    case 76:
    case 77:
    case 78:
    case 114:
    case 116:
        blit(r, type);
        break;
    case 80:
        stretchDibits(r, true);
        break;
    case 81:
        stretchDibits(r, false);
        break;
    case 82:
        createFont(r);
        break;
    case 83:
        // The bounds, the graphics mode and two scales come first, which puts the string's
        // description at 36.
        text(r, 36, false);
        break;
    case 84:
        text(r, 36, true);
        break;
    case 93:
    case 94:
        createPatternBrush(r);
        break;
    case 95:
        extCreatePen(r);
        break;
    case 96:
    case 97: {  // EMR_POLYTEXTOUTA/W
        const std::size_t strings = r.u32(36);
        r.require(40, strings * 40);
        // The descriptions take 40 bytes each, but the offsets in them count from the start of the
        // record, so text gets the whole record and not a slice.
        for (std::size_t i = 0; i < strings; ++i)
            text(r, 40 + i * 40, type == 97);
        break;
    }
    case 108:
        smallText(r);
        break;
    case 118:
        gradientFill(r);
        break;
    default:
        break;  // comments (EMF+ among them), colour management, palettes' animation
    }
}

// Held just beyond the largest side a picture may have, which parse refuses: a header's bounds
// may give more pixels than an int holds.
QSize screenSize(double widthMm, double heightMm)
{
    const auto pixels = [](double mm) {
        // At 96 pixels an inch, 254 mm become 960. The limit is applied while the value is still a
        // double, before qRound narrows it.
        return qRound(std::min(mm * 96 / 25.4, double(MaxPictureSide) + 1));
    };
    return QSize(pixels(widthMm), pixels(heightMm));
}

}  // namespace

// Reads the header, checks the chain of records and works out the size and frame of the picture.
// It has to come before playEmf, which takes the end of the records and the size of the object
// table from the result.
Layout inspectEmf(const ByteReader& file)
{
    if (!file.has(0, HeaderSize))
        throw Damaged(QStringLiteral("Metafile is truncated"));
    const std::size_t headerSize = file.u32(4);
    // The length stated in the header, not that of the file, bounds the walk, so bytes appended to
    // the file are ignored.
    const std::size_t bytes = file.u32(48);
    if (headerSize < HeaderSize || bytes < headerSize)
        throw Damaged(QStringLiteral("Metafile header is damaged"));
    if (bytes > file.size())
        throw Damaged(QStringLiteral("Metafile is truncated"));
    Layout layout;
    layout.end = bytes;
    layout.objectCount = file.u16(56);
    walkRecords(file, layout.end, [](const ByteReader&, std::uint32_t) {});

    const QSizeF devicePixels(file.i32(72), file.i32(76));
    const QSizeF millimetres(file.i32(80), file.i32(84));
    // Used when the device's size is missing or not positive: 96 dpi, about 3.78 pixels a
    // millimetre. Otherwise 1920 pixels across 480 mm give 4, and the clamp keeps odd headers from
    // producing extreme scales.
    QSizeF perMm(96 / 25.4, 96 / 25.4);
    if (devicePixels.width() > 0 && devicePixels.height() > 0 && millimetres.width() > 0 &&
        millimetres.height() > 0)
        perMm = QSizeF(std::clamp(devicePixels.width() / millimetres.width(), 0.01, 1e4),
                       std::clamp(devicePixels.height() / millimetres.height(), 0.01, 1e4));
    layout.setup.pixelsPerMm = perMm;

    const QRectF frame(QPointF(file.i32(24), file.i32(28)), QPointF(file.i32(32), file.i32(36)));
    // The bounds include their last pixel, hence the added one: 0 to 99 is 100 pixels wide.
    const QRectF bounds(QPointF(file.i32(8), file.i32(12)),
                        QPointF(file.i32(16) + 1.0, file.i32(20) + 1.0));
    // The frame is preferred to the bounds. A width of 21000 is 210 mm: at 4 device pixels a
    // millimetre the frame spans 840 of them, while the picture is 794 screen pixels wide.
    if (frame.width() > 0 && frame.height() > 0) {
        // The frame is in hundredths of a millimetre.
        layout.setup.frame = QRectF(
            QPointF(frame.left() * perMm.width() / 100, frame.top() * perMm.height() / 100),
            QPointF(frame.right() * perMm.width() / 100, frame.bottom() * perMm.height() / 100));
        layout.pixelSize = screenSize(frame.width() / 100, frame.height() / 100);
    } else if (bounds.width() > 0 && bounds.height() > 0) {
        // The bounds are in device pixels already, so only the picture size has to pass through
        // millimetres.
        layout.setup.frame = bounds;
        layout.pixelSize =
            screenSize(bounds.width() / perMm.width(), bounds.height() / perMm.height());
    } else {
        // With neither rectangle usable, a unit frame keeps the sides above zero, and pixelSize
        // stays at its default.
        layout.setup.frame = QRectF(0, 0, 1, 1);
    }
    return layout;
}

// Expects the layout that inspectEmf made from the same file.
void playEmf(const ByteReader& file, const Layout& layout, GdiCanvas& canvas)
{
    EmfPlayer player(canvas, layout.objectCount);
    walkRecords(file, layout.end, [&](const ByteReader& record, std::uint32_t type) {
        // What a record changed before it threw stays in force for those after it.
        try {
            player.play(record, type);
        } catch (const RecordOverrun&) {
            // A short record draws nothing; the rest of the picture still plays.
        }
    });
}

}  // namespace metafile
