#pragma once
// The GDI drawing model on a QPainter: mapping modes, world transform, clipping, paths, SaveDC,
// pens, brushes, fonts and raster operations. The WMF and EMF players decode records into
// these calls; both share every drawing rule here.
//
// Three spaces: logical (what records give) -> device (the metafile's own device units: EMF
// reference-device pixels, WMF placeable-header units) -> the painter's space, where the
// metafile's frame in device units fills the target rectangle.

#include "metafile/GdiState.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace metafile {

// Limits that keep one record, or many, from taking unbounded memory: deeper SaveDC nesting is
// ignored, longer point lists and text runs are cut or skipped, a path stops growing.
constexpr std::size_t MaxSavedStates = 1024;
constexpr std::size_t MaxPoints = 1'000'000;
constexpr int MaxPathElements = 4'000'000;
constexpr qsizetype MaxTextLength = 16384;

enum class ArcKind { Arc, Chord, Pie };
enum class Clipping { ToTarget, None };

struct DeviceSetup {
    QRectF frame;                              // device units that fill the target
    QSizeF pixelsPerMm{96 / 25.4, 96 / 25.4};  // device resolution, for the metric mapping modes
    DcState initial;                           // state before the first record
};

struct TextRun {
    QPointF reference;  // logical
    QString text;
    std::vector<double> dx;      // advance after each character, logical; may be empty
    unsigned options = 0;        // ETO_*
    std::optional<QRectF> rect;  // logical, for ETO_OPAQUE / ETO_CLIPPED
};

class GdiCanvas {
public:
    GdiCanvas(QPainter& painter, const QRectF& target, const DeviceSetup& setup, Clipping clipping);
    ~GdiCanvas();
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    DcState& state() { return state_; }
    const DcState& state() const { return state_; }

    // Mapping.
    void setMapMode(int mode);
    void setWindowOrg(QPointF org) { state_.windowOrg = org; }
    void setViewportOrg(QPointF org) { state_.viewportOrg = org; }
    void setWindowExt(QSizeF ext);
    void setViewportExt(QSizeF ext);
    void offsetWindowOrg(QPointF by) { state_.windowOrg += by; }
    void offsetViewportOrg(QPointF by) { state_.viewportOrg += by; }
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& world);
    // MWT_IDENTITY 1, MWT_LEFTMULTIPLY 2, MWT_RIGHTMULTIPLY 3, MWT_SET 4.
    void modifyWorldTransform(const QTransform& by, unsigned mode);
    QTransform logicalToDevice() const;

    // State stack.
    void saveDC();
    void restoreDC(int relative);

    // Clipping (rectangles in logical units, regions in device units).
    void intersectClipRect(const QRectF& logical);
    void excludeClipRect(const QRectF& logical);
    void combineClip(const std::optional<QPainterPath>& deviceRegion, int mode);
    void offsetClip(QPointF logical);
    void selectClipPath(int mode);

    // Drawing, all in logical units.
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void polyline(const QPolygonF& points);
    void polylineTo(const QPolygonF& points);
    void polygon(const QPolygonF& points);
    void polyPolygon(const std::vector<QPolygonF>& polygons);
    void polyPolyline(const std::vector<QPolygonF>& polylines);
    void polyBezier(const QPolygonF& points);
    void polyBezierTo(const QPolygonF& points);
    void polyDraw(const QPolygonF& points, const std::vector<std::uint8_t>& types);
    void rectangle(const QRectF& box);
    void roundRect(const QRectF& box, QSizeF corner);
    void ellipse(const QRectF& box);
    void arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    void arcTo(const QRectF& box, QPointF start, QPointF end);
    void angleArc(QPointF center, double radius, double startDegrees, double sweepDegrees);
    void setPixel(QPointF p, const QColor& color);
    void text(const TextRun& run);

    // Raster operations (ROP3 codes); `source` may be null for pattern-only operations.
    void blit(const QRectF& dest, const QImage& source, const QRectF& sourceRect,
              std::uint32_t rop);
    void alphaBlend(const QRectF& dest, const QImage& source, const QRectF& sourceRect,
                    double constantAlpha);
    void fillRegion(const QPainterPath& device, const Brush& brush);
    void frameRegion(const QPainterPath& device, const Brush& brush, QSizeF logicalThickness);
    void invertRegion(const QPainterPath& device);
    // A fill that no GDI object describes (gradients), brush as given, no outline.
    void fillShape(const QPainterPath& logical, const QBrush& brush);

    // Paths.
    void beginPath();
    void endPath() { recording_ = false; }
    void abortPath();
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void flattenPath();
    void widenPath();

private:
    enum class Paint { Stroke = 1, Fill = 2, Both = 3 };
    QTransform fullTransform() const;
    bool flipped() const { return fullTransform().determinant() < 0; }
    void applyClip();
    QRegion toPixels(const QPainterPath& device) const;
    void combineClipRegion(const std::optional<QRegion>& pixels, int mode);
    void draw(const QPainterPath& logical, Paint what);
    void drawDevicePath(const QPainterPath& device, Paint what);
    void addToPath(const QPainterPath& logical);
    void extendFigure(const QPolygonF& points, bool bezier);
    bool beginRop();
    QPen qtPen() const;
    QBrush qtBrush(const Brush& brush) const;
    QFont qtFont(double scale) const;
    struct CachedFont {
        Font font;
        double scale = 0;
        QFont qfont;
        std::optional<QFontMetricsF> metrics;
    };
    const CachedFont& fontFor(double scale);
    QRectF outlineBox(const QRectF& box) const;
    QPainterPath arcPath(ArcKind kind, const QRectF& box, QPointF start, QPointF end,
                         bool connectFromPosition) const;

    QPainter& painter_;
    QTransform base_;  // the painter's transform on entry
    QTransform deviceToPainter_;
    std::optional<QPainterPath> callerClip_;  // the painter's clip on entry, its own units
    std::optional<QRegion> targetClip_;       // the target rectangle, device pixels
    QRegion universe_;                        // what "no clip" stands for, device pixels
    bool figureOpen_ = false;
    QSizeF pixelsPerMm_;
    DcState state_;
    std::vector<DcState> saved_;
    QPainterPath path_;  // device units
    bool recording_ = false;
    CachedFont fontCache_;
};

}  // namespace metafile
