#pragma once
// The graphic objects and device-context state that WMF and EMF records manipulate, in the
// units the records give them (logical units, COLORREFs turned into colours).

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace metafile {

// GDI constants the records carry.
enum MapMode {
    MM_TEXT = 1,
    MM_LOMETRIC,
    MM_HIMETRIC,
    MM_LOENGLISH,
    MM_HIENGLISH,
    MM_TWIPS,
    MM_ISOTROPIC,
    MM_ANISOTROPIC
};
enum PenStyle {
    PS_SOLID = 0,
    PS_DASH,
    PS_DOT,
    PS_DASHDOT,
    PS_DASHDOTDOT,
    PS_NULL,
    PS_INSIDEFRAME,
    PS_USERSTYLE,
    PS_ALTERNATE
};
enum BrushStyle {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
    BS_DIBPATTERN = 5,
    BS_DIBPATTERNPT = 6
};
enum TextAlign : unsigned {
    TA_UPDATECP = 1,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_BOTTOM = 8,
    TA_BASELINE = 24
};
enum TextOptions : unsigned {
    ETO_OPAQUE = 2,
    ETO_CLIPPED = 4,
    ETO_GLYPH_INDEX = 0x10,
    ETO_PDY = 0x2000
};
enum RegionMode { RGN_AND = 1, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY };
enum { TRANSPARENT = 1, OPAQUE = 2 };
enum { ALTERNATE = 1, WINDING = 2 };
enum { R2_BLACK = 1, R2_NOP = 11, R2_COPYPEN = 13, R2_WHITE = 16 };
enum { HALFTONE = 4 };
enum { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };

// A COLORREF: 0x00bbggrr, or with 0x01 in the top byte an index into the selected palette.
QColor colorFromRef(std::uint32_t ref, const std::vector<QRgb>& palette);

struct Pen {
    int style = PS_SOLID;  // low nibble of the GDI style
    unsigned flags = 0;    // end cap, join and type bits
    double width = 0;      // logical units; 0 draws one device pixel
    bool cosmetic = true;
    QColor color = Qt::black;
    std::vector<double> dashes;  // PS_USERSTYLE, in pen widths
};

struct Brush {
    int style = BS_SOLID;
    QColor color = Qt::white;
    int hatch = 0;
    QImage pattern;  // BS_PATTERN / BS_DIBPATTERN
};

struct Font {
    int height = 0;  // negative: character height; positive: cell height
    int width = 0;
    int escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int pitchAndFamily = 0;
    QString face;
    bool operator==(const Font&) const = default;
};

using Palette = std::vector<QRgb>;

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
    int mapMode = MM_TEXT;
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;

    Pen pen;
    Brush brush;
    Font font;
    std::shared_ptr<const Palette> palette;

    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    int rop2 = R2_COPYPEN;
    unsigned textAlign = 0;
    int stretchMode = 1;
    int arcDirection = AD_COUNTERCLOCKWISE;
    double textCharExtra = 0;

    QPointF position;             // current position, logical
    std::optional<QRegion> clip;  // in the painter's device pixels; none = no clip
};

// Text in the ANSI code page of the files' producers (Windows-1252).
QString decodeAnsi(const std::uint8_t* bytes, std::size_t count);

// Selects a pen, brush or font held in a player's object table; false for any other object.
template <class Object>
bool selectDrawingObject(DcState& state, const Object& object)
{
    if (const auto* pen = std::get_if<Pen>(&object))
        state.pen = *pen;
    else if (const auto* brush = std::get_if<Brush>(&object))
        state.brush = *brush;
    else if (const auto* font = std::get_if<Font>(&object))
        state.font = *font;
    else
        return false;
    return true;
}

// The stock objects of GetStockObject.
std::optional<Pen> stockPen(unsigned index);
std::optional<Brush> stockBrush(unsigned index);
std::optional<Font> stockFont(unsigned index);

}  // namespace metafile
