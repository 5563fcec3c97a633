/*
 * Replays GDI drawing calls on a QPainter. A point passes from logical to device units through
 * logicalToDevice and on to painter pixels through deviceToPainter_. Shapes meet in draw, which
 * paints them with the pen, brush and raster operation held in state_, or, while recording_ is
 * set, appends them to path_ in device units for a later fill, stroke or clip. The clip is kept in
 * state_ as a region of painter pixels, so a change to it takes effect when applyClip hands it to
 * the painter. The constructor saves the painter and the destructor restores it, so the painter
 * must outlive the canvas.
 */
#include "metafile/GdiCanvas.h"

#include <QFontMetricsF>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace metafile {
namespace {

constexpr int MaxFontPixels = 4000;
constexpr double MaxPenWidth = 32767;  // the widest pen Qt accepts
// A signed 32-bit 26.6 number reaches 2^25 = 33554432; this bound of 4194304 stays a factor of
// eight below that.
constexpr double MaxTextCoordinate = 1 << 22;

// The world transform setters use this to drop a matrix with a NaN or an infinity, which would
// otherwise spread through the later products.
bool finite(const QTransform& t)
{
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v))
            return false;
    return true;
}

QPainterPath rectPath(const QRectF& r)
{
    QPainterPath path;
    // Normalizing lets the two corners arrive in either order, with negative widths or heights.
    path.addRect(r.normalized());
    return path;
}

QPainterPath polygonPath(const QPolygonF& points, bool close)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.addPolygon(points);
    // Closing joins the last point to the first, so a stroke gets a join there instead of two
    // caps.
    if (close)
        path.closeSubpath();
    return path;
}

// Cubic segments after a start point: each three points are two controls and an end point.
void appendBeziers(QPainterPath& path, const QPolygonF& points, qsizetype from)
{
    // Points that do not fill a triple are ignored: with six points and from = 1, points 1 to 3
    // make a curve and points 4 and 5 are dropped.
    for (qsizetype i = from; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
}

// The composition mode of a binary raster operation (R2_*), or none for R2_NOP.
std::optional<QPainter::CompositionMode> rop2Mode(int rop2)
{
    using M = QPainter::CompositionMode;
    switch (rop2) {
    case 2:
        return M::RasterOp_NotSourceAndNotDestination;  // R2_NOTMERGEPEN
    case 3:
        return M::RasterOp_NotSourceAndDestination;  // R2_MASKNOTPEN
    case 4:
        return M::RasterOp_NotSource;  // R2_NOTCOPYPEN
    case 5:
        return M::RasterOp_SourceAndNotDestination;  // R2_MASKPENNOT
    case 6:
        return M::RasterOp_NotDestination;  // R2_NOT
    case 7:
        return M::RasterOp_SourceXorDestination;  // R2_XORPEN
    case 8:
        return M::RasterOp_NotSourceOrNotDestination;  // R2_NOTMASKPEN
    case 9:
        return M::RasterOp_SourceAndDestination;  // R2_MASKPEN
    case 10:
        return M::RasterOp_NotSourceXorDestination;  // R2_NOTXORPEN
    // An empty result makes beginRop return false, and draw then paints nothing.
    case R2_NOP:
        return std::nullopt;
    case 12:
        return M::RasterOp_NotSourceOrDestination;  // R2_MERGENOTPEN
    case 14:
        return M::RasterOp_SourceOrNotDestination;  // R2_MERGEPENNOT
    case 15:
        return M::RasterOp_SourceOrDestination;  // R2_MERGEPEN
    default:
        // Black and white can share plain overwriting because qtPen and qtBrush replace the colour
        // themselves for those two operations.
        return M::CompositionMode_SourceOver;  // R2_COPYPEN, R2_BLACK, R2_WHITE
    }
}

// Tells blit where its colour comes from: the source image, the selected brush, the fixed colour
// in BlitOp::fill, or nowhere because the destination stays as it is.
enum class BlitKind { Source, Pattern, Fill, Nothing };
struct BlitOp {
    BlitKind kind;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    QColor fill;
};

// The ternary raster operations real files use; the rest draw the source as SRCCOPY would.
BlitOp blitOp(std::uint32_t rop, bool haveSource)
{
    using M = QPainter::CompositionMode;
    // Bits 16 to 23 hold the index of the operation's truth table, which is enough to tell the
    // operations apart. SRCINVERT, 0x00660046, gives 0x66 and so an exclusive or with the
    // destination.
    switch ((rop >> 16) & 0xFF) {
    case 0xCC:
    case 0xC0:
        return {BlitKind::Source, M::CompositionMode_SourceOver, {}};
    case 0xEE:
        return {BlitKind::Source, M::RasterOp_SourceOrDestination, {}};
    case 0x88:
        return {BlitKind::Source, M::RasterOp_SourceAndDestination, {}};
    case 0x66:
        return {BlitKind::Source, M::RasterOp_SourceXorDestination, {}};
    case 0x44:
        return {BlitKind::Source, M::RasterOp_SourceAndNotDestination, {}};
    case 0x33:
        return {BlitKind::Source, M::RasterOp_NotSource, {}};
    case 0x11:
        return {BlitKind::Source, M::RasterOp_NotSourceAndNotDestination, {}};
    case 0xBB:
        return {BlitKind::Source, M::RasterOp_NotSourceOrDestination, {}};
    case 0xF0:
        return {BlitKind::Pattern, M::CompositionMode_SourceOver, {}};
    case 0x5A:
        return {BlitKind::Pattern, M::RasterOp_SourceXorDestination, {}};
    case 0x55:
        // This mode looks at the destination alone, so the black given here has no effect on the
        // result.
        return {BlitKind::Fill, M::RasterOp_NotDestination, Qt::black};
    case 0x00:
        return {BlitKind::Fill, M::CompositionMode_SourceOver, Qt::black};
    case 0xFF:
        return {BlitKind::Fill, M::CompositionMode_SourceOver, Qt::white};
    case 0xAA:
        return {BlitKind::Nothing, M::CompositionMode_SourceOver, {}};
    default:
        // An unlisted operation without an image falls back to the brush, since blit returns early
        // when a source is needed and there is none.
        return haveSource ? BlitOp{BlitKind::Source, M::CompositionMode_SourceOver, {}}
                          : BlitOp{BlitKind::Pattern, M::CompositionMode_SourceOver, {}};
    }
}

Qt::BrushStyle hatchStyle(int hatch)
{
    switch (hatch) {
    case 0:
        return Qt::HorPattern;
    case 1:
        return Qt::VerPattern;
    case 2:
        return Qt::FDiagPattern;
    case 3:
        return Qt::BDiagPattern;
    case 4:
        return Qt::CrossPattern;
    default:
        // Style 5 and unknown values both end up as the diagonal cross.
        return Qt::DiagCrossPattern;
    }
}

// The dash lengths GDI gives its styled pens, in pen widths.
QList<qreal> gdiDashes(int style)
{
    // Entries alternate between dash and gap, so each list has an even length. PS_DASHDOT with a
    // pen 2 wide draws 18, skips 12, draws 6 and skips 12. An empty list means a solid line to
    // qtPen, which supplies the dashes of PS_USERSTYLE itself.
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    default:
        return {};
    }
}

double unitScale(const QTransform& t, double dx, double dy)
{
    // Subtracting the mapped origin removes the translation and leaves the mapped length of the
    // vector, which stays right under rotation: a scale of 3 across turns (1, 0) into length 3,
    // whatever the offset.
    const QPointF v = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
    return std::hypot(v.x(), v.y());
}

// The angle, in the painter's convention (degrees, counter-clockwise on a y-down page), of the
// radial from the centre of `box` through `p`, as a parameter of the ellipse.
double ellipseAngle(const QRectF& box, QPointF p)
{
    // Dividing by the half axes turns the ellipse into a circle before the angle is taken. In a
    // 200 by 100 box centred on the origin, p = (100, -50) gives atan2(1, 1), 45 degrees, though
    // the plain angle is about 26.6. The lower bound of 1e-9 keeps a flat box from dividing by
    // zero.
    const QPointF c = box.center();
    const double a = std::max(box.width() / 2, 1e-9);
    const double b = std::max(box.height() / 2, 1e-9);
    return std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a) * 180 / std::numbers::pi;
}

}  // namespace

GdiCanvas::GdiCanvas(QPainter& painter, const QRectF& target, const DeviceSetup& setup,
                     Clipping clipping)
    : painter_(painter),
      pixelsPerMm_(setup.pixelsPerMm),
      state_(setup.initial)
{
    painter_.save();
    // Read before anything here changes the transform: applyClip returns to it, and the caller's
    // clip is expressed in it.
    base_ = painter_.transform();
    const QRectF& f = setup.frame;
    // A frame without width or height cannot give a ratio, so that axis keeps a scale of 1.
    const double sx = f.width() != 0 ? target.width() / f.width() : 1;
    const double sy = f.height() != 0 ? target.height() / f.height() : 1;
    // Moves the frame's corner onto the target's corner, then applies the caller's transform. With
    // a frame from 100 to 300 and a target from 10 to 410, the scale is 2 and the offset 10 - 200
    // = -190, so 100 lands on 10 and 300 on 410.
    deviceToPainter_ =
        QTransform(sx, 0, 0, sy, target.left() - f.left() * sx, target.top() - f.top() * sy) *
        base_;
    if (painter_.hasClipping())
        callerClip_ = painter_.clipPath();
    // universe_ stands for "no clip" when a region has to be combined with it. It is the target's
    // pixels when drawing is confined to them, else a square reaching from -2^24 to 2^24, because
    // a QRegion has to be finite.
    if (clipping == Clipping::ToTarget) {
        // toAlignedRect rounds outwards, so pixels the target covers only in part stay drawable.
        targetClip_ = QRegion(base_.mapRect(target).toAlignedRect());
        universe_ = *targetClip_;
    } else {
        universe_ = QRegion(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    // Puts the target clip in force before the first drawing call.
    applyClip();
}

// Pairs with the save in the constructor and gives the caller back its transform, clip, pen, brush
// and hints. Other saves made on this painter have to be balanced before this runs.
GdiCanvas::~GdiCanvas() { painter_.restore(); }

// ---- mapping ----

void GdiCanvas::setMapMode(int mode)
{
    // An unknown mode is ignored and the previous one stays in force.
    if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC)
        state_.mapMode = mode;
}

void GdiCanvas::setWindowExt(QSizeF ext)
{
    // logicalToDevice divides by these extents, so a zero in either direction rejects the whole
    // call and keeps the old pair.
    if (ext.width() != 0 && ext.height() != 0)
        state_.windowExt = ext;
}

void GdiCanvas::setViewportExt(QSizeF ext)
{
    if (ext.width() != 0 && ext.height() != 0)
        state_.viewportExt = ext;
}

void GdiCanvas::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    // Zero denominators are refused here, and a zero numerator gives a zero extent that
    // setWindowExt refuses. An extent of 100 by 200 scaled by 3/2 and 1/2 becomes 150 by 100.
    if (xDenom != 0 && yDenom != 0)
        setWindowExt(QSizeF(state_.windowExt.width() * xNum / xDenom,
                            state_.windowExt.height() * yNum / yDenom));
}

void GdiCanvas::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom != 0 && yDenom != 0)
        setViewportExt(QSizeF(state_.viewportExt.width() * xNum / xDenom,
                              state_.viewportExt.height() * yNum / yDenom));
}

void GdiCanvas::setWorldTransform(const QTransform& world)
{
    if (finite(world))
        state_.world = world;
}

void GdiCanvas::modifyWorldTransform(const QTransform& by, unsigned mode)
{
    if (!finite(by))
        return;
    // In a QTransform product the left factor applies first. If the world moves by 10 and `by`
    // doubles, mode 2 takes x = 5 to 5 * 2 + 10 = 20, and mode 3 takes it to (5 + 10) * 2 = 30.
    // Mode 1 resets to the identity, mode 4 replaces the matrix, and other values change nothing.
    switch (mode) {
    case 1:
        state_.world.reset();
        break;
    case 2:
        state_.world = by * state_.world;
        break;
    case 3:
        state_.world = state_.world * by;
        break;
    case 4:
        state_.world = by;
        break;
    default:
        break;
    }
}

QTransform GdiCanvas::logicalToDevice() const
{
    double sx = 1, sy = 1;
    double millimetres = 0;
    switch (state_.mapMode) {
    case MM_LOMETRIC:
        millimetres = 0.1;
        break;
    case MM_HIMETRIC:
        millimetres = 0.01;
        break;
    case MM_LOENGLISH:
        millimetres = 0.254;
        break;
    case MM_HIENGLISH:
        millimetres = 0.0254;
        break;
    case MM_TWIPS:
        millimetres = 25.4 / 1440;
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // The signs of the extents survive the division, so a negative extent mirrors its axis.
        sx = state_.viewportExt.width() / state_.windowExt.width();
        sy = state_.viewportExt.height() / state_.windowExt.height();
        // Both axes take the smaller magnitude and keep their own sign. A window of 100 by -100 on
        // a viewport of 400 by 200 gives 4 and -2, which become 2 and -2.
        if (state_.mapMode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default:
        break;
    }
    // The metric modes have y growing upwards, hence the minus sign. At 4 pixels per millimetre,
    // 100 units of MM_LOMETRIC are 10 mm, or 40 pixels to the right or 40 pixels up.
    if (millimetres > 0) {
        sx = millimetres * pixelsPerMm_.width();
        sy = -millimetres * pixelsPerMm_.height();
    }
    // Origins apply in every mode; only the extents are fixed outside the two scalable ones.
    const QPointF wo = state_.windowOrg;
    const QPointF vo = state_.viewportOrg;
    // Works out to (x - windowOrg) * scale + viewportOrg on each axis, so the window origin lands
    // on the viewport origin. The world transform, as the left factor below, comes before it.
    const QTransform page(sx, 0, 0, sy, vo.x() - wo.x() * sx, vo.y() - wo.y() * sy);
    return state_.world * page;
}

QTransform GdiCanvas::fullTransform() const { return logicalToDevice() * deviceToPainter_; }

// ---- state stack ----

void GdiCanvas::saveDC()
{
    // Once the stack is full, further saves are dropped, and a later restore of -1 then returns to
    // the last state that was kept.
    if (saved_.size() < MaxSavedStates)
        saved_.push_back(state_);
}

void GdiCanvas::restoreDC(int relative)
{
    // Negative numbers count back from the newest state and positive ones count from the oldest,
    // starting at 1. With three saved states, -1 picks index 2 and 1 picks index 0; 0 and numbers
    // beyond the stack are ignored. path_ and recording_ are not part of the state, so a path
    // being recorded survives.
    const auto count = static_cast<std::int64_t>(saved_.size());
    const std::int64_t index = relative < 0 ? count + relative : std::int64_t{relative} - 1;
    if (index < 0 || index >= count)
        return;
    state_ = saved_[static_cast<std::size_t>(index)];
    // The restored state and those saved after it leave the stack, so the copy has to be taken
    // first.
    saved_.resize(static_cast<std::size_t>(index));
    // The clip came back with the state, but the painter still holds the old one.
    applyClip();
}

// ---- clipping ----

// Subpath by subpath, combined pairwise (odd-even: exclusive or; winding: union), so a region
// of many rectangles costs n log n rather than n squared.
QRegion GdiCanvas::toPixels(const QPainterPath& device) const
{
    std::vector<QRegion> parts;
    // Mapping comes before rounding, so corners are rounded once, to whole painter pixels.
    for (const QPolygonF& polygon : deviceToPainter_.map(device).toSubpathPolygons())
        parts.emplace_back(polygon.toPolygon(), Qt::OddEvenFill);
    // The fill rule decides how subpaths combine, while each one is filled odd-even by itself. A
    // square inside a larger one becomes a hole under odd-even and disappears into the union under
    // winding.
    const bool oddEven = device.fillRule() == Qt::OddEvenFill;
    while (parts.size() > 1) {
        std::vector<QRegion> combined;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            combined.push_back(oddEven ? parts[i].xored(parts[i + 1])
                                       : parts[i].united(parts[i + 1]));
        // An odd part out goes unchanged into the next round: five parts become three, then two,
        // then one.
        if (parts.size() % 2)
            combined.push_back(parts.back());
        parts.swap(combined);
    }
    // A path without subpaths gives an empty region, and intersecting the clip with that hides all
    // drawing.
    return parts.empty() ? QRegion() : parts.front();
}

// Rebuilds the painter's clip from the caller's clip, the target and state_.clip. It leaves the
// painter's transform at base_ or at the identity, so a drawing method must set its own transform
// before it paints.
void GdiCanvas::applyClip()
{
    // callerClip_ was read under base_ and would land elsewhere under another transform.
    painter_.setTransform(base_);
    if (callerClip_)
        painter_.setClipPath(*callerClip_, Qt::ReplaceClip);
    // No value means unclipped, whereas an empty region lets nothing through; the two must not be
    // confused.
    std::optional<QRegion> own = state_.clip;
    if (targetClip_)
        own = own ? own->intersected(*targetClip_) : *targetClip_;
    if (own) {
        // The region is already in painter pixels and must not be mapped again.
        painter_.resetTransform();
        painter_.setClipRegion(*own, callerClip_ ? Qt::IntersectClip : Qt::ReplaceClip);
    } else if (!callerClip_) {
        // With no clip left at all, one set for an earlier state has to be switched off.
        painter_.setClipping(false);
    }
}

void GdiCanvas::combineClipRegion(const std::optional<QRegion>& pixels, int mode)
{
    // Without a clip of its own the state counts as universe_, so excluding a rectangle leaves the
    // universe with a hole in it.
    const QRegion current = state_.clip ? *state_.clip : universe_;
    const QRegion with = pixels ? *pixels : QRegion();
    switch (mode) {
    case RGN_AND:
        state_.clip = current.intersected(with);
        break;
    case RGN_OR:
        state_.clip = current.united(with);
        break;
    case RGN_XOR:
        state_.clip = current.xored(with);
        break;
    case RGN_DIFF:
        state_.clip = current.subtracted(with);
        break;
    case RGN_COPY:
        // Copying a missing region removes the clip, while the other modes treat a missing region
        // as empty.
        state_.clip = pixels;
        break;
    default:
        return;
    }
    applyClip();
}

void GdiCanvas::intersectClipRect(const QRectF& logical)
{
    // The rectangle is mapped as a path, so under a rotated world the clip is the turned rectangle
    // and not its bounding box.
    combineClipRegion(toPixels(logicalToDevice().map(rectPath(logical))), RGN_AND);
}

void GdiCanvas::excludeClipRect(const QRectF& logical)
{
    combineClipRegion(toPixels(logicalToDevice().map(rectPath(logical))), RGN_DIFF);
}

void GdiCanvas::combineClip(const std::optional<QPainterPath>& deviceRegion, int mode)
{
    if (deviceRegion)
        combineClipRegion(toPixels(*deviceRegion), mode);
    else
        combineClipRegion(std::nullopt, mode);
}

void GdiCanvas::offsetClip(QPointF logical)
{
    if (!state_.clip)
        return;
    const QTransform t = fullTransform();
    // The difference of two mapped points drops the translation: with a scale of 2 and an offset
    // of 50, a move by 10 gives 70 - 50 = 20 pixels.
    const QPointF by = t.map(logical) - t.map(QPointF());
    state_.clip = state_.clip->translated(qRound(by.x()), qRound(by.y()));
    applyClip();
}

void GdiCanvas::selectClipPath(int mode)
{
    // The polygon fill mode that counts is the one in force now, not the one during recording.
    path_.setFillRule(state_.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    combineClip(path_, mode);
    // Selecting the path uses it up and ends the recording.
    path_ = QPainterPath();
    recording_ = false;
}

// ---- pens, brushes, fonts ----

QPen GdiCanvas::qtPen() const
{
    const Pen& p = state_.pen;
    if (p.style == PS_NULL)
        return Qt::NoPen;
    QColor color = p.color;
    if (state_.rop2 == R2_BLACK || state_.rop2 == R2_WHITE)
        color = state_.rop2 == R2_BLACK ? Qt::black : Qt::white;
    QPen pen(color);
    // A cosmetic width of 0 draws one pixel wide at any scale; other widths are logical and grow
    // with the painter's transform.
    if (p.cosmetic || p.width <= 0) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(std::min(p.width, MaxPenWidth));
    }
    switch (p.flags & 0xF00) {
    case 0x100:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case 0x200:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (p.flags & 0xF000) {
    case 0x1000:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    }
    QList<qreal> dashes = gdiDashes(p.style);
    // Qt reads a pattern as pairs of dash and gap, so an odd count or a length that is not
    // positive is turned down and the line stays solid, as with {4, 2, 1}.
    if (p.style == PS_USERSTYLE && p.dashes.size() >= 2 && p.dashes.size() % 2 == 0 &&
        std::all_of(p.dashes.begin(), p.dashes.end(), [](double d) { return d > 0; }))
        dashes = QList<qreal>(p.dashes.begin(), p.dashes.end());
    if (!dashes.isEmpty()) {
        // Square or round caps would lengthen each dash by half the pen width at both ends. A
        // pattern of 3 on, 3 off would become 4 on, 2 off, and the gaps of PS_ALTERNATE would
        // close.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(dashes);
    }
    return pen;
}

QBrush GdiCanvas::qtBrush(const Brush& b) const
{
    QColor color = b.color;
    if (state_.rop2 == R2_BLACK || state_.rop2 == R2_WHITE)
        return QBrush(state_.rop2 == R2_BLACK ? Qt::black : Qt::white);
    switch (b.style) {
    case BS_NULL:
        return Qt::NoBrush;
    case BS_HATCHED:
        return QBrush(color, hatchStyle(b.hatch));
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        // The inverse is taken of the painter's current transform, so callers must set that
        // transform before they ask for a brush, as draw and blit do. Without an image the brush
        // falls back to its colour.
        if (!b.pattern.isNull()) {
            // Pattern brushes tile in device pixels, whatever the mapping.
            QBrush brush(b.pattern);
            brush.setTransform(painter_.transform().inverted());
            return brush;
        }
        return QBrush(color);
    default:
        return QBrush(color);
    }
}

// `scale` is the number of font pixels to one logical unit; text passes the size at which a
// vertical unit reaches the painter.
QFont GdiCanvas::qtFont(double scale) const
{
    const Font& f = state_.font;
    QFont font(f.face.isEmpty() ? QStringLiteral("Sans Serif") : f.face);
    // The family bits give a hint by which Qt can choose a substitute when the face is not
    // installed.
    switch (f.pitchAndFamily & 0xF0) {
    case 0x10:
        font.setStyleHint(QFont::Serif);
        break;
    case 0x30:
        font.setStyleHint(QFont::TypeWriter);
        break;
    case 0x40:
        font.setStyleHint(QFont::Cursive);
        break;
    case 0x50:
        font.setStyleHint(QFont::Decorative);
        break;
    default:
        font.setStyleHint(QFont::SansSerif);
        break;
    }
    if ((f.pitchAndFamily & 3) == 1)
        font.setFixedPitch(true);
    // A weight of zero or less means normal, 400; the rest is held to the 1 to 1000 that Qt 6
    // accepts.
    font.setWeight(static_cast<QFont::Weight>(f.weight <= 0 ? 400 : std::clamp(f.weight, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    // With kerning, a letter's advance would depend on its neighbour, and layoutText may measure
    // characters one at a time.
    font.setKerning(false);
    // A zero height asks for a default, here 12 logical units; a negative one gives the character
    // height without the cell's extra room.
    const double height = f.height == 0 ? 12 : std::abs(static_cast<double>(f.height));
    auto pixels = [](double v) {
        return static_cast<int>(std::clamp(std::round(v), 1.0, double(MaxFontPixels)));
    };
    font.setPixelSize(pixels(height * scale));
    if (f.height > 0) {
        // A positive height is the cell height: ascent plus descent.
        const double cell = QFontMetricsF(font).height();
        if (cell > 0)
            font.setPixelSize(pixels(height * scale * height * scale / cell));
    }
    if (f.width > 0) {
        // Stretch is a percentage of the natural width, so it must be worked out after the final
        // pixel size. A width of 6 at scale 2 against an average of 10 gives 120. Qt takes values
        // from 1 to 4000.
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0)
            font.setStretch(
                std::clamp(static_cast<int>(std::round(f.width * scale / average * 100)), 1, 4000));
    }
    return font;
}

// ---- drawing ----

bool GdiCanvas::beginRop()
{
    // After a true result the caller must set the mode back to SourceOver when it has finished
    // painting.
    const auto mode = rop2Mode(state_.rop2);
    if (!mode)
        return false;
    painter_.setCompositionMode(*mode);
    return true;
}

void GdiCanvas::draw(const QPainterPath& logical, Paint what)
{
    // While a path is recorded the shape is stored and the pen, brush and raster operation play no
    // part.
    if (recording_) {
        addToPath(logical);
        return;
    }
    // Has to precede qtBrush, which inverts the painter's transform for pattern brushes.
    painter_.setTransform(fullTransform());
    if (!beginRop())
        return;
    // In the value of `what`, bit 1 asks for the pen and bit 2 for the brush.
    painter_.setPen((static_cast<int>(what) & 1) ? qtPen() : QPen(Qt::NoPen));
    painter_.setBrush((static_cast<int>(what) & 2) ? qtBrush(state_.brush) : QBrush(Qt::NoBrush));
    // In opaque mode Qt fills the gaps of dashed lines and hatches with the background colour.
    painter_.setBackgroundMode(state_.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(state_.bkColor);
    QPainterPath path = logical;
    path.setFillRule(state_.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    painter_.drawPath(path);
    // text and setPixel set no mode of their own and rely on finding this one.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiCanvas::drawDevicePath(const QPainterPath& device, Paint what)
{
    // Going back to logical units lets draw scale the pen width with the mapping. A mapping that
    // cannot be inverted, flattened to a line for instance, draws nothing.
    bool invertible = false;
    const QTransform toLogical = logicalToDevice().inverted(&invertible);
    if (invertible)
        draw(toLogical.map(device), what);
}

void GdiCanvas::addToPath(const QPainterPath& logical)
{
    // The limit is tested before adding, so one large shape may pass it, and shapes after that are
    // dropped.
    if (path_.elementCount() > MaxPathElements)
        return;
    // Points are stored in device units, so a later change of mapping does not move what has been
    // recorded.
    path_.addPath(logicalToDevice().map(logical));
    // The next connected line must begin a new subpath at the current position, not run on from
    // this shape.
    figureOpen_ = false;
}

void GdiCanvas::extendFigure(const QPolygonF& points, bool bezier)
{
    if (points.isEmpty() || path_.elementCount() > MaxPathElements)
        return;
    const QTransform t = logicalToDevice();
    // A new subpath starts only when no figure is open. Two lineTo calls after a moveTo therefore
    // record one move and two lines, which can be joined and closed as one figure.
    if (!figureOpen_ || path_.elementCount() == 0)
        path_.moveTo(t.map(state_.position));
    figureOpen_ = true;
    if (bezier) {
        appendBeziers(path_, t.map(points), 0);
    } else {
        for (const QPointF& p : points)
            path_.lineTo(t.map(p));
    }
}

void GdiCanvas::moveTo(QPointF p)
{
    state_.position = p;
    // Ends the open figure without adding to the path; the next line supplies the starting point
    // from the position.
    figureOpen_ = false;
}

void GdiCanvas::lineTo(QPointF p) { polylineTo(QPolygonF{p}); }

void GdiCanvas::polyline(const QPolygonF& points)
{
    if (points.size() >= 2)
        draw(polygonPath(points, false), Paint::Stroke);
}

void GdiCanvas::polylineTo(const QPolygonF& points)
{
    if (points.isEmpty())
        return;
    if (recording_) {
        extendFigure(points, false);
    } else {
        // Outside a path the current position has to be put in as the first point, whereas
        // extendFigure adds it only when it opens a figure.
        QPolygonF all{state_.position};
        all += points;
        draw(polygonPath(all, false), Paint::Stroke);
    }
    // Updated last, because both branches start from the old position.
    state_.position = points.back();
}

void GdiCanvas::polygon(const QPolygonF& points)
{
    if (points.size() >= 2)
        draw(polygonPath(points, true), Paint::Both);
}

void GdiCanvas::polyPolygon(const std::vector<QPolygonF>& polygons)
{
    // Gathering the polygons in one path lets the fill rule act across them, so that one can cut a
    // hole in another.
    QPainterPath path;
    for (const QPolygonF& p : polygons)
        path.addPath(polygonPath(p, true));
    draw(path, Paint::Both);
}

void GdiCanvas::polyPolyline(const std::vector<QPolygonF>& polylines)
{
    QPainterPath path;
    for (const QPolygonF& p : polylines)
        path.addPath(polygonPath(p, false));
    draw(path, Paint::Stroke);
}

void GdiCanvas::polyBezier(const QPolygonF& points)
{
    // The smallest curve takes a start point and one triple.
    if (points.size() < 4)
        return;
    QPainterPath path(points[0]);
    appendBeziers(path, points, 1);
    draw(path, Paint::Stroke);
}

void GdiCanvas::polyBezierTo(const QPolygonF& points)
{
    if (points.size() < 3)
        return;
    if (recording_) {
        extendFigure(points, true);
    } else {
        QPainterPath path(state_.position);
        appendBeziers(path, points, 0);
        draw(path, Paint::Stroke);
    }
    // The position becomes the end of the last whole curve. With seven points this is index 7 - 1
    // - 1 = 5, and the seventh, left out of the curve, is skipped here too.
    state_.position = points[points.size() - 1 - points.size() % 3];
}

void GdiCanvas::polyDraw(const QPolygonF& points, const std::vector<std::uint8_t>& types)
{
    constexpr std::uint8_t PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6;
    QPainterPath path(state_.position);
    QPointF figureStart = state_.position;
    for (qsizetype i = 0; i < points.size() && static_cast<std::size_t>(i) < types.size(); ++i) {
        // The close flag can accompany a line or a curve, so it is masked off before the kinds are
        // compared.
        const std::uint8_t type = types[static_cast<std::size_t>(i)] & ~PT_CLOSEFIGURE;
        if (type == PT_MOVETO) {
            path.moveTo(points[i]);
            figureStart = points[i];
        } else if (type == PT_LINETO) {
            path.lineTo(points[i]);
        } else if (type == PT_BEZIERTO && i + 2 < points.size()) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            i += 2;
        }
        if (types[static_cast<std::size_t>(i)] & PT_CLOSEFIGURE) {
            path.lineTo(figureStart);
            path.closeSubpath();
        }
        state_.position = points[i];
    }
    draw(path, Paint::Stroke);
}

// GDI outlines a box inside its right and bottom edges: the frame of a whole picture stays in
// the picture. Paths keep the geometric box.
QRectF GdiCanvas::outlineBox(const QRectF& box) const
{
    const QTransform t = fullTransform();
    bool invertible = false;
    const QTransform back = t.inverted(&invertible);
    // The box is left as it is for a path, without a pen, and where a rotated or singular mapping
    // offers no right and bottom edge to pull in.
    if (recording_ || state_.pen.style == PS_NULL || t.isRotating() || !invertible)
        return box.normalized();
    QRectF device = t.mapRect(box.normalized());
    // A box of 100 by 50 pixels becomes 99 by 49. Working on the mapped rectangle shrinks the
    // edges seen as right and bottom even when the mapping is mirrored, and boxes of a pixel or
    // less are spared because they could turn negative.
    if (device.width() > 1 && device.height() > 1)
        device.adjust(0, 0, -1, -1);
    return back.mapRect(device);
}

void GdiCanvas::rectangle(const QRectF& box) { draw(rectPath(outlineBox(box)), Paint::Both); }

void GdiCanvas::roundRect(const QRectF& box, QSizeF corner)
{
    QPainterPath path;
    // GDI gives the full size of the corner ellipse and Qt wants radii: a corner of 20 by 10
    // becomes 10 and 5.
    path.addRoundedRect(outlineBox(box), std::abs(corner.width()) / 2,
                        std::abs(corner.height()) / 2);
    draw(path, Paint::Both);
}

void GdiCanvas::ellipse(const QRectF& box)
{
    QPainterPath path;
    path.addEllipse(outlineBox(box));
    draw(path, Paint::Both);
}

QPainterPath GdiCanvas::arcPath(ArcKind kind, const QRectF& box, QPointF start, QPointF end,
                                bool connectFromPosition) const
{
    const QRectF r = box.normalized();
    const double from = ellipseAngle(r, start);
    const double to = ellipseAngle(r, end);
    // Counter-clockwise as seen on the device; a mirrored mapping reverses the logical sense.
    const bool counterClockwise = (state_.arcDirection != AD_CLOCKWISE) != flipped();
    // Brings the sweep above 0 and up to 360. From 170 to -170 counter-clockwise is -340, which
    // becomes 20; clockwise it is 340. Equal start and end angles give a full turn.
    double sweep = counterClockwise ? to - from : from - to;
    while (sweep <= 0)
        sweep += 360;
    while (sweep > 360)
        sweep -= 360;
    // Qt takes a negative sweep as clockwise.
    if (!counterClockwise)
        sweep = -sweep;
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(r.center());
        // arcTo draws the line from the centre to the start of the arc, and closing the subpath
        // adds the other radius.
        path.arcTo(r, from, sweep);
        path.closeSubpath();
        return path;
    }
    if (connectFromPosition) {
        path.moveTo(state_.position);
        // The start of the arc is found on a separate path, since arcMoveTo on the real one would
        // begin a new subpath and lose the connecting line.
        QPainterPath probe;
        probe.arcMoveTo(r, from);
        path.lineTo(probe.currentPosition());
    } else {
        path.arcMoveTo(r, from);
    }
    path.arcTo(r, from, sweep);
    if (kind == ArcKind::Chord)
        path.closeSubpath();
    return path;
}

void GdiCanvas::arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end)
{
    draw(arcPath(kind, box, start, end, false), kind == ArcKind::Arc ? Paint::Stroke : Paint::Both);
}

void GdiCanvas::arcTo(const QRectF& box, QPointF start, QPointF end)
{
    const QPainterPath path = arcPath(ArcKind::Arc, box, start, end, true);
    draw(path, Paint::Stroke);
    // The position moves on to the end of the arc, where the next connected line begins.
    state_.position = path.currentPosition();
}

void GdiCanvas::angleArc(QPointF center, double radius, double startDegrees, double sweepDegrees)
{
    // Clamping does not remove a NaN, so such angles are turned away first.
    if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    const QRectF r(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(state_.position);
    QPainterPath probe;
    probe.arcMoveTo(r, startDegrees);
    path.lineTo(probe.currentPosition());
    // The sweep handed on is limited to ten turns in either direction.
    path.arcTo(r, startDegrees, std::clamp(sweepDegrees, -3600.0, 3600.0));
    draw(path, Paint::Stroke);
    state_.position = path.currentPosition();
}

void GdiCanvas::setPixel(QPointF p, const QColor& color)
{
    painter_.setTransform(fullTransform());
    // A pen of width 0 marks one pixel at any scale. The point is painted at once, even while a
    // path is being recorded.
    painter_.setPen(QPen(color, 0));
    painter_.drawPoint(p);
}

// Keeps the last font built, since finding its size needs measurements. The reference returned is
// overwritten by a call with another font or scale, so it must not be kept across calls.
const GdiCanvas::CachedFont& GdiCanvas::fontFor(double scale)
{
    if (!fontCache_.metrics || fontCache_.scale != scale || !(fontCache_.font == state_.font)) {
        fontCache_.font = state_.font;
        fontCache_.scale = scale;
        fontCache_.qfont = qtFont(scale);
        // The metrics measure the font just stored, so they have to be made after it.
        fontCache_.metrics.emplace(fontCache_.qfont);
    }
    return fontCache_;
}

namespace {

// The whole run at once, or one character at a time where the record spaces them; positions and
// widths in font pixels.
struct TextPiece {
    QString text;
    double x;
};
struct TextLine {
    std::vector<TextPiece> pieces;
    double width = 0;
};

TextLine layoutText(const TextRun& run, const QFontMetricsF& metrics, double scale,
                    double charExtra)
{
    TextLine line;
    // Without special spacing Qt gets the whole string and can shape it as a unit.
    if (run.dx.empty() && charExtra == 0) {
        line.pieces.push_back({run.text, 0});
        line.width = metrics.horizontalAdvance(run.text);
        return line;
    }
    for (qsizetype i = 0; i < run.text.size();) {
        // A surrogate pair is one character and must not be split. `dx` has an entry for each
        // UTF-16 unit, so the entries of both halves add up: {5, 0} at scale 2 advances by 10.
        const qsizetype length = run.text[i].isHighSurrogate() && i + 1 < run.text.size() ? 2 : 1;
        TextPiece piece{run.text.mid(i, length), line.width};
        double advance = 0;
        for (qsizetype j = i; j < i + length; ++j)
            if (static_cast<std::size_t>(j) < run.dx.size())
                advance += run.dx[static_cast<std::size_t>(j)] * scale;
        // Characters beyond the end of `dx` use their measured width plus the extra spacing; the
        // given distances are taken without it.
        if (static_cast<std::size_t>(i) >= run.dx.size())
            advance = metrics.horizontalAdvance(piece.text) + charExtra * scale;
        line.pieces.push_back(std::move(piece));
        line.width += advance;
        i += length;
    }
    return line;
}

// Qt 6.4's glyph cache crashes on glyphs stretched far out of shape (a 1-pixel font a thousand
// pixels wide) or placed far off the page; such text is filled as outlines instead.
bool glyphCacheCopes(const QTransform& fontToDevice)
{
    // These are the painted lengths of one font pixel across and down. With a mapping of 10 across
    // and 1 down the font is sized for 1, so x is 10 and outlines are used; a NaN also fails the
    // comparison.
    const double x = unitScale(fontToDevice, 1, 0), y = unitScale(fontToDevice, 0, 1);
    return x > 0.5 && x < 2 && y > 0.5 && y < 2;
}

// Font pixels at the reference point, turned by the escapement, upright on mirrored mappings.
QTransform textSpaceAt(QPointF reference, const QTransform& full, double escapement, double scale)
{
    // QTransform puts each call in front of the earlier ones, so a point is first divided by the
    // scale into logical units, then turned, flipped if need be and moved to the reference.
    QTransform space;
    space.translate(reference.x(), reference.y());
    // A negative determinant means the mapping mirrors, and the flip here cancels that for the
    // glyphs.
    if (full.determinant() < 0)
        space.scale(1, -1);
    // Escapement counts tenths of a degree counter-clockwise, while rotate turns clockwise on a
    // y-down page: 900 becomes -90.
    space.rotate(-std::fmod(escapement, 3600.0) / 10.0);
    space.scale(1 / scale, 1 / scale);
    return space;
}

}  // namespace

void GdiCanvas::text(const TextRun& whole)
{
    TextRun run = whole;
    run.text.truncate(MaxTextLength);
    const QPointF reference = (state_.textAlign & TA_UPDATECP) ? state_.position : run.reference;
    const QTransform full = fullTransform();
    // Glyphs are laid out in font pixels of about the size they reach the device with. A
    // mapping whose numbers overflowed (extents scaled up record after record) places nothing.
    const double unit = unitScale(full, 0, 1);
    if (!std::isfinite(unit))
        return;
    // textSpaceAt divides by the scale, so it must not be zero.
    const double scale = std::clamp(unit, 1e-6, 1e6);
    const CachedFont& cached = fontFor(scale);
    const QFontMetricsF& metrics = *cached.metrics;
    const TextLine line = layoutText(run, metrics, scale, state_.textCharExtra);

    double x0 = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared as a whole.
    switch (state_.textAlign & TA_CENTER) {
    case TA_CENTER:
        x0 = -line.width / 2;
        break;
    case TA_RIGHT:
        x0 = -line.width;
        break;
    default:
        break;
    }
    // The baseline's distance below the reference, in font pixels: the ascent when the reference
    // is the top of the text, zero on the baseline, and minus the descent at the bottom.
    double baseline = metrics.ascent();
    // TA_BASELINE includes the TA_BOTTOM bit, so it has to be tested first.
    if ((state_.textAlign & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (state_.textAlign & TA_BOTTOM)
        baseline = -metrics.descent();
    const QTransform textSpace = textSpaceAt(reference, full, state_.font.escapement, scale);

    auto outlines = [&] {
        QPainterPath glyphs;
        for (const TextPiece& piece : line.pieces)
            glyphs.addText(QPointF(x0 + piece.x, baseline), cached.qfont, piece.text);
        return glyphs;
    };
    if (recording_) {
        addToPath(textSpace.map(outlines()));
        return;
    }

    // Keeps the clip, transform and hint changed below from reaching later drawing.
    painter_.save();
    painter_.setTransform(full);
    // The rectangle is in logical units and not turned with the text, so it is dealt with before
    // the switch to text space.
    if (run.rect && (run.options & ETO_OPAQUE))
        painter_.fillRect(run.rect->normalized(), state_.bkColor);
    if (run.rect && (run.options & ETO_CLIPPED))
        painter_.setClipRect(run.rect->normalized(), Qt::IntersectClip);
    painter_.setTransform(textSpace * full);
    // Opaque text also gets a background of its own, as wide as the run and turned with it.
    if (state_.bkMode == OPAQUE)
        painter_.fillRect(QRectF(x0, baseline - metrics.ascent(), line.width, metrics.height()),
                          state_.bkColor);
    const QTransform toDevice = textSpace * full;
    if (glyphCacheCopes(toDevice)) {
        painter_.setFont(cached.qfont);
        painter_.setPen(state_.textColor);
        for (const TextPiece& piece : line.pieces) {
            // Glyph positions are 26.6 fixed point: text far off the page is not drawn at all.
            const QPointF at = toDevice.map(QPointF(x0 + piece.x, baseline));
            if (std::abs(at.x()) < MaxTextCoordinate && std::abs(at.y()) < MaxTextCoordinate)
                painter_.drawText(QPointF(x0 + piece.x, baseline), piece.text);
        }
    } else {
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.fillPath(outlines(), state_.textColor);
    }
    painter_.restore();

    if (state_.textAlign & TA_UPDATECP) {
        // Left-aligned text moves the position forward by its width, right-aligned text moves it
        // back, and centred text leaves it in place.
        const double along = (state_.textAlign & TA_CENTER) == TA_CENTER ? 0
                             : (state_.textAlign & TA_RIGHT)             ? -line.width
                                                                         : line.width;
        // Mapping the advance through text space turns it with the escapement and brings it back
        // to logical units.
        state_.position = textSpace.map(QPointF(along, 0)) - textSpace.map(QPointF()) + reference;
    }
}

// ---- raster operations ----

void GdiCanvas::blit(const QRectF& dest, const QImage& source, const QRectF& sourceRect,
                     std::uint32_t rop)
{
    const BlitOp op = blitOp(rop, !source.isNull());
    if (op.kind == BlitKind::Nothing || (op.kind == BlitKind::Source && source.isNull()))
        return;
    painter_.setTransform(fullTransform());
    painter_.setCompositionMode(op.mode);
    const QRectF target = dest.normalized();
    if (op.kind == BlitKind::Fill) {
        painter_.fillRect(target, op.fill);
    } else if (op.kind == BlitKind::Pattern) {
        painter_.fillRect(target, qtBrush(state_.brush));
    } else {
        // A negative width or height asks for a mirrored copy. The target is already normalized,
        // so the image is flipped instead.
        const bool mirrorX = dest.width() < 0, mirrorY = dest.height() < 0;
        QRectF from = sourceRect.normalized();
        const QImage image = (mirrorX || mirrorY) ? source.mirrored(mirrorX, mirrorY) : source;
        // The source rectangle has to follow the flip: in an image 100 wide, the part from 10 to
        // 40 is found from 60 to 90 after mirroring.
        if (mirrorX)
            from.moveLeft(image.width() - from.right());
        if (mirrorY)
            from.moveTop(image.height() - from.bottom());
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, state_.stretchMode == HALFTONE);
        painter_.drawImage(target, image, from);
    }
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiCanvas::alphaBlend(const QRectF& dest, const QImage& source, const QRectF& sourceRect,
                           double constantAlpha)
{
    if (source.isNull())
        return;
    // Opacity stays in force on a painter until changed, so it is confined between save and
    // restore.
    painter_.save();
    painter_.setTransform(fullTransform());
    // An alpha of 255 leaves the image's own transparency unchanged, and 128 multiplies it by
    // about 0.5.
    painter_.setOpacity(std::clamp(constantAlpha / 255.0, 0.0, 1.0));
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.drawImage(dest.normalized(), source, sourceRect.normalized());
    painter_.restore();
}

void GdiCanvas::fillRegion(const QPainterPath& device, const Brush& brush)
{
    // Lends the region's brush to the state so that draw applies the current raster operation to
    // it, then puts the selected brush and pen back.
    const Brush selected = state_.brush;
    const Pen pen = state_.pen;
    state_.brush = brush;
    state_.pen.style = PS_NULL;
    drawDevicePath(device, Paint::Fill);
    state_.brush = selected;
    state_.pen = pen;
}

void GdiCanvas::frameRegion(const QPainterPath& device, const Brush& brush, QSizeF logicalThickness)
{
    const QTransform t = logicalToDevice();
    QPainterPathStroker stroker;
    // The stroke lies half inside and half outside the outline, and the intersection keeps the
    // inner half. A thickness of 3 device units is stroked 6 wide, leaving 3 inside. Where the two
    // thicknesses differ, the larger serves for both.
    stroker.setWidth(2 * std::max(unitScale(t, logicalThickness.width(), 0),
                                  unitScale(t, 0, logicalThickness.height())));
    stroker.setJoinStyle(Qt::MiterJoin);
    fillRegion(stroker.createStroke(device).intersected(device), brush);
}

void GdiCanvas::invertRegion(const QPainterPath& device)
{
    // The operation is switched for one fill and then put back. R2_NOT depends on the destination
    // alone, so the brush's colour does not matter.
    const int rop2 = state_.rop2;
    state_.rop2 = 6;  // R2_NOT
    fillRegion(device, Brush{});
    state_.rop2 = rop2;
}

void GdiCanvas::fillShape(const QPainterPath& logical, const QBrush& brush)
{
    // Paints with the given brush and the path's own fill rule, bypassing the selected pen and
    // brush and the path being recorded.
    painter_.setTransform(fullTransform());
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush);
    painter_.drawPath(logical);
}

// ---- paths ----

void GdiCanvas::beginPath()
{
    // Starting again discards a path that was recorded but not used.
    path_ = QPainterPath();
    recording_ = true;
    figureOpen_ = false;
}

void GdiCanvas::abortPath()
{
    path_ = QPainterPath();
    recording_ = false;
}

void GdiCanvas::closeFigure()
{
    if (recording_) {
        path_.closeSubpath();
        // A line drawn next starts at the current position in a new subpath.
        figureOpen_ = false;
    }
}

void GdiCanvas::fillPath()
{
    // Must come before drawing: with recording still on, draw would append the path to itself and
    // paint nothing. The brush used is the one selected now.
    recording_ = false;
    drawDevicePath(path_, Paint::Fill);
    path_ = QPainterPath();
}

void GdiCanvas::strokePath()
{
    recording_ = false;
    drawDevicePath(path_, Paint::Stroke);
    // The path is used up by stroking, so a second call without a new path draws nothing.
    path_ = QPainterPath();
}

void GdiCanvas::strokeAndFillPath()
{
    recording_ = false;
    drawDevicePath(path_, Paint::Both);
    path_ = QPainterPath();
}

void GdiCanvas::flattenPath()
{
    // Curves become straight segments in device units, so their fineness follows the size on the
    // device.
    QPainterPath flat;
    for (const QPolygonF& polygon : path_.toSubpathPolygons())
        flat.addPolygon(polygon);
    path_ = flat;
}

void GdiCanvas::widenPath()
{
    // The path is in device units, so the logical pen width is scaled to match: a width of 3 at
    // scale 2 strokes 6 wide, and a width of 0 becomes 1. Caps, joins and dashes come from qtPen.
    const QTransform t = logicalToDevice();
    QPainterPathStroker stroker(qtPen());
    stroker.setWidth(std::max(1.0, state_.pen.width * unitScale(t, 1, 0)));
    // From here on the path is the outline of the stroke, so fillPath paints the area the pen
    // would have covered.
    path_ = stroker.createStroke(path_);
}

}  // namespace metafile
