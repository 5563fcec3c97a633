/*
 * Writes one fixed picture, a small landscape of nine figures, as an enhanced or a Windows
 * metafile through libUEMF. Emf and Wmf offer the same static functions over the library's two
 * sets of calls, and the templates take either as their Format. A write starts a Writer on a
 * partial file, puts the format's header, then the drawing and its end record, finishes, and
 * renames the result over the target. Each step reports failure as false or a null record, and
 * writeMetafile turns that into an exception after removing the partial file.
 */
#include "samples/Metafiles.h"

#include <QColor>
#include <QFile>
#include <QPoint>
#include <QRect>

#include <cstdio>
#include <stdexcept>
#include <vector>

// libUEMF's headers are C without extern "C".
extern "C" {
#include <uemf.h>
#include <uwmf.h>
}

namespace samples {

namespace {

// The drawing, in logical units that are pixels at 96 per inch.
constexpr int Width = 640;
constexpr int Height = 480;
constexpr int Dpi = 96;
constexpr int HundredthsOfMmPerInch = 2540;
constexpr int PenWidth = 3;
const QColor PenColour(40, 40, 60);

enum class Shape { Rectangle, Ellipse, Polygon };

// At least two points are needed, as figureRecord takes the first and last as corners.
struct Figure {
    Shape shape;
    QColor fill;
    std::vector<QPoint> points;  // two corners of a rectangle or an ellipse's box, or a polygon
};

// The order is the painting order: later figures cover earlier ones, so sky and ground come first
// and the door and window follow the wall. The list is built once, at the first call.
const std::vector<Figure>& Drawing()
{
    static const std::vector<Figure> drawing{
        {Shape::Rectangle, QColor(170, 210, 240), {{0, 0}, {Width, Height * 2 / 3}}},
        {Shape::Rectangle, QColor(90, 170, 80), {{0, Height * 2 / 3}, {Width, Height}}},
        {Shape::Ellipse, QColor(255, 210, 60), {{470, 40}, {570, 140}}},
        {Shape::Rectangle, QColor(220, 200, 160), {{160, 200}, {360, 360}}},
        {Shape::Polygon, QColor(170, 50, 40), {{140, 200}, {260, 110}, {380, 200}}},
        {Shape::Rectangle, QColor(110, 70, 40), {{240, 280}, {290, 360}}},
        {Shape::Rectangle, QColor(250, 250, 255), {{180, 230}, {225, 270}}},
        {Shape::Ellipse, QColor(40, 120, 50), {{430, 230}, {530, 330}}},
        {Shape::Rectangle, QColor(110, 70, 40), {{470, 320}, {490, 380}}},
    };
    return drawing;
}

U_COLORREF colourRef(const QColor& colour)
{
    return colorref_set(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                        static_cast<uint8_t>(colour.blue()));
}

// Both formats' polygons here use 16-bit points, so coordinates must stay within -32768 to 32767;
// the drawing's largest is 640.
U_POINT16 point16(const QPoint& point)
{
    return point16_set(static_cast<int16_t>(point.x()), static_cast<int16_t>(point.y()));
}

std::vector<U_POINT16> points16(const std::vector<QPoint>& points)
{
    std::vector<U_POINT16> result;
    for (const QPoint& point : points)
        result.push_back(point16(point));
    return result;
}

// libUEMF writes its file in one go when it finishes; it writes beside the target and the finished
// file replaces the target, so a failure leaves the old file.
QString partialPath(const QString& path) { return path + QStringLiteral(".part"); }

void replace(const QString& partial, const QString& path)
{
    // The partial file lies in the target's own folder, so the rename stays within one file system
    // and replaces an existing target in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) !=
        0) {
        QFile::remove(partial);
        throw std::runtime_error(path.toStdString() + ": cannot replace the file");
    }
}

[[noreturn]] void Fail(const QString& partial, const QString& path)
{
    QFile::remove(partial);
    throw std::runtime_error(path.toStdString() + ": the metafile could not be written");
}

// The two formats' calls of libUEMF, side by side, so that one writer and one drawing routine
// serve both.
struct Emf {
    using Track = EMFTRACK;
    using Handles = EMFHANDLES;
    static int Start(const char* name, Track** track)
    {
        // The record buffer starts at 65536 bytes and grows by at least 16384 when full.
        return emf_start(name, 1 << 16, 1 << 14, track);
    }
    static int CreateHandles(Handles** handles) { return htable_create(64, 32, handles); }
    static void Free(Track** track, Handles** handles)
    {
        emf_free(track);
        htable_free(handles);
    }
    static int Append(char* record, Track* track)
    {
        // The last argument hands the record over to libUEMF, which frees it once appended; the
        // caller must not use it again.
        return emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), track, 1);
    }
    static int Finish(Track* track, Handles* handles) { return emf_finish(track, handles); }

    static char* Pen(uint32_t* pen, Handles* handles)
    {
        // A pen's width is stored as a point of which only x counts, hence the 0.
        return createpen_set(pen, handles,
                             logpen_set(U_PS_SOLID, point_set(PenWidth, 0), colourRef(PenColour)));
    }
    static char* Brush(uint32_t* brush, Handles* handles, const QColor& colour)
    {
        return createbrushindirect_set(brush, handles,
                                       logbrush_set(U_BS_SOLID, colourRef(colour), 0));
    }
    static char* Select(uint32_t object, Handles* handles)
    {
        return selectobject_set(object, handles);
    }
    static char* Delete(uint32_t* object, Handles* handles)
    {
        return deleteobject_set(object, handles);
    }

    static U_RECTL Box(const QRect& box)
    {
        // Takes right() and bottom() as QRect gives them: a QRect made from two corners keeps the
        // second corner exactly, one made from a size of 640 ends at 639.
        return rectl_set(pointl_set(box.left(), box.top()), pointl_set(box.right(), box.bottom()));
    }
    static char* Rectangle(const QRect& box) { return U_EMRRECTANGLE_set(Box(box)); }
    static char* Ellipse(const QRect& box) { return U_EMRELLIPSE_set(Box(box)); }
    static char* Polygon(const std::vector<U_POINT16>& points)
    {
        // The bounds given are the whole picture's, not the polygon's own.
        return U_EMRPOLYGON16_set(Box(QRect(0, 0, Width, Height)),
                                  static_cast<uint32_t>(points.size()), points.data());
    }
    // The end record is made with the track at hand, so it is built only after all other records
    // are appended.
    static char* End(Track* track) { return U_EMREOF_set(0, nullptr, track); }
};

// Mirrors Emf name for name, which the templates depend on: a function added to one must be added
// to the other. Coordinates and the polygon's point count are 16 bits wide here, and finishing
// needs no handle table.
struct Wmf {
    using Track = WMFTRACK;
    using Handles = WMFHANDLES;
    static int Start(const char* name, Track** track)
    {
        return wmf_start(name, 1 << 16, 1 << 14, track);
    }
    static int CreateHandles(Handles** handles) { return wmf_htable_create(64, 32, handles); }
    static void Free(Track** track, Handles** handles)
    {
        wmf_free(track);
        wmf_htable_free(handles);
    }
    static int Append(char* record, Track* track)
    {
        return wmf_append(reinterpret_cast<U_METARECORD*>(record), track, 1);
    }
    static int Finish(Track* track, Handles*) { return wmf_finish(track); }

    static char* Pen(uint32_t* pen, Handles* handles)
    {
        return wcreatepenindirect_set(pen, handles,
                                      U_PEN_set(U_PS_SOLID, PenWidth, colourRef(PenColour)));
    }
    static char* Brush(uint32_t* brush, Handles* handles, const QColor& colour)
    {
        return wcreatebrushindirect_set(brush, handles,
                                        U_WLOGBRUSH_set(U_BS_SOLID, colourRef(colour), 0));
    }
    static char* Select(uint32_t object, Handles* handles)
    {
        return wselectobject_set(object, handles);
    }
    static char* Delete(uint32_t* object, Handles* handles)
    {
        return wdeleteobject_set(object, handles);
    }

    static U_RECT16 Box(const QRect& box)
    {
        return {static_cast<int16_t>(box.left()), static_cast<int16_t>(box.top()),
                static_cast<int16_t>(box.right()), static_cast<int16_t>(box.bottom())};
    }
    static char* Rectangle(const QRect& box) { return U_WMRRECTANGLE_set(Box(box)); }
    static char* Ellipse(const QRect& box) { return U_WMRELLIPSE_set(Box(box)); }
    static char* Polygon(const std::vector<U_POINT16>& points)
    {
        return U_WMRPOLYGON_set(static_cast<uint16_t>(points.size()), points.data());
    }
    static char* End(Track*) { return U_WMREOF_set(); }
};

// Owns the track and the handle table of one metafile and frees both when it goes. It cannot be
// copied, as two owners would free them twice. Destroying it does not complete the file; Finish
// must have been called and have succeeded.
template <typename Format>
class Writer {
public:
    explicit Writer(const QString& partial)
    {
        if (Format::Start(QFile::encodeName(partial).constData(), &track_) != 0 ||
            Format::CreateHandles(&handles_) != 0)
            throw std::runtime_error("libUEMF cannot start a metafile");
    }
    ~Writer() { Format::Free(&track_, &handles_); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Appends a record made by one of libUEMF's setters, which return null when they fail.
    bool Append(char* record) { return record && Format::Append(record, track_) == 0; }
    typename Format::Handles* Handles() { return handles_; }
    typename Format::Track* Track() { return track_; }
    bool Finish() { return Format::Finish(track_, handles_) == 0; }

private:
    typename Format::Track* track_ = nullptr;
    typename Format::Handles* handles_ = nullptr;
};

template <typename Format>
char* figureRecord(const Figure& figure)
{
    // The two corners are kept as given: (470, 40) and (570, 140) make a box with right() 570 and
    // bottom() 140. The polygon ignores the box and uses its points.
    const QRect box = QRect(figure.points.front(), figure.points.back()).normalized();
    switch (figure.shape) {
    case Shape::Rectangle:
        return Format::Rectangle(box);
    case Shape::Ellipse:
        return Format::Ellipse(box);
    case Shape::Polygon:
        return Format::Polygon(points16(figure.points));
    }
    // A null record makes Append fail, so a shape without a case stops the writing.
    return nullptr;
}

// The drawing after the format's own header records: one pen for every outline, a new brush per
// figure (the one before it is deleted once the new one is selected), and the end record.
template <typename Format>
bool putDrawing(Writer<Format>& writer)
{
    uint32_t pen = 0;
    // Making the pen record also fills in the pen's handle, so it must come before the select
    // record that uses it.
    bool ok = writer.Append(Format::Pen(&pen, writer.Handles())) &&
              writer.Append(Format::Select(pen, writer.Handles()));
    uint32_t previous = 0;
    bool hasPrevious = false;
    for (const Figure& figure : Drawing()) {
        if (!ok)
            break;
        uint32_t brush = 0;
        // The new brush is selected before the old one is deleted, so the brush in use is never
        // the one deleted. The first figure has nothing to delete. Deleting frees the handle for
        // reuse, so no more than two brushes exist at a time, however many figures there are.
        ok = writer.Append(Format::Brush(&brush, writer.Handles(), figure.fill)) &&
             writer.Append(Format::Select(brush, writer.Handles())) &&
             (!hasPrevious || writer.Append(Format::Delete(&previous, writer.Handles()))) &&
             writer.Append(figureRecord<Format>(figure));
        previous = brush;
        hasPrevious = true;
    }
    // The end record is left out after a failure; the caller then discards the file.
    return ok && writer.Append(Format::End(writer.Track()));
}

bool putHeader(Writer<Emf>& emf)
{
    // The bounds are inclusive device pixels, so 640 x 480 is stored as 0, 0 to 639, 479.
    const U_RECTL bounds = Emf::Box(QRect(0, 0, Width, Height));
    // The frame is in hundredths of a millimetre: 640 pixels become 640 * 2540 / 96 = 16933 and
    // 480 become 12700. Multiplying first keeps the integer division from losing more than a
    // fraction of one unit.
    const auto toFrame = [](int pixels) { return pixels * HundredthsOfMmPerInch / Dpi; };
    const U_RECTL frame = Emf::Box(QRect(0, 0, toFrame(Width), toFrame(Height)));
    // A 1920 x 1080 reference device of 96 pixels per inch.
    const U_SIZEL device = sizel_set(1920, 1080);
    // 254 / 960 is 25.4 / 96 in whole numbers, which gives 508 x 285 millimetres, the height
    // rounded down.
    const U_SIZEL millimetres = sizel_set(1920 * 254 / (Dpi * 10), 1080 * 254 / (Dpi * 10));
    return emf.Append(
               U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, device, millimetres, 0)) &&
           emf.Append(U_EMRSETMAPMODE_set(U_MM_TEXT)) &&
           emf.Append(U_EMRSETBKMODE_set(U_TRANSPARENT)) &&
           emf.Append(U_EMRSETPOLYFILLMODE_set(U_WINDING));
}

bool putHeader(Writer<Wmf>& wmf)
{
    // The placeable header gives the picture's size in inches at Dpi logical units per inch.
    U_PAIRF inches{float(Width) / Dpi, float(Height) / Dpi};
    // 640 / 96 by 480 / 96 is about 6.67 x 5 inches, which at 96 units per inch comes back to the
    // drawing's own 640 x 480 units.
    char* header = U_WMRHEADER_set(&inches, Dpi);
    // The header is not an ordinary record and has its own append call, so the null check that
    // Writer::Append makes is repeated here. The anisotropic mode is set because the window extent
    // has no effect in text mode; the extent then maps the 640 x 480 units onto whatever area the
    // player chooses.
    return header &&
           wmf_header_append(reinterpret_cast<U_METARECORD*>(header), wmf.Track(), 1) == 0 &&
           wmf.Append(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC)) &&
           wmf.Append(U_WMRSETWINDOWORG_set(point16_set(0, 0))) &&
           wmf.Append(U_WMRSETWINDOWEXT_set(point16_set(Width, Height))) &&
           wmf.Append(U_WMRSETBKMODE_set(U_TRANSPARENT)) &&
           wmf.Append(U_WMRSETPOLYFILLMODE_set(U_WINDING));
}

template <typename Format>
void writeMetafile(const QString& path)
{
    const QString partial = partialPath(path);
    {
        // The inner block ends the writer's life, and with it the library's track and handles,
        // before the file is renamed.
        Writer<Format> writer(partial);
        // The order is fixed: header, drawing with its end record, then Finish, which writes the
        // file. The first failure skips the rest.
        if (!putHeader(writer) || !putDrawing(writer) || !writer.Finish())
            Fail(partial, path);
    }
    replace(partial, path);
}

}  // namespace

void writeEnhancedMetafile(const QString& path) { writeMetafile<Emf>(path); }

void writeWindowsMetafile(const QString& path) { writeMetafile<Wmf>(path); }

}  // namespace samples
