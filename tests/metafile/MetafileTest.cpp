/*
 * Builds small EMF and WMF files record by record, loads them into a TMetafile, paints that on a
 * QImage and checks single pixels or counts of matching ones. The writers chain records until
 * finish() yields the bytes; load() parses these, and render() also draws them stretched over a
 * whole image. Many pictures are 100 x 50 units drawn at 100 x 50 pixels, so a record's
 * coordinates are also pixel positions. Damage is held to two rules: a file that cannot be loaded
 * throws EInvalidGraphic and leaves the old picture, while a bad record inside a sound file is
 * passed over.
 */
#include "document/Metafile.h"
#include "tests/support/MetafileWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace mftest;

namespace {

const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), White(255, 255, 255),
    Black(0, 0, 0), Yellow(255, 255, 0);

// A 100 x 50 device-unit picture on a reference device of one pixel per millimetre.
EmfWriter emf() { return EmfWriter(QRect(0, 0, 100, 50), QRect(0, 0, 10000, 5000)); }

// EInvalidGraphic passes through to the caller, which the mutation test relies on to tell a
// refused file from a crash.
TMetafile load(const QByteArray& bytes)
{
    TMetafile metafile;
    metafile.LoadFromBytes(bytes);
    return metafile;
}

// The image is filled first, so a pixel that still has the background colour was not painted. The
// target is the whole image, so a size of another shape stretches the picture instead of keeping
// its proportions.
QImage render(const QByteArray& bytes, QSize size, QColor background = White)
{
    const TMetafile metafile = load(bytes);
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    metafile.Draw(painter, QRect(QPoint(0, 0), size));
    return image;
}

// The images have no alpha channel, so the colour comes back opaque and can be compared exactly
// with the constants above.
QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// How many pixels of `rect` are near `color`.
int countNear(const QImage& image, QRect rect, QColor color, int tolerance = 60)
{
    // The distance is the sum of the three channel differences: a tolerance of 60 allows 20 in
    // each channel or 60 in one, and 0 asks for the exact colour. This lets softened glyph edges
    // count as ink.
    int n = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence <=: a height of
    // 8 from y 0 visits rows 0 to 7.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <=
                tolerance)
                ++n;
        }
    return n;
}

// The high bit marks an index as a stock object instead of an entry in the file's own table.
constexpr std::uint32_t Stock = 0x80000000u;
// Combined with Stock when selected. Without the null pen a filled shape also gets the default
// pen's black outline.
constexpr int NullPen = 8, NullBrush = 5;

}  // namespace

// ---- size and scaling ----

TEST(MetafileSize, EmfFrameInHundredthsOfMillimetreAtNinetySixDpi)
{
    // 2540 hundredths of a millimetre are one inch, so 96 pixels, and 5080 are two inches, so 192.
    // The square bounds in the first rectangle have no influence on this size.
    const TMetafile m = load(EmfWriter(QRect(0, 0, 100, 100), QRect(0, 0, 2540, 5080)).finish());
    EXPECT_EQ(m.Width(), 96);
    EXPECT_EQ(m.Height(), 192);
    EXPECT_TRUE(m.Enhanced());
    EXPECT_TRUE(m.isMetafile());
    EXPECT_FALSE(m.Empty());
}

TEST(MetafileSize, PlaceableWmfBoxInUnitsPerInch)
{
    // At 1440 units per inch the box is 1 inch by half an inch, which gives 96 x 48 pixels.
    const TMetafile m =
        load(WmfWriter().rectangle(0, 0, 10, 10).finish(QRect(0, 0, 1440, 720), 1440));
    EXPECT_EQ(m.Width(), 96);
    EXPECT_EQ(m.Height(), 48);
    EXPECT_FALSE(m.Enhanced());
}

TEST(MetafileSize, HeaderlessWmfTakesItsWindowOrWhatItDraws)
{
    // With no box in front of the file, the window extent serves as the size, one pixel per unit.
    EXPECT_EQ(
        load(WmfWriter().setWindowOrg(0, 0).setWindowExt(300, 200).finish(std::nullopt, 0)).Width(),
        300);
    // No box and no window here, so the extent of the drawing counts: 110 - 10 = 100 wide and 70 -
    // 20 = 50 high. The tolerance of 2 leaves room for the outline.
    const TMetafile drawn =
        load(WmfWriter().setMapMode(1).rectangle(10, 20, 110, 70).finish(std::nullopt, 0));
    EXPECT_NEAR(drawn.Width(), 100, 2);
    EXPECT_NEAR(drawn.Height(), 50, 2);
}

TEST(MetafileDraw, EmfFrameFillsAnyTargetRectangle)
{
    // The right half of the frame in red: at 200 x 100 and at 50 x 300 it stays the right half.
    const QByteArray bytes = emf()
                                 .createBrush(1, Red)
                                 .select(1)
                                 .select(Stock | NullPen)
                                 .rectangle(50, 0, 100, 50)
                                 .finish();
    // Both sizes change the proportions of the 2:1 frame. The samples lie in the middle of each
    // half: x 150 and 50 at a width of 200, x 37 and 12 at a width of 50.
    for (QSize size : {QSize(200, 100), QSize(50, 300)}) {
        const QImage image = render(bytes, size);
        EXPECT_EQ(at(image, size.width() * 3 / 4, size.height() / 2), Red) << size.width();
        EXPECT_EQ(at(image, size.width() / 4, size.height() / 2), White) << size.width();
    }
}

TEST(MetafileDraw, DrawingIsClippedToTheTarget)
{
    // The rectangle reaches far beyond the frame on all sides, so only clipping can keep the
    // colour inside the target.
    const QByteArray bytes =
        emf().createBrush(1, Red).select(1).rectangle(-500, -500, 500, 500).finish();
    const TMetafile m = load(bytes);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(White);
    QPainter painter(&image);
    // The target covers x 20 to 59 and y 20 to 39; the samples at (10, 10) and (70, 50) lie before
    // and behind it.
    m.Draw(painter, QRect(20, 20, 40, 20));
    // Painting is ended before the pixels are read.
    painter.end();
    EXPECT_EQ(at(image, 30, 30), Red);
    EXPECT_EQ(at(image, 10, 10), White);
    EXPECT_EQ(at(image, 70, 50), White);
}

// ---- shapes, pens and brushes ----

TEST(MetafileDraw, PenColourOnOutlineAndBrushInside)
{
    // The pen is 4 wide and centred on the rectangle's edge, so samples exactly on the edges at y
    // 10 and x 10 hit it, while (50, 25) is well inside and (50, 45) below.
    const QImage image = render(emf()
                                    .createPen(1, Blue, 4)
                                    .select(1)
                                    .createBrush(2, Green)
                                    .select(2)
                                    .rectangle(10, 10, 90, 40)
                                    .finish(),
                                QSize(100, 50));
    EXPECT_EQ(at(image, 50, 25), Green);
    EXPECT_EQ(at(image, 50, 10), Blue);
    EXPECT_EQ(at(image, 10, 25), Blue);
    EXPECT_EQ(at(image, 50, 45), White);
}

TEST(MetafileDraw, OutlineOfTheWholeFrameStaysInside)
{
    // Rectangle(0, 0, 100, 50) outlines pixels 0..99 and 0..49, as GDI does, at any scale.
    for (QSize size : {QSize(100, 50), QSize(300, 150)}) {
        // At 300 x 150 the last column is 299 and the last row 149; scaling must not push the
        // right and bottom lines off the image.
        const QImage image =
            render(emf().select(Stock | NullBrush).rectangle(0, 0, 100, 50).finish(), size);
        EXPECT_EQ(at(image, size.width() - 1, size.height() / 2), Black) << size.width();
        EXPECT_EQ(at(image, size.width() / 2, size.height() - 1), Black) << size.width();
        EXPECT_EQ(at(image, 0, size.height() / 2), Black) << size.width();
    }
}

TEST(MetafileDraw, StockNullBrushLeavesTheInside)
{
    const QImage image =
        render(emf().select(Stock | NullBrush).rectangle(10, 10, 90, 40).finish(), QSize(100, 50));
    EXPECT_EQ(at(image, 50, 25), White);
    EXPECT_EQ(at(image, 50, 10), Black);  // the default pen
}

TEST(MetafileDraw, HatchedBrushShowsBothHatchAndBackground)
{
    // HS_CROSS in blue, transparent background: blue lines and white gaps inside.
    const QImage image = render(emf()
                                    .createBrush(1, Blue, 2, 4)
                                    .select(1)
                                    .select(Stock | NullPen)
                                    .setBkMode(1)
                                    .rectangle(0, 0, 100, 50)
                                    .finish(),
                                QSize(100, 50));
    // The area holds 800 pixels. Tolerance 0 counts pure colours only, and the two limits say that
    // there are hatch lines but that the gaps between them prevail.
    const QRect inside(20, 10, 40, 20);
    EXPECT_GT(countNear(image, inside, Blue, 0), 50);
    EXPECT_GT(countNear(image, inside, White, 0), 400);
}

TEST(MetafileDraw, EllipsePieAndChordFillTheirParts)
{
    // A pie of the upper-right quarter: from (100, 25) counter-clockwise to (50, 0).
    Bytes pie;
    // The eight numbers are the ellipse's box (0, 0)-(100, 50), the start point (100, 25) and the
    // end point (50, 0). The centre is (50, 25), so each sample below lies in a different quarter.
    pie.i32(0).i32(0).i32(100).i32(50).i32(100).i32(25).i32(50).i32(0);
    const QImage image =
        render(emf().createBrush(1, Red).select(1).select(Stock | NullPen).record(47, pie).finish(),
               QSize(100, 50));
    EXPECT_EQ(at(image, 70, 15), Red);
    EXPECT_EQ(at(image, 30, 15), White);
    EXPECT_EQ(at(image, 70, 35), White);

    // The default pen stays selected here, so the samples keep away from the outline: the centre
    // is filled, and (3, 3) is in the corner that the ellipse leaves free.
    const QImage ellipse = render(emf()
                                      .createBrush(1, Red)
                                      .select(1)
                                      .record(42, Bytes().i32(0).i32(0).i32(100).i32(50))
                                      .finish(),
                                  QSize(100, 50));
    EXPECT_EQ(at(ellipse, 50, 25), Red);
    EXPECT_EQ(at(ellipse, 3, 3), White);
}

TEST(MetafileDraw, PolyPolygonFillModes)
{
    // Two nested squares: alternate leaves a hole, winding (same direction) fills it.
    auto file = [](int mode) {
        // The record holds the bounds, the number of polygons (2), the total of points (8), the
        // point count of each (4 and 4), and then the points of both in one run. Both squares are
        // listed in the same direction; winding mode only fills the middle because of that.
        Bytes b;
        b.i32(0).i32(0).i32(100).i32(50).u32(2).u32(8).u32(4).u32(4);
        for (auto [x, y] : {std::pair{0, 0},
                            {100, 0},
                            {100, 50},
                            {0, 50},
                            {30, 15},
                            {70, 15},
                            {70, 35},
                            {30, 35}})
            b.i32(x).i32(y);
        return emf()
            .record(19, Bytes().u32(mode))
            .createBrush(1, Red)
            .select(1)
            .select(Stock | NullPen)
            .record(8, b)
            .finish();
    };
    // The point (50, 25) lies in both squares: crossing two edges makes it outside in mode 1,
    // while two turns the same way make it inside in mode 2. The point (10, 25) lies in the outer
    // square alone.
    EXPECT_EQ(at(render(file(1), QSize(100, 50)), 50, 25), White);
    EXPECT_EQ(at(render(file(2), QSize(100, 50)), 50, 25), Red);
    EXPECT_EQ(at(render(file(1), QSize(100, 50)), 10, 25), Red);
}

TEST(MetafileDraw, SixteenBitPolygonAndPolyline)
{
    // Only the points shrink to 16 bits; the bounds and the count in front of them stay 32 bits
    // wide.
    Bytes polygon;
    polygon.i32(0).i32(0).i32(100).i32(50).u32(3);
    polygon.i16(0).i16(0).i16(100).i16(0).i16(0).i16(50);
    Bytes line;
    line.i32(0).i32(0).i32(100).i32(50).u32(2).i16(0).i16(45).i16(100).i16(45);
    // The null pen keeps the triangle without an outline, and the blue pen is selected only after
    // it for the line. The triangle's long side runs from (100, 0) to (0, 50), so (10, 5) is
    // inside and (90, 40) beyond it.
    const QImage image = render(emf()
                                    .createBrush(1, Red)
                                    .select(1)
                                    .select(Stock | NullPen)
                                    .record(86, polygon)
                                    .createPen(2, Blue, 0)
                                    .select(2)
                                    .record(87, line)
                                    .finish(),
                                QSize(100, 50));
    EXPECT_EQ(at(image, 10, 5), Red);
    EXPECT_EQ(at(image, 90, 40), White);
    EXPECT_EQ(at(image, 50, 45), Blue);
}

TEST(MetafileDraw, BezierFromCurrentPosition)
{
    // Three points make one curve: two control points and the end. The start is not in the record
    // but is the position set by moveTo, and as all four points have y 25 the curve is a straight
    // line that is easy to sample.
    Bytes b;
    b.i32(0).i32(0).i32(100).i32(50).u32(3).i32(30).i32(25).i32(70).i32(25).i32(100).i32(25);
    const QImage image = render(
        emf().createPen(1, Blue, 3).select(1).moveTo(0, 25).record(5, b).finish(), QSize(100, 50));
    EXPECT_EQ(at(image, 50, 25), Blue);
    EXPECT_EQ(at(image, 50, 10), White);
}

TEST(MetafileDraw, XorPenTwiceRestoresTheBackground)
{
    // std::ref hands the writer back without copying it, which a plain return through auto would
    // do.
    auto xorRect = [](EmfWriter& w) { return std::ref(w.rectangle(10, 10, 90, 40)); };
    EmfWriter w = emf();
    // Drawing mode 7 combines the colour with what is already there by exclusive or. White xor red
    // is (0, 255, 255), and a second xor with red gives white again.
    w.record(20, Bytes().u32(7)).createBrush(1, Red).select(1).select(Stock | NullPen);
    xorRect(w);
    const QImage once = render(w.finish(), QSize(100, 50));
    EXPECT_EQ(at(once, 50, 25), QColor(0, 255, 255));  // white xor red
    // The same writer goes on after finish(), so the second file holds both rectangles.
    xorRect(w);
    EXPECT_EQ(at(render(w.finish(), QSize(100, 50)), 50, 25), White);
}

TEST(MetafileDraw, PathFilledAndStroked)
{
    // The path is begun, drawn, closed, ended and only then painted. Closing adds the edge from
    // (0, 50) back to (0, 0), and it has to come before the end of the path. In the triangle (20,
    // 10) is inside and (90, 45) outside.
    const QImage image = render(emf()
                                    .createBrush(1, Green)
                                    .select(1)
                                    .createPen(2, Blue, 0)
                                    .select(2)
                                    .simple(59)
                                    .moveTo(0, 0)
                                    .lineTo(100, 0)
                                    .lineTo(0, 50)
                                    .simple(61)
                                    .simple(60)
                                    .simple(63)
                                    .finish(),
                                QSize(100, 50));
    EXPECT_EQ(at(image, 20, 10), Green);
    EXPECT_EQ(at(image, 90, 45), White);
}

TEST(MetafileDraw, GradientRectangle)
{
    Bytes b;
    // After the bounds come the number of vertices (2), of rectangles (1) and the direction. Each
    // vertex is a position and four 16-bit channels whose high byte is the colour, so 0xFF00 means
    // 255; the last two numbers name the vertices at opposite corners.
    b.i32(0).i32(0).i32(100).i32(50).u32(2).u32(1).u32(0);
    b.i32(0).i32(0).u16(0xFF00).u16(0).u16(0).u16(0);
    b.i32(100).i32(50).u16(0).u16(0).u16(0xFF00).u16(0);
    b.u32(0).u32(1);
    // The samples lie slightly inside the ends, where the other colour has already begun to mix
    // in, so they are compared with a limit instead of the pure colour.
    const QImage image = render(emf().record(118, b).finish(), QSize(100, 50));
    EXPECT_GT(at(image, 2, 25).red(), 230);
    EXPECT_GT(at(image, 97, 25).blue(), 230);
}

// ---- mapping modes and transforms ----

TEST(MetafileMapping, AnisotropicWindowOntoViewport)
{
    // A window of 1000 x 500 on the 100 x 50 device: logical (500..1000) is the right half.
    const QImage image = render(emf()
                                    .setMapMode(8)
                                    .setWindowExt(1000, 500)
                                    .setViewportExt(100, 50)
                                    .createBrush(1, Red)
                                    .select(1)
                                    .select(Stock | NullPen)
                                    .rectangle(500, 0, 1000, 500)
                                    .finish(),
                                QSize(200, 100));
    // The image is twice the device size, so x 150 is logical 750, inside the rectangle, and x 90
    // is logical 450, just left of it.
    EXPECT_EQ(at(image, 150, 50), Red);
    EXPECT_EQ(at(image, 90, 50), White);
}

TEST(MetafileMapping, OriginsMoveTheTextMode)
{
    // MM_TEXT keeps one unit per pixel, but the window origin (50, 0) moves logical 50 to the left
    // edge.
    const QImage image = render(emf()
                                    .setWindowOrg(50, 0)
                                    .createBrush(1, Red)
                                    .select(1)
                                    .select(Stock | NullPen)
                                    .rectangle(50, 0, 100, 50)
                                    .finish(),
                                QSize(100, 50));
    // Logical 50 to 100 lands on pixels 0 to 50; without the origin the colours of the two samples
    // would be swapped.
    EXPECT_EQ(at(image, 25, 25), Red);
    EXPECT_EQ(at(image, 75, 25), White);
}

TEST(MetafileMapping, IsotropicKeepsTheAspect)
{
    // Window 100 x 100 into viewport 100 x 50: the smaller scale (0.5) wins in both directions.
    const QImage image = render(emf()
                                    .setMapMode(7)
                                    .setWindowExt(100, 100)
                                    .setViewportExt(100, 50)
                                    .createBrush(1, Red)
                                    .select(1)
                                    .select(Stock | NullPen)
                                    .rectangle(0, 0, 100, 100)
                                    .finish(),
                                QSize(100, 50));
    // The rectangle becomes 50 x 50 pixels, so x 75 stays white. If each direction had its own
    // scale, it would fill the whole width.
    EXPECT_EQ(at(image, 25, 25), Red);
    EXPECT_EQ(at(image, 75, 25), White);
}

TEST(MetafileMapping, LoMetricIsTenthsOfMillimetreWithYUp)
{
    // One device pixel per millimetre; (100, -100)-(500, -300) in 0.1 mm is (10, 10)-(50, 30).
    const QImage image = render(emf()
                                    .setMapMode(2)
                                    .createBrush(1, Red)
                                    .select(1)
                                    .select(Stock | NullPen)
                                    .rectangle(100, -100, 500, -300)
                                    .finish(),
                                QSize(100, 50));
    // Inside the mapped rectangle; the next sample is to the right of it and the last one below
    // it.
    EXPECT_EQ(at(image, 30, 20), Red);
    EXPECT_EQ(at(image, 70, 20), White);
    EXPECT_EQ(at(image, 30, 40), White);
}

TEST(MetafileMapping, WorldTransformScalesAndModifies)
{
    // The six numbers are the 2 x 2 part of the matrix, row by row, and then the shift.
    Bytes scale;
    scale.f32(2).f32(0).f32(0).f32(2).f32(0).f32(0);
    // With the scale first, 0 to 10 becomes 0 to 20 and then 50 to 70 across. In the other order
    // the shift would be doubled to 100 and the square would leave the picture.
    Bytes shift;
    shift.f32(1).f32(0).f32(0).f32(1).f32(50).f32(0).u32(
        3);  // right-multiply: shift after the scale
    const QImage image = render(emf()
                                    .record(35, scale)
                                    .record(36, shift)
                                    .createBrush(1, Red)
                                    .select(1)
                                    .select(Stock | NullPen)
                                    .rectangle(0, 0, 10, 10)
                                    .finish(),
                                QSize(100, 50));
    // Inside the square moved to x 50 to 70 and y 0 to 20; the following samples are where it
    // would be without the shift, and just past its right side.
    EXPECT_EQ(at(image, 60, 10), Red);
    EXPECT_EQ(at(image, 5, 5), White);
    EXPECT_EQ(at(image, 75, 10), White);
}

TEST(MetafileMapping, WmfWindowMapsOntoPlaceableBox)
{
    // Box 0..1000 x 0..500 at 1000 units per inch; the file's window is 0..100 x 0..50.
    const QByteArray bytes = WmfWriter()
                                 .setWindowOrg(0, 0)
                                 .setWindowExt(100, 50)
                                 .createBrush(Red)
                                 .select(0)
                                 .rectangle(50, 0, 100, 50)
                                 .finish(QRect(0, 0, 1000, 500), 1000);
    // The box is one inch wide, so 96 pixels, and the window's 100 units spread over it. The
    // rectangle's 50 to 100 becomes 48 to 96, with its middle at x 72.
    const QImage image = render(bytes, QSize(96, 48));
    EXPECT_EQ(at(image, 72, 24), Red);
    EXPECT_EQ(at(image, 24, 24), White);
}

TEST(MetafileMapping, WmfNegativeWindowExtentTurnsYUp)
{
    // The window starts at logical y 50 and runs down by 50, so a pixel's y is 50 minus the
    // logical one: 50 is the top edge and 0 the bottom.
    const QByteArray bytes = WmfWriter()
                                 .setMapMode(8)
                                 .setWindowOrg(0, 50)
                                 .setWindowExt(100, -50)
                                 .createBrush(Red)
                                 .select(0)
                                 .rectangle(0, 0, 100, 25)
                                 .finish(std::nullopt, 0);
    const QImage image = render(bytes, QSize(100, 50));
    EXPECT_EQ(at(image, 50, 40), Red);  // logical y 0..25 is the lower half
    EXPECT_EQ(at(image, 50, 10), White);
}

// ---- clipping and saved states ----

TEST(MetafileClip, IntersectExcludeAndRestore)
{
    // The state is saved after the brush and the null pen are selected but before the clip is
    // narrowed. Restoring -1, the latest saved state, therefore frees the right half again and
    // leaves the later blue rectangle without an outline too.
    const QByteArray bytes = emf()
                                 .createBrush(1, Red)
                                 .select(1)
                                 .select(Stock | NullPen)
                                 .simple(33)
                                 .record(30, Bytes().i32(0).i32(0).i32(50).i32(50))
                                 .record(29, Bytes().i32(10).i32(10).i32(20).i32(20))
                                 .rectangle(0, 0, 100, 50)
                                 .record(34, Bytes().i32(-1))
                                 .createBrush(2, Blue)
                                 .select(2)
                                 .rectangle(90, 0, 100, 50)
                                 .finish();
    const QImage image = render(bytes, QSize(100, 50));
    EXPECT_EQ(at(image, 30, 30), Red);
    EXPECT_EQ(at(image, 15, 15), White);  // excluded
    EXPECT_EQ(at(image, 70, 30), White);  // outside the intersection
    EXPECT_EQ(at(image, 95, 30), Blue);   // the clip was restored with the state
}

TEST(MetafileClip, SelectClipRegionFromRectangles)
{
    // The region takes 48 bytes: a 32-byte header and one rectangle of 16. The header gives the
    // bounds of the region, which for a single rectangle are that rectangle, so the same four
    // numbers appear twice.
    Bytes rgn;
    rgn.u32(48)
        .u32(5)
        .u32(32)
        .u32(1)
        .u32(1)
        .u32(16)
        .i32(60)
        .i32(0)
        .i32(100)
        .i32(50)
        .i32(60)
        .i32(0)
        .i32(100)
        .i32(50);
    const QImage image = render(
        emf().record(75, rgn).createBrush(1, Red).select(1).rectangle(0, 0, 100, 50).finish(),
        QSize(100, 50));
    EXPECT_EQ(at(image, 80, 25), Red);
    EXPECT_EQ(at(image, 40, 25), White);
}

TEST(MetafileClip, WmfIntersectClipRect)
{
    // WMF records list their parameters last first, so the clip reads bottom 50, right 50, top 0,
    // left 0. The other WMF records written by hand below keep this order as well.
    const QByteArray bytes = WmfWriter()
                                 .setWindowExt(100, 50)
                                 .record(0x0416, {50, 50, 0, 0})
                                 .createBrush(Red)
                                 .select(0)
                                 .rectangle(0, 0, 100, 50)
                                 .finish(std::nullopt, 0);
    const QImage image = render(bytes, QSize(100, 50));
    EXPECT_EQ(at(image, 25, 25), Red);
    EXPECT_EQ(at(image, 75, 25), White);
}

// ---- objects ----

TEST(MetafileObjects, WmfTableReusesTheFirstFreeSlot)
{
    // Slot 0 red, slot 1 green; delete 0, then blue lands in slot 0.
    const QByteArray bytes = WmfWriter()
                                 .setWindowExt(100, 50)
                                 .createBrush(Red)
                                 .createBrush(Green)
                                 .remove(0)
                                 .createBrush(Blue)
                                 .select(0)
                                 .rectangle(0, 0, 50, 50)
                                 .select(1)
                                 .rectangle(50, 0, 100, 50)
                                 .finish(std::nullopt, 0, 2);
    // A WMF record that creates an object names no index; the reader has to work it out. If blue
    // were put behind green instead, selecting 0 would not find it.
    const QImage image = render(bytes, QSize(100, 50));
    EXPECT_EQ(at(image, 25, 25), Blue);
    EXPECT_EQ(at(image, 75, 25), Green);
}

TEST(MetafileObjects, SelectingMissingOrDeletedObjectsKeepsTheCurrentOne)
{
    // Brush 1 is deleted while it is selected, then selected again, and so is an index that was
    // never filled. Neither may fall back to the default brush, so the rectangle is still red.
    const QByteArray bytes = emf()
                                 .createBrush(1, Red)
                                 .select(1)
                                 .record(40, Bytes().u32(1))
                                 .select(1)
                                 .select(999)
                                 .select(Stock | NullPen)
                                 .rectangle(0, 0, 100, 50)
                                 .finish(4);
    EXPECT_EQ(at(render(bytes, QSize(100, 50)), 50, 25), Red);
}

// ---- bitmaps ----

TEST(MetafileBitmap, StretchDibitsTwentyFourBitKeepsRowOrder)
{
    // The rows are given from the top. Each source pixel covers 50 x 25 pixels of the image, and
    // the samples lie in the middle of the four, so a picture turned upside down or mirrored would
    // be noticed.
    const Dib dib = dib24({{Red, Green}, {Blue, Yellow}});
    const QImage image =
        render(emf().stretchDib(QRect(0, 0, 100, 50), dib, QSize(2, 2)).finish(), QSize(100, 50));
    EXPECT_EQ(at(image, 25, 12), Red);
    EXPECT_EQ(at(image, 75, 12), Green);
    EXPECT_EQ(at(image, 25, 37), Blue);
    EXPECT_EQ(at(image, 75, 37), Yellow);
}

TEST(MetafileBitmap, IndexedDibsThroughTheirColourTable)
{
    struct Case {
        int bits;
    };
    // A row of four pixels takes half a byte, two bytes or four bytes at these depths, so the
    // reader has to unpack bits, half bytes and whole bytes.
    for (Case c : {Case{1}, Case{4}, Case{8}}) {
        const Dib dib = dibIndexed(c.bits, {Red, Blue}, {{0, 1, 1, 0}, {1, 0, 0, 1}});
        const QImage image = render(
            emf().stretchDib(QRect(0, 0, 100, 50), dib, QSize(4, 2)).finish(), QSize(100, 50));
        // Each source pixel covers 25 x 25 image pixels: the first two samples are indices 0 and 1
        // of the upper row, the third is the first of the lower row.
        EXPECT_EQ(at(image, 12, 12), Red) << c.bits;
        EXPECT_EQ(at(image, 37, 12), Blue) << c.bits;
        EXPECT_EQ(at(image, 12, 37), Blue) << c.bits;
    }
}

TEST(MetafileBitmap, ThirtyTwoBitDibAndMirroredDestination)
{
    // The header is written by hand because the height is negative, which says that the rows run
    // from the top down.
    Bytes info;
    info.u32(40).i32(2).i32(-1).u16(1).u16(32).u32(0).u32(0).i32(0).i32(0).u32(0).u32(
        0);  // top-down
    Bytes bits;
    // Each pixel is stored as blue, green, red and an unused byte, so 0, 0, 255, 0 is red.
    bits.u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).u8(0).u8(0);  // red, blue
    const Dib dib{info, bits};
    const QImage straight =
        render(emf().stretchDib(QRect(0, 0, 100, 50), dib, QSize(2, 1)).finish(), QSize(100, 50));
    EXPECT_EQ(at(straight, 25, 25), Red);
    // A width of -100 from x 100 covers the same area but runs leftwards, so the source's right
    // pixel, blue, appears on the left.
    const QImage mirrored = render(
        emf().stretchDib(QRect(100, 0, -100, 50), dib, QSize(2, 1)).finish(), QSize(100, 50));
    EXPECT_EQ(at(mirrored, 25, 25), Blue);
}

TEST(MetafileBitmap, SourceInvertRop)
{
    // A single red pixel is stretched over the white page with an operation that combines by
    // exclusive or: only green and blue are left of the white.
    const Dib dib = dib24({{Red}});
    const QImage image =
        render(emf().stretchDib(QRect(0, 0, 100, 50), dib, QSize(1, 1), 0x00660046).finish(),
               QSize(100, 50));
    EXPECT_EQ(at(image, 50, 25), QColor(0, 255, 255));
}

TEST(MetafileBitmap, WmfStretchDib)
{
    const Dib dib = dib24({{Red, Green}, {Blue, Yellow}});
    Bytes b;
    // After the operation and the colour usage come source height, width, y and x, then
    // destination height 50, width 100, y and x. The packed bitmap follows directly, without
    // offsets.
    b.u32(0x00CC0020)
        .u16(0)
        .i16(2)
        .i16(2)
        .i16(0)
        .i16(0)
        .i16(50)
        .i16(100)
        .i16(0)
        .i16(0)
        .bytes(dib.packed());
    const QImage image =
        render(WmfWriter().setWindowExt(100, 50).record(0x0F43, b).finish(std::nullopt, 0),
               QSize(100, 50));
    EXPECT_EQ(at(image, 25, 12), Red);
    EXPECT_EQ(at(image, 75, 37), Yellow);
}

TEST(MetafileBitmap, DamagedBitmapIsSkipped)
{
    Dib dib = dib24({{Red, Green}, {Blue, Yellow}});
    // Two pixels of 3 bytes, padded to a multiple of 4, make rows of 8 bytes, so the bitmap needs
    // 16. With only 3 the record is dropped as a whole and no part of it is painted.
    dib.bits.truncate(3);
    const QImage image =
        render(emf().stretchDib(QRect(0, 0, 100, 50), dib, QSize(2, 2)).finish(), QSize(100, 50));
    EXPECT_EQ(at(image, 25, 12), White);
}

// ---- text ----

TEST(MetafileText, ExtTextOutInTextColourInsideItsBox)
{
    // No alignment is set, so (10, 10) is the upper left corner of the text.
    const QImage image = render(emf()
                                    .createFont(1, -30, "DejaVu Sans", 700)
                                    .select(1)
                                    .setTextColor(Red)
                                    .setBkMode(1)
                                    .textOut(10, 10, "HH")
                                    .finish(),
                                QSize(100, 50));
    // The exact glyph shapes depend on the font rendering, so ink is counted in areas: plenty of
    // it inside the text's box, none above and none to the right.
    EXPECT_GT(countNear(image, QRect(10, 10, 60, 30), Red), 100);
    EXPECT_EQ(countNear(image, QRect(0, 0, 100, 8), Red), 0);
    EXPECT_EQ(countNear(image, QRect(80, 0, 20, 50), Red), 0);
}

TEST(MetafileText, AlignmentAndOpaqueBackground)
{
    // Right and bottom aligned at (90, 45): the ink lies left of and above the point, on a
    // yellow background box.
    const QImage image = render(emf()
                                    .createFont(1, -20, "DejaVu Sans")
                                    .select(1)
                                    .setTextColor(Blue)
                                    .record(25, Bytes().color(Yellow))
                                    .setTextAlign(2 | 8)
                                    .textOut(90, 45, "HH")
                                    .finish(),
                                QSize(100, 50));
    // The searched area is x 50 to 89 and y 20 to 44, just left of and above the alignment point.
    // The background mode is not set here, so this also checks that text is opaque by default.
    EXPECT_GT(countNear(image, QRect(50, 20, 40, 25), Blue), 20);
    EXPECT_GT(countNear(image, QRect(50, 20, 40, 25), Yellow, 0), 20);
    EXPECT_EQ(countNear(image, QRect(92, 0, 8, 50), Blue), 0);
    // The yellow box is only as wide as the text and does not reach the left part of the page.
    EXPECT_EQ(countNear(image, QRect(0, 0, 40, 50), Yellow, 0), 0);
}

TEST(MetafileText, AdvancesPlaceEachCharacter)
{
    // Two characters 80 units apart: ink at both ends, none in the middle.
    const QImage image = render(emf()
                                    .createFont(1, -20, "DejaVu Sans")
                                    .select(1)
                                    .setTextColor(Red)
                                    .setBkMode(1)
                                    .textOut(0, 10, "II", {80, 10})
                                    .finish(),
                                QSize(100, 50));
    // The first advance of 80 puts the second letter at x 80, far beyond its natural place; the
    // second advance only moves the position after it. The search starts at 78 to catch ink that
    // spills slightly to the left.
    EXPECT_GT(countNear(image, QRect(0, 10, 15, 25), Red), 5);
    EXPECT_GT(countNear(image, QRect(78, 10, 15, 25), Red), 5);
    EXPECT_EQ(countNear(image, QRect(30, 0, 40, 50), Red), 0);
}

TEST(MetafileText, EscapementTurnsTheBaseline)
{
    // 90 degrees counter-clockwise from (50, 45): the text runs upwards.
    const QImage image = render(emf()
                                    .createFont(1, -16, "DejaVu Sans", 700, 900)
                                    .select(1)
                                    .setTextColor(Red)
                                    .setBkMode(1)
                                    .setTextAlign(24)
                                    .textOut(50, 48, "HHH")
                                    .finish(),
                                QSize(100, 50));
    // The 900 passed to createFont is in tenths of a degree. Turned this way, the tops of the
    // letters point left, so the ink lies left of the baseline at x 50 and above the starting
    // point at y 48.
    EXPECT_GT(countNear(image, QRect(34, 5, 17, 43), Red), 40);
    EXPECT_EQ(countNear(image, QRect(60, 0, 40, 50), Red), 0);
}

TEST(MetafileText, WmfTextOutAndExtTextOut)
{
    const QByteArray text = "HH";
    // This record has the length and the string first and the point after them, y before x.
    Bytes textOut;
    textOut.i16(2).ansi(text, true).i16(10).i16(10);
    Bytes ext;
    // Here the point comes before the string: y 30, x 60, then the length 2 and no options. With
    // no options set, no rectangle follows, and the string starts at once.
    ext.i16(30).i16(60).i16(2).i16(0).ansi(text, true);
    const QImage image = render(WmfWriter()
                                    .setWindowExt(100, 50)
                                    .createFont(-16, "DejaVu Sans")
                                    .select(0)
                                    .setTextColor(Red)
                                    .setBkMode(1)
                                    .record(0x0521, textOut)
                                    .record(0x0A32, ext)
                                    .finish(std::nullopt, 0),
                                QSize(100, 50));
    EXPECT_GT(countNear(image, QRect(10, 10, 25, 18), Red), 10);
    EXPECT_GT(countNear(image, QRect(60, 30, 25, 18), Red), 10);
    EXPECT_EQ(countNear(image, QRect(0, 0, 100, 8), Red), 0);
}

// ---- WMF files that carry their EMF ----

namespace {

// A WMF drawing blue whose comments carry, in two chunks, an EMF drawing red.
QByteArray wmfWithEmbeddedEmf(int declaredSize)
{
    const QByteArray inner = emf().createBrush(1, Red).select(1).rectangle(0, 0, 100, 50).finish();
    // The second chunk takes the odd byte if the length cannot be halved, so the two always join
    // to the whole file.
    const qsizetype half = inner.size() / 2;
    WmfWriter w;
    for (const QByteArray& chunk : {inner.left(half), inner.mid(half)}) {
        Bytes comment;
        // Each chunk repeats the number of chunks, 2, and the declared size of the whole, and
        // gives its own length. The caller chooses the declared size so that it can contradict the
        // data.
        comment.u32(0x43464D57)
            .u32(1)
            .u32(0x10000)
            .u16(0)
            .u32(0)
            .u32(2)
            .u32(static_cast<std::uint32_t>(chunk.size()))
            .u32(0)
            .u32(static_cast<std::uint32_t>(declaredSize))
            .bytes(chunk);
        // The comment is wrapped in a record of its own that starts with its kind and its length
        // in bytes.
        w.record(0x0626,
                 Bytes().u16(0x000F).u16(static_cast<unsigned>(comment.size())).bytes(comment));
    }
    // The outer file covers the same area in blue, so the colour of the page tells which of the
    // two was played.
    w.setWindowExt(100, 50).createBrush(Blue).select(0).rectangle(0, 0, 100, 50);
    return w.finish(QRect(0, 0, 100, 50), 96);
}

}  // namespace

TEST(MetafileEmbedded, WmfPlaysTheEmfItCarries)
{
    // Builds the same EMF as the helper just to learn its length; the two chains of calls have to
    // stay alike.
    const int whole = static_cast<int>(
        emf().createBrush(1, Red).select(1).rectangle(0, 0, 100, 50).finish().size());
    const TMetafile m = load(wmfWithEmbeddedEmf(whole));
    // The file still counts as a WMF and takes its size from its own box, 100 units at 96 per
    // inch, even though the carried EMF is what gets drawn.
    EXPECT_FALSE(m.Enhanced());
    EXPECT_EQ(m.Width(), 100);
    EXPECT_EQ(at(render(wmfWithEmbeddedEmf(whole), QSize(100, 50)), 50, 25), Red);
    // Chunks that do not add up to the declared size: the WMF records draw.
    EXPECT_EQ(at(render(wmfWithEmbeddedEmf(whole + 4), QSize(100, 50)), 50, 25), Blue);
}

// ---- damaged files ----

TEST(MetafileDamaged, LoadFailsWithAMessageAndKeepsThePicture)
{
    const QByteArray good = emf().rectangle(0, 0, 10, 10).finish();
    // The EMF header is 88 bytes long, so the first record starts there, and its size stands 4
    // bytes after its type.
    QByteArray wrongSize = good;
    wrongSize[88 + 4] = 3;  // first record's size not a multiple of 4
    // The low two bytes of the stored file size become 0xFFFF, so it claims at least 65,535 bytes
    // for a file of a few hundred.
    QByteArray huge = good;
    huge[48] = '\xFF';  // nBytes beyond the file
    huge[49] = '\xFF';
    // The plain WMF header has 18 bytes, and the first record begins with its length in words. A
    // length of 0 would leave a reader standing at the same record for ever.
    QByteArray zeroRecord = WmfWriter().rectangle(0, 0, 1, 1).finish(std::nullopt, 0);
    zeroRecord[18] = 0;  // record of 0 words
    // The frame is 2,000,000,000 hundredths of a millimetre wide, which at 96 pixels per inch
    // would be over 75 million pixels.
    QByteArray bigFrame = EmfWriter(QRect(0, 0, 10, 10), QRect(0, 0, 2000000000, 10)).finish();
    // Found by fuzzing: bounds wider than an int holds in pixels, without a frame.
    QByteArray bigBounds = EmfWriter(QRect(QPoint(INT_MIN, 0), QPoint(639, 479)), QRect()).finish();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The cuts fall at exact places: 20 bytes are the end record of an EMF and 6 bytes that of a
    // WMF, so these two files are whole except for their end.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("hello, this is no metafile at all")},
        {"emf cut in half", good.left(good.size() / 2)},
        {"emf without end record", good.left(good.size() - 20)},
        {"emf record size", wrongSize},
        {"emf size beyond file", huge},
        {"emf frame too large", bigFrame},
        {"emf bounds too large", bigBounds},
        {"wmf header only", WmfWriter().finish(std::nullopt, 0).left(18)},
        {"wmf without end record",
         WmfWriter().rectangle(0, 0, 1, 1).finish(std::nullopt, 0).chopped(6)},
        {"wmf record of no words", zeroRecord},
        {"placeable cut", WmfWriter().finish(QRect(0, 0, 10, 10), 96).left(30)},
    };
    for (const Case& c : cases) {
        TMetafile m;
        // Each case starts from a good picture, so that the check at the end can show it was kept.
        m.LoadFromBytes(good);
        try {
            m.LoadFromBytes(c.bytes);
            // A file that loads is noted as a failure without ending the loop, so the remaining
            // cases are still checked. An exception of another type is not caught here and fails
            // the test.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << c.name;
        }
        EXPECT_EQ(m.bytes(), good) << c.name;
    }
}

TEST(MetafileDamaged, ShortRecordsInsideAWholeFileAreSkipped)
{
    // A polygon claiming a million points, a text claiming a long string, a bitmap pointing
    // outside its record: each is skipped and the rectangle after them still draws.
    const QByteArray bytes =
        emf()
            .record(3, Bytes().i32(0).i32(0).i32(1).i32(1).u32(1000000).i32(0).i32(0))
            .record(84, Bytes()
                            .i32(0)
                            .i32(0)
                            .i32(0)
                            .i32(0)
                            .u32(1)
                            .f32(1)
                            .f32(1)
                            .i32(0)
                            .i32(0)
                            .u32(0x7FFFFFFF)
                            .u32(76)
                            .u32(0))
            .record(81, Bytes()
                            .i32(0)
                            .i32(0)
                            .i32(0)
                            .i32(0)
                            .i32(0)
                            .i32(0)
                            .i32(0)
                            .i32(0)
                            .i32(2)
                            .i32(2)
                            .u32(0xFFFFFF00)
                            .u32(40)
                            .u32(80)
                            .u32(12))
            .createBrush(1, Red)
            .select(1)
            .rectangle(0, 0, 100, 50)
            .finish();
    // The polygon backs its million points with just one, and the text's 0x7FFFFFFF characters
    // would take twice as many bytes, more than a signed 32-bit number holds, so a length check
    // done in int would go wrong.
    EXPECT_EQ(at(render(bytes, QSize(100, 50)), 50, 25), Red);
}

TEST(MetafileDamaged, FewBytesOfRunLengthsCannotAskForAHugeBitmap)
{
    // 8000 x 8000 pixels from one end-of-bitmap escape, drawn and used as 200 pattern brushes.
    Bytes info;
    // The header promises 8000 x 8000 pixels of one byte each in run-length form, so two bytes of
    // data would unpack to 64,000,000. For 200 brushes that would be 12.8 billion bytes.
    info.u32(40).i32(8000).i32(8000).u16(1).u16(8).u32(1).u32(0).i32(0).i32(0).u32(1).u32(0).u32(
        0x00FF0000);
    const Dib bomb{info, Bytes().u8(0).u8(1)};
    EmfWriter w = emf();
    w.stretchDib(QRect(0, 0, 100, 50), bomb, QSize(8000, 8000));
    Bytes brush;
    // Offsets count from the start of the record: 8 bytes for its type and size and six fields of
    // 4 bytes make 32, where the bitmap header begins. The pixel data follows it.
    brush.u32(1)
        .u32(0)
        .u32(32)
        .u32(static_cast<std::uint32_t>(info.size()))
        .u32(32 + static_cast<std::uint32_t>(info.size()))
        .u32(2);
    // All of them use index 1, each taking the place of the one before. The fixed part is copied
    // for every record because bytes() appends to the object it is called on.
    for (int i = 0; i < 200; ++i)
        w.record(94, Bytes(brush).bytes(info).bytes(bomb.bits));
    w.select(1).select(Stock | NullPen).rectangle(0, 0, 100, 50);
    const QImage image = render(w.finish(), QSize(100, 50));
    EXPECT_EQ(at(image, 50, 25), White);  // the solid white stand-in of a pattern that was refused
}

// Found by the mutation test: Qt's glyph cache crashed on text placed a billion units off the
// page with an escapement of over a million degrees, and on a 1-pixel font stretched a
// thousandfold by a window of 100 x 61234. Both files play without crashing.
TEST(MetafileDamaged, TextQtsGlyphCacheCannotTake)
{
    struct Case {
        const char* file;
        // The exact number of white pixels expected, or a negative number where it is enough that
        // drawing comes to an end.
        int whitePixels;
    };
    // The first one's reference device (1,442,792 pixels in 1000 mm) squeezes it out of sight.
    for (Case c : {Case{"text-far-off-page-crashed-glyph-cache.emf", 100 * 50},
                   Case{"text-stretched-thousandfold-crashed-glyph-cache.emf", -1}}) {
        // The folder comes from the environment. If the variable is not set, the path starts at
        // the root and the check below reports the file as not opened.
        QFile file(qEnvironmentVariable("TESSELLA_SOURCE_DIR") + "/tests/metafile/files/" + c.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        const QImage image = render(file.readAll(), QSize(100, 50));
        if (c.whitePixels >= 0) {
            EXPECT_EQ(countNear(image, image.rect(), White, 0), c.whitePixels) << c.file;
        }
    }
}

TEST(MetafileDamaged, DeepSaveStatesAndHugeObjectIndicesStayBounded)
{
    // 5000 saved states are left open, and the restore then asks to go back 100,000 of them, more
    // than there are.
    EmfWriter w = emf();
    for (int i = 0; i < 5000; ++i)
        w.simple(33);
    w.record(34, Bytes().i32(-100000))
        .select(0x7FFFFFFF)
        .record(40, Bytes().u32(0xFFFFFFF0))
        .createBrush(60000, Red)
        .createBrush(1, Red)
        .select(1)
        .rectangle(0, 0, 100, 50);
    // The select, delete and create records with huge indices must neither stop the playback nor
    // spoil the table: brush 1, created after them, still works.
    EXPECT_EQ(at(render(w.finish(2), QSize(100, 50)), 50, 25), Red);
}

// Every byte flip of a file that uses each record family: loads fail cleanly or draw.
TEST(MetafileDamaged, MutatedFilesNeverCrash)
{
    // The two files below mix mapping, pens, hatches, text with advances, bitmaps, clipping, paths
    // and saved states, so that a changed byte can land in many different record readers.
    const Dib dib = dibIndexed(8, {Red, Blue}, {{0, 1}, {1, 0}});
    const QByteArray emfFile = emf()
                                   .setMapMode(8)
                                   .setWindowExt(100, 50)
                                   .setViewportExt(100, 50)
                                   .createPen(1, Blue, 2, 1)
                                   .createBrush(2, Green, 2, 3)
                                   .select(1)
                                   .select(2)
                                   .createFont(3, -10, "DejaVu Sans")
                                   .select(3)
                                   .textOut(5, 5, "Hi", {6, 6})
                                   .stretchDib(QRect(0, 0, 20, 20), dib, QSize(2, 2))
                                   .simple(33)
                                   .record(30, Bytes().i32(0).i32(0).i32(60).i32(40))
                                   .simple(59)
                                   .moveTo(0, 0)
                                   .lineTo(90, 40)
                                   .simple(61)
                                   .simple(60)
                                   .simple(62)
                                   .record(34, Bytes().i32(-1))
                                   .rectangle(10, 10, 40, 40)
                                   .finish();
    Bytes wmfDib;
    wmfDib.u32(0x00CC0020)
        .u16(0)
        .i16(2)
        .i16(2)
        .i16(0)
        .i16(0)
        .i16(20)
        .i16(20)
        .i16(0)
        .i16(0)
        .bytes(dib.packed());
    const QByteArray wmfFile = WmfWriter()
                                   .setWindowExt(100, 50)
                                   .createPen(Blue, 2)
                                   .createBrush(Red)
                                   .select(0)
                                   .select(1)
                                   .createFont(-10, "DejaVu Sans")
                                   .select(2)
                                   .record(0x0521, Bytes().i16(2).ansi("Hi", true).i16(5).i16(5))
                                   .record(0x0F43, wmfDib)
                                   .ellipse(0, 0, 50, 50)
                                   .record(0x0416, {40, 40, 0, 0})
                                   .rectangle(10, 10, 90, 40)
                                   .finish(QRect(0, 0, 100, 50), 96);
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    // Declared with its true size, so the unchanged file plays the carried EMF and the changes
    // also reach the code that joins the chunks.
    const QByteArray carrier = wmfWithEmbeddedEmf(static_cast<int>(
        emf().createBrush(1, Red).select(1).rectangle(0, 0, 100, 50).finish().size()));
    for (const QByteArray& original : {emfFile, wmfFile, carrier}) {
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes = original;
            // One to four bytes, by turns: round 0 changes one and round 3 changes four.
            const int flips = 1 + round % 4;
            for (int i = 0; i < flips; ++i)
                bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
            // Eight of the 400 rounds also cut the file at a random place, possibly down to
            // nothing.
            if (round % 50 == 0)
                bytes.truncate(static_cast<qsizetype>(random() % bytes.size()));
            // A refused file is a good result, and so is any picture; the test fails on a crash or
            // on an exception of another type.
            try {
                const TMetafile m = load(bytes);
                QImage image(64, 32, QImage::Format_RGB32);
                QPainter painter(&image);
                // The target's size differs from that of the files, so drawing also goes through
                // scaling.
                m.Draw(painter, image.rect());
            } catch (const EInvalidGraphic&) {
            }
        }
    }
}

// ---- one record family per file ----

namespace {

// All asks that each pixel of the area has the colour, Some that at least one has, and None that
// no pixel has.
enum class Expect { All, Some, None };
// The area is in pixels of the rendered image, not in units of the file. A solid area is the usual
// case, so All need not be written out.
struct Probe {
    QRect area;
    QColor color;
    Expect expect = Expect::All;
};
// One file, the image size to draw it at, and what is to be seen there; the name appears in the
// failure message.
struct FeatureCase {
    const char* name;
    QByteArray file;
    QSize size;
    std::vector<Probe> probes;
};

// Allows a summed difference of 24, enough for rounding in blends and 16-bit colours but tighter
// than the default of countNear.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           24;
}

// A record with a bitmap: the fixed part, then BITMAPINFO and bits at the offsets it names.
Bytes withDib(Bytes fixed, const Dib& dib) { return fixed.bytes(dib.info).bytes(dib.bits); }

// Builds the part that the bit-block records share. Without a bitmap, its offsets and sizes are 0;
// an invalid source size, the default, leaves out the two fields that only stretching records
// have.
Bytes blitRecord(QRect dest, std::uint32_t rop, const Dib* dib, QSize source = {})
{
    // Counted from the start of the record, with 8 bytes for its type and size, the common fields
    // end at 100; the source width and height add 8.
    const std::uint32_t fixedSize = source.isValid() ? 108 : 100;
    Bytes b;
    b.i32(0)
        .i32(0)
        .i32(-1)
        .i32(-1)
        .i32(dest.left())
        .i32(dest.top())
        .i32(dest.width())
        .i32(dest.height());
    // The operation and the source corner are followed by six numbers of a transform that changes
    // nothing, then the background colour and the colour usage.
    b.u32(rop).i32(0).i32(0).f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
    const auto infoSize = dib ? static_cast<std::uint32_t>(dib->info.size()) : 0u;
    b.u32(dib ? fixedSize : 0)
        .u32(infoSize)
        .u32(dib ? fixedSize + infoSize : 0)
        .u32(dib ? static_cast<std::uint32_t>(dib->bits.size()) : 0u);
    // These have to be written before the bitmap, because the offsets above already count them in.
    if (source.isValid())
        b.i32(source.width()).i32(source.height());
    return dib ? withDib(b, *dib) : b;
}

// Each case draws one kind of record, often on an untouched white page with the null pen, so that
// a probe sees that record's effect alone. Cases are independent of each other and can be added in
// any place.
std::vector<FeatureCase> featureCases()
{
    const Dib quad = dib24({{Red, Green}, {Blue, Yellow}});
    const Dib checker = dib24({{Red, Blue}, {Blue, Red}});
    const Dib redPixel = dib24({{Red}});
    const QRect all(0, 0, 100, 50);
    std::vector<FeatureCase> cases;

    // The last pair is the width and height of the corner ellipse, so the corners have a radius of
    // 20. The pixel at (1, 1) lies outside that curve.
    Bytes roundRect;
    roundRect.i32(0).i32(0).i32(100).i32(50).i32(40).i32(40);
    cases.push_back(
        {"round rectangle keeps its corners empty",
         emf().createBrush(1, Red).select(1).select(Stock | NullPen).record(44, roundRect).finish(),
         {100, 50},
         {{{50, 25, 1, 1}, Red}, {{1, 1, 1, 1}, White}}});

    // The same start and end points as in the pie test above; only the direction differs, so the
    // filled and the empty parts change places.
    Bytes pie;
    pie.i32(0).i32(0).i32(100).i32(50).i32(100).i32(25).i32(50).i32(0);
    cases.push_back({"clockwise arc direction takes the other three quarters",
                     emf()
                         .record(57, Bytes().u32(2))
                         .createBrush(1, Red)
                         .select(1)
                         .select(Stock | NullPen)
                         .record(47, pie)
                         .finish(),
                     {100, 50},
                     {{{70, 15, 1, 1}, White}, {{30, 15, 1, 1}, Red}, {{70, 35, 1, 1}, Red}}});

    // The arc runs from (100, 25) counter-clockwise over the top to (0, 25). The closing line is
    // thus the horizontal middle, with red above it and white below.
    Bytes chord;
    chord.i32(0).i32(0).i32(100).i32(50).i32(100).i32(25).i32(0).i32(25);
    cases.push_back(
        {"chord closes the arc with a line",
         emf().createBrush(1, Red).select(1).select(Stock | NullPen).record(46, chord).finish(),
         {100, 50},
         {{{50, 10, 1, 1}, Red}, {{50, 40, 1, 1}, White}}});

    // The destination corner is (10, 10) and the source is the whole 2 x 2 bitmap. The fixed part
    // ends 76 bytes after the start of the record, where the bitmap header begins.
    Bytes toDevice;
    toDevice.i32(0).i32(0).i32(-1).i32(-1).i32(10).i32(10).i32(0).i32(0).i32(2).i32(2);
    toDevice.u32(76)
        .u32(static_cast<std::uint32_t>(quad.info.size()))
        .u32(76 + static_cast<std::uint32_t>(quad.info.size()))
        .u32(static_cast<std::uint32_t>(quad.bits.size()))
        .u32(0)
        .u32(0)
        .u32(2);
    // The image is twice the device size, so each bitmap pixel becomes 2 x 2 image pixels starting
    // at (20, 20). The four probes hit one each.
    cases.push_back({"SetDIBitsToDevice copies the bitmap unscaled",
                     emf().record(80, withDib(toDevice, quad)).finish(),
                     {200, 100},
                     {{{21, 21, 1, 1}, Red},
                      {{23, 21, 1, 1}, Green},
                      {{21, 23, 1, 1}, Blue},
                      {{23, 23, 1, 1}, Yellow}}});

    // The operation uses only the brush, so the record needs no source, and a null bitmap is
    // passed.
    cases.push_back({"BitBlt without a bitmap copies the brush",
                     emf()
                         .createBrush(1, Green)
                         .select(1)
                         .record(76, blitRecord({0, 0, 50, 50}, 0x00F00021, nullptr))
                         .finish(),
                     {100, 50},
                     {{{25, 25, 1, 1}, Green}, {{75, 25, 1, 1}, White}}});

    cases.push_back({"BitBlt BLACKNESS",
                     emf().record(76, blitRecord({0, 0, 50, 50}, 0x00000042, nullptr)).finish(),
                     {100, 50},
                     {{{25, 25, 1, 1}, Black}, {{75, 25, 1, 1}, White}}});

    cases.push_back({"StretchBlt of a bitmap",
                     emf().record(77, blitRecord(all, 0x00CC0020, &quad, {2, 2})).finish(),
                     {100, 50},
                     {{{25, 12, 1, 1}, Red}, {{75, 37, 1, 1}, Yellow}}});

    // The field that otherwise holds the operation carries the alpha in its third byte. At 128 of
    // 255, red over white keeps 255 in red and lets 127 of the white through in green and blue.
    cases.push_back({"AlphaBlend with a constant alpha",
                     emf().record(114, blitRecord(all, 128u << 16, &redPixel, {1, 1})).finish(),
                     {100, 50},
                     {{{50, 25, 1, 1}, QColor(255, 127, 127)}}});

    Bytes patternBrush;
    patternBrush.u32(1)
        .u32(0)
        .u32(32)
        .u32(static_cast<std::uint32_t>(checker.info.size()))
        .u32(32 + static_cast<std::uint32_t>(checker.info.size()))
        .u32(static_cast<std::uint32_t>(checker.bits.size()));
    // The pattern repeats every 2 pixels: (10, 10) is its upper left pixel, and one step right or
    // down changes the colour.
    cases.push_back({"DIB pattern brush tiles in device pixels",
                     emf()
                         .record(94, withDib(patternBrush, checker))
                         .select(1)
                         .select(Stock | NullPen)
                         .rectangle(0, 0, 100, 50)
                         .finish(),
                     {100, 50},
                     {{{10, 10, 1, 1}, Red}, {{11, 10, 1, 1}, Blue}, {{10, 11, 1, 1}, Blue}}});

    // The factors 2/1 in both directions turn the 100 x 50 window into 200 x 100. Logical 100 to
    // 200 is then the right half; without the scaling the rectangle would lie off the page.
    cases.push_back({"ScaleWindowExt doubles the window",
                     emf()
                         .setMapMode(8)
                         .setWindowExt(100, 50)
                         .setViewportExt(100, 50)
                         .record(32, Bytes().i32(2).i32(1).i32(2).i32(1))
                         .createBrush(1, Red)
                         .select(1)
                         .select(Stock | NullPen)
                         .rectangle(100, 0, 200, 100)
                         .finish(),
                     {100, 50},
                     {{{75, 25, 1, 1}, Red}, {{25, 25, 1, 1}, White}}});

    // The first rectangle only adds to the path and is not painted. The path has to be ended
    // before it can become the clip that cuts the second rectangle to the left half.
    cases.push_back({"SelectClipPath clips to the path",
                     emf()
                         .simple(59)
                         .rectangle(0, 0, 50, 50)
                         .simple(60)
                         .record(67, Bytes().u32(5))
                         .createBrush(1, Red)
                         .select(1)
                         .rectangle(0, 0, 100, 50)
                         .finish(),
                     {100, 50},
                     {{{25, 25, 1, 1}, Red}, {{75, 25, 1, 1}, White}}});

    // The background mode is transparent, yet the rectangle must be filled, since the option asks
    // for it. The text is a single space, so no ink gets in the way.
    cases.push_back({"ETO_OPAQUE fills its rectangle with the background colour",
                     emf()
                         .record(25, Bytes().color(Yellow))
                         .setBkMode(1)
                         .textOut(0, 0, " ", {}, 2, all)
                         .finish(),
                     {100, 50},
                     {{{90, 45, 1, 1}, Yellow}}});

    // The rectangle covers x 0 to 19. The second probe starts at 22, leaving two columns of room
    // at the edge.
    cases.push_back({"ETO_CLIPPED cuts the text at its rectangle",
                     emf()
                         .createFont(1, -40, "DejaVu Sans", 700)
                         .select(1)
                         .setTextColor(Red)
                         .setBkMode(1)
                         .textOut(0, 0, "HHH", {}, 4, QRect(0, 0, 20, 50))
                         .finish(),
                     {100, 50},
                     {{{0, 0, 20, 50}, Red, Expect::Some}, {{22, 0, 78, 50}, Red, Expect::None}}});

    // Both texts give (0, 0), which is ignored in this alignment: the first starts at (0, 10) and
    // moves the position by its width. The ink from x 17 on belongs to the second letter, and none
    // is left from 40 on.
    cases.push_back(
        {"TA_UPDATECP writes on from the current position",
         emf()
             .createFont(1, -20, "DejaVu Sans")
             .select(1)
             .setTextColor(Red)
             .setBkMode(1)
             .setTextAlign(1)
             .moveTo(0, 10)
             .textOut(0, 0, "H")
             .textOut(0, 0, "H")
             .finish(),
         {100, 50},
         {{{17, 10, 13, 20}, Red, Expect::Some}, {{40, 0, 60, 50}, Red, Expect::None}}});

    // Two entries, green as number 0 and blue as number 1.
    Bytes palette;
    palette.u32(1).u16(0x300).u16(2).color(Green).color(Blue);
    // In the brush colour 0x01000001 the high byte says that the low part is a palette index.
    // Index 1 is blue; taken as a plain colour, the value would be almost black.
    cases.push_back({"PALETTEINDEX colours come from the selected palette",
                     emf()
                         .record(49, palette)
                         .record(48, Bytes().u32(1))
                         .record(39, Bytes().u32(2).u32(0).u32(0x01000001).u32(0))
                         .select(2)
                         .rectangle(0, 0, 100, 50)
                         .finish(),
                     {100, 50},
                     {{{50, 25, 1, 1}, Blue}}});

    // The three masks follow the 40-byte header and say which bits hold red, green and blue. The
    // pixel 0xF800 has all the red bits set; the second 16-bit value pads the row to 4 bytes.
    Bytes fields565;
    fields565.u32(40)
        .i32(1)
        .i32(1)
        .u16(1)
        .u16(16)
        .u32(3)
        .u32(0)
        .i32(0)
        .i32(0)
        .u32(0)
        .u32(0)
        .u32(0xF800)
        .u32(0x07E0)
        .u32(0x001F);
    cases.push_back(
        {"16-bit bit-field bitmap",
         emf().stretchDib(all, Dib{fields565, Bytes().u16(0xF800).u16(0)}, {1, 1}).finish(),
         {100, 50},
         {{{50, 25, 1, 1}, Red}}});

    // The data reads in pairs: one pixel of colour 0, three of colour 1, end of line, end of
    // bitmap. Stretched to 100 pixels, red takes x 0 to 24 and blue the rest.
    Bytes rleInfo;
    rleInfo.u32(40)
        .i32(4)
        .i32(1)
        .u16(1)
        .u16(8)
        .u32(1)
        .u32(0)
        .i32(0)
        .i32(0)
        .u32(2)
        .u32(0)
        .u32(0x00FF0000)
        .u32(0x000000FF);  // RGBQUADs: red, blue
    cases.push_back(
        {"RLE8 bitmap",
         emf()
             .stretchDib(all, Dib{rleInfo, Bytes().u8(1).u8(0).u8(3).u8(1).u8(0).u8(0).u8(0).u8(1)},
                         {4, 1})
             .finish(),
         {100, 50},
         {{{10, 25, 1, 1}, Red}, {{60, 25, 1, 1}, Blue}}});

    // A horizontal line at y 25. The transparent background mode leaves the gaps white, so the
    // same row must show both colours.
    Bytes dashed;
    dashed.i32(0).i32(0).i32(100).i32(50).u32(2).i16(0).i16(25).i16(100).i16(25);
    cases.push_back(
        {"dashed cosmetic pen leaves gaps",
         emf().createPen(1, Blue, 0, 1).select(1).setBkMode(1).record(87, dashed).finish(),
         {100, 50},
         {{{0, 25, 100, 1}, Blue, Expect::Some}, {{0, 25, 100, 1}, White, Expect::Some}}});

    // The pen is 10 wide. At (50, 21) the line is still blue, which a thin pen would not reach; at
    // x 15 it must be white, while ends that stick out by half the width would cover x 15 to 20.
    Bytes flatPen;
    flatPen.u32(1).u32(0).u32(0).u32(0).u32(0).u32(0x10200).u32(10).u32(0).color(Blue).u32(0).u32(
        0);
    cases.push_back({"geometric pen with flat ends",
                     emf().record(95, flatPen).select(1).moveTo(20, 25).lineTo(80, 25).finish(),
                     {100, 50},
                     {{{50, 21, 1, 1}, Blue}, {{15, 25, 1, 1}, White}}});

    // The counts and points are all 16 bits wide here, and no bounds come first. No fill mode is
    // set, so the hole also shows that the default is the alternating one.
    Bytes polyPolygon;
    polyPolygon.u16(2).u16(4).u16(4);
    for (auto [x, y] :
         {std::pair{0, 0}, {100, 0}, {100, 50}, {0, 50}, {30, 15}, {70, 15}, {70, 35}, {30, 35}})
        polyPolygon.i16(x).i16(y);
    cases.push_back({"WMF polypolygon leaves the inner square",
                     WmfWriter()
                         .setWindowExt(100, 50)
                         .createBrush(Red)
                         .select(0)
                         .record(0x0538, polyPolygon)
                         .finish(std::nullopt, 0),
                     {100, 50},
                     {{{50, 25, 1, 1}, White}, {{10, 25, 1, 1}, Red}}});

    // The region has one band from y 0 to 50 that covers x 50 to 100. The band's count of 2 edge
    // positions stands both before and after them.
    Bytes region;
    region.i16(0).i16(6).i32(0).i16(0).i16(1).i16(0).i16(50).i16(0).i16(100).i16(50);
    region.u16(2).u16(0).u16(50).u16(50).u16(100).u16(2);
    // The region takes slot 0, red slot 1 and blue slot 2, as regions share the table with
    // brushes. Filling names region 0 and brush 1; selecting 0 afterwards makes the region the
    // clip, so the wide blue rectangle shows only in the upper right.
    cases.push_back({"WMF region filled and selected as the clip",
                     WmfWriter()
                         .setWindowExt(100, 50)
                         .record(0x06FF, region)
                         .createBrush(Red)
                         .record(0x0228, {0, 1})
                         .createBrush(Blue)
                         .select(2)
                         .select(0)
                         .rectangle(0, 0, 100, 25)
                         .finish(std::nullopt, 0),
                     {100, 50},
                     {{{75, 40, 1, 1}, Red}, {{75, 10, 1, 1}, Blue}, {{25, 10, 1, 1}, White}}});

    // After the operation come height 50, width 50, y 0 and x 0.
    Bytes patBlt;
    patBlt.u32(0x00F00021).i16(50).i16(50).i16(0).i16(0);
    // The single pixel is stored as colour, then y 25 and x 75, and at this scale it covers one
    // image pixel.
    cases.push_back({"WMF PatBlt and SetPixel",
                     WmfWriter()
                         .setWindowExt(100, 50)
                         .createBrush(Green)
                         .select(0)
                         .record(0x061D, patBlt)
                         .record(0x041F, Bytes().color(Red).i16(25).i16(75))
                         .finish(std::nullopt, 0),
                     {100, 50},
                     {{{25, 25, 1, 1}, Green}, {{75, 25, 1, 1}, Red}, {{85, 25, 1, 1}, White}}});

    // The state is saved with red selected. The -1 goes back to the latest saved state, so the
    // blue brush chosen in between is dropped before the rectangle is drawn.
    cases.push_back({"WMF RestoreDC brings the brush back",
                     WmfWriter()
                         .setWindowExt(100, 50)
                         .createBrush(Red)
                         .createBrush(Blue)
                         .select(0)
                         .record(0x001E, {})
                         .select(1)
                         .record(0x0127, {-1})
                         .rectangle(0, 0, 100, 50)
                         .finish(std::nullopt, 0),
                     {100, 50},
                     {{{50, 25, 1, 1}, Red}}});

    // The eight numbers are those of the EMF pie in reverse: end point, start point, then the box
    // from its bottom to its left, each y before its x.
    cases.push_back({"WMF pie",
                     WmfWriter()
                         .setWindowExt(100, 50)
                         .createBrush(Red)
                         .select(0)
                         .record(0x081A, {0, 50, 25, 100, 50, 100, 0, 0})
                         .finish(std::nullopt, 0),
                     {100, 50},
                     {{{70, 15, 1, 1}, Red}, {{30, 15, 1, 1}, White}}});
    return cases;
}

}  // namespace

TEST(MetafileFeatures, EachRecordFamilyDrawsWhereItShould)
{
    // The vector returned by the call lives until the loop ends, so the references into it stay
    // valid.
    for (const FeatureCase& c : featureCases()) {
        const QImage image = render(c.file, c.size);
        for (const Probe& probe : c.probes) {
            int hits = 0;
            for (int y = probe.area.top(); y <= probe.area.bottom(); ++y)
                for (int x = probe.area.left(); x <= probe.area.right(); ++x)
                    hits += near(image.pixelColor(x, y), probe.color) ? 1 : 0;
            // The loops above include the last row and column, so hits can reach exactly width
            // times height.
            const int size = probe.area.width() * probe.area.height();
            switch (probe.expect) {
            case Expect::All:
                // On failure the colour of the area's first pixel is printed, which is the whole
                // answer for probes of one pixel.
                EXPECT_EQ(hits, size)
                    << c.name << " at " << probe.area.x() << "," << probe.area.y() << " is "
                    << image.pixelColor(probe.area.topLeft()).name().toStdString();
                break;
            case Expect::Some:
                EXPECT_GT(hits, 0) << c.name;
                break;
            case Expect::None:
                EXPECT_EQ(hits, 0) << c.name;
                break;
            }
        }
    }
}

// ---- the graphic ----

TEST(MetafileGraphic, FileRoundTripCloneAndMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.emf");
    const QByteArray bytes = emf().createBrush(1, Red).select(1).rectangle(0, 0, 100, 50).finish();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    TMetafile m;
    int changes = 0;
    // Counts the notifications, so that a load which reports twice or not at all is found.
    m.OnChange = [&](TGraphic&) { ++changes; };
    m.LoadFromFile(path);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.bytes(), bytes);
    const std::unique_ptr<TGraphic> copy = m.clone();
    // The clone comes back as the base type, so these checks go through the TGraphic interface.
    EXPECT_TRUE(copy->isMetafile());
    EXPECT_EQ(copy->Width(), m.Width());
    // A file that cannot be opened gives the same exception as a damaged one, and it too leaves
    // the loaded picture as it was.
    EXPECT_THROW(m.LoadFromFile(dir.filePath("missing.wmf")), EInvalidGraphic);
    EXPECT_EQ(m.bytes(), bytes);
    EXPECT_TRUE(TMetafile().Empty());
}

// ---- files from a real producer ----

TEST(MetafileProducers, LibreOfficeExportsDrawAsTheSvgShows)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // A machine without the program skips the test with a message instead of failing it.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; real-producer files not checked";
    QTemporaryDir dir;
    QFile svg(dir.filePath("shapes.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // Two squares side by side, so a drawing that is mirrored, shifted by half or empty would fail
    // one of the samples.
    svg.write(
        "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 200 100'>"
        "<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"
        "<rect x='100' y='0' width='100' height='100' fill='#0000ff'/></svg>");
    svg.close();
    for (const char* format : {"emf", "wmf"}) {
        QProcess process;
        process.start(soffice, {"--headless", "--convert-to", format, "--outdir", dir.path(),
                                svg.fileName()});
        // The time is in milliseconds, so two minutes. It also fails when the program cannot be
        // started.
        ASSERT_TRUE(process.waitForFinished(120000));
        TMetafile m;
        // If the conversion left no file, this throws and fails the test.
        m.LoadFromFile(dir.filePath(QStringLiteral("shapes.") + format));
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(White);
        QPainter painter(&image);
        m.Draw(painter, image.rect());
        painter.end();
        // The samples lie in the middle of each square, and a limit is used because a converter
        // need not keep the exact colour values.
        EXPECT_GT(at(image, 50, 50).red(), 200) << format;
        EXPECT_GT(at(image, 150, 50).blue(), 200) << format;
    }
}
