// tessel-tool run as a black box on what the viewer shows: render through the image panel,
// convert at another size and info for the files the picture layer reads, through the document,
// and none of them needing a display.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/IconWriter.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ToolRun.h"

namespace {

using namespace crtest;

// One scroll bar's part of render's line.
struct Bar {
    bool Shown = false;
    // The length scrolled over, margin included: a picture 400 wide with a margin of 20 gives 420.
    int Range = 0;
    int Page = 0;
    // The highest position, which is Range less Page: 420 with a page of 190 gives 230.
    int Max = 0;
    int Position = 0;
};

// The line render prints, taken apart: where the picture lies, the size of the visible area and
// the two scroll bars.
struct Layout {
    QRect Rect;
    QSize Client;
    Bar Horizontal;
    Bar Vertical;
};

// Finds the part of the line that starts with name, "hbar" or "vbar". A line that does not match
// fails the test but does not stop it: the empty captures convert to 0, giving a hidden bar of
// zeros.
Bar barOf(const QString& line, const char* name)
{
    const QRegularExpression pattern(
        QStringLiteral("%1=(shown|hidden) range=(\\d+) page=(\\d+) max=(\\d+) position=(\\d+)")
            .arg(QLatin1String(name)));
    const auto m = pattern.match(line);
    EXPECT_TRUE(m.hasMatch()) << qPrintable(line);
    return {m.captured(1) == QLatin1String("shown"), m.captured(2).toInt(), m.captured(3).toInt(),
            m.captured(4).toInt(), m.captured(5).toInt()};
}

Layout layoutOf(const QString& line)
{
    // Only the picture's position may carry a minus sign; sizes are plain digits. The bars are
    // looked up separately by name, so this pattern ends after the client size.
    const auto m =
        QRegularExpression(
            QStringLiteral("^rect=(-?\\d+),(-?\\d+),(\\d+)x(\\d+) client=(\\d+)x(\\d+) "))
            .match(line);
    EXPECT_TRUE(m.hasMatch()) << qPrintable(line);
    return {QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                  m.captured(4).toInt()),
            QSize(m.captured(5).toInt(), m.captured(6).toInt()), barOf(line, "hbar"),
            barOf(line, "vbar")};
}

// Runs the tool on files in a folder of the test's own. Every call of rendered writes to the same
// out.png, so output has to be called before the next render replaces it.
class ToolPanel : public testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // render IN OUT.png with the options; the layout it printed.
    Layout rendered(const QString& in, const QStringList& options)
    {
        const ToolRun run =
            tool(QStringList{QStringLiteral("render"), in, path("out.png")} + options);
        EXPECT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
        return layoutOf(run.Out.trimmed());
    }

    // One fixed format makes pixel() comparable with qRgb values, whatever format the PNG loads
    // as.
    QImage output() const { return QImage(path("out.png")).convertToFormat(QImage::Format_RGB32); }

    QTemporaryDir dir;
};

TEST_F(ToolPanel, RenderCentresASmallPictureOnThePanelColour)
{
    writeQtImage(path("small.png"), 100, 50, "PNG");
    const Layout layout =
        rendered(path("small.png"), {"--size", "200x100", "--center", "--color", "102030"});
    // The spare space is halved on each axis: (200 - 100) / 2 = 50 and (100 - 50) / 2 = 25.
    EXPECT_EQ(layout.Rect, QRect(50, 25, 100, 50));
    EXPECT_FALSE(layout.Horizontal.Shown);
    EXPECT_FALSE(layout.Vertical.Shown);
    const QImage image = output();
    EXPECT_EQ(image.size(), QSize(200, 100));
    // The picture covers columns 50 to 149 and turns blue at 100, so 60 is red and 140 blue, while
    // (10, 10) lies outside it on the panel colour 102030.
    EXPECT_EQ(image.pixel(60, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(140, 50), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0x10, 0x20, 0x30));
}

TEST_F(ToolPanel, RenderScrollsALargePictureWithinItsBars)
{
    writeQtImage(path("large.png"), 400, 300, "PNG");
    const Layout layout =
        rendered(path("large.png"), {"--size", "200x150", "--margin", "20", "--scroll", "1000,7"});
    EXPECT_TRUE(layout.Horizontal.Shown);
    EXPECT_TRUE(layout.Vertical.Shown);
    // The margin of 20 counts once on each axis: 400 + 20 and 300 + 20.
    EXPECT_EQ(layout.Horizontal.Range, 420);
    EXPECT_EQ(layout.Vertical.Range, 320);
    EXPECT_EQ(layout.Horizontal.Page, layout.Client.width());
    EXPECT_EQ(layout.Horizontal.Max, 420 - layout.Client.width());
    // The requested 1000 lies past the end and is cut to Max, while the vertical 7 is within range
    // and stays.
    EXPECT_EQ(layout.Horizontal.Position, layout.Horizontal.Max);
    EXPECT_EQ(layout.Vertical.Position, 7);
    const QImage image = output();
    EXPECT_EQ(image.size(), layout.Client);
    // Scrolled to the right end: the margin strip in the panel colour, the blue half before it.
    EXPECT_EQ(image.pixel(layout.Client.width() - 25, 10), qRgb(0, 0, 255));
}

TEST_F(ToolPanel, RenderStretchesAndFitsKeepingTheAspect)
{
    writeQtImage(path("wide.png"), 100, 50, "PNG");
    // The width is the limit: 400 / 100 = 4 makes the picture 400 x 200, and the 200 rows left
    // over are split into 100 above and 100 below.
    EXPECT_EQ(
        rendered(path("wide.png"), {"--size", "400x400", "--stretch", "--fit", "--center"}).Rect,
        QRect(0, 100, 400, 200));
    // The scale is a percentage, so 100 x 50 becomes 50 x 25; without --center it stays in the top
    // left corner.
    EXPECT_EQ(rendered(path("wide.png"), {"--size", "400x400", "--scale", "50"}).Rect,
              QRect(0, 0, 50, 25));
}

TEST_F(ToolPanel, RenderShowsTheAskedGifFrame)
{
    writeThreeFrameGif(path("anim.gif"));
    // Frames count from 0, so 1 is the green one in the middle, and the 3 asked for below is one
    // past the last.
    rendered(path("anim.gif"), {"--size", "8x4", "--frame", "1"});
    EXPECT_EQ(output().pixel(3, 2), qRgb(0, 255, 0));
    const ToolRun beyond =
        tool({"render", path("anim.gif"), path("out.png"), "--size", "8x4", "--frame", "3"});
    EXPECT_EQ(beyond.ExitCode, 1);
}

TEST_F(ToolPanel, RenderReportsWhyALoadFailed)
{
    writeFile(path("bad.cur"), QByteArray("not a cursor"));
    const ToolRun cursor = tool({"render", path("bad.cur"), path("out.png"), "--size", "10x10"});
    EXPECT_EQ(cursor.ExitCode, 1);
    EXPECT_TRUE(cursor.Err.contains(QStringLiteral("Error loading cursor!")))
        << qPrintable(cursor.Err);
    const ToolRun missing =
        tool({"render", path("missing.png"), path("out.png"), "--size", "10x10"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("File not found"))) << qPrintable(missing.Err);
    // Exit code 2 stands for a refused command line, 1 for a failed load. The file is missing here
    // as well, so getting 2 shows that the size is checked before the file is opened.
    EXPECT_EQ(tool({"render", path("missing.png"), path("out.png")}).ExitCode, 2);
    EXPECT_EQ(tool({"render", path("missing.png"), path("out.png"), "--size", "0x10"}).ExitCode, 2);
}

TEST_F(ToolPanel, ConvertResizesByPercentOrToAGivenSize)
{
    writeQtImage(path("source.png"), 120, 80, "PNG");
    // From 120 x 80, 50 percent gives 60 x 40 and 100 percent changes nothing; the last case names
    // both sides itself.
    const struct {
        QStringList Options;
        QSize Expected;
    } cases[] = {
        {{"--percent", "50"}, {60, 40}},
        {{"--percent", "100"}, {120, 80}},
        {{"--width", "30", "--height", "20"}, {30, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.Options.join(' ')));
        const ToolRun run =
            tool(QStringList{"convert", path("source.png"), path("out.bmp"), "--format", "bmp"} +
                 c.Options);
        EXPECT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
        EXPECT_EQ(QImage(path("out.bmp")).size(), c.Expected);
    }
}

TEST_F(ToolPanel, ConvertRefusesWrongSizeOptions)
{
    writeQtImage(path("source.png"), 120, 80, "PNG");
    // The cases are the values just outside 1 to 100, a width without its height, and a percentage
    // mixed with a width.
    for (const QStringList& options :
         {QStringList{"--percent", "0"}, QStringList{"--percent", "101"},
          QStringList{"--width", "30"}, QStringList{"--percent", "50", "--width", "3"}}) {
        SCOPED_TRACE(qPrintable(options.join(' ')));
        const ToolRun run =
            tool(QStringList{"convert", path("source.png"), path("out.bmp"), "--format", "bmp"} +
                 options);
        EXPECT_EQ(run.ExitCode, 2);
    }
    const ToolRun percent =
        tool({"convert", path("source.png"), path("out.bmp"), "--format", "bmp", "--percent", "x"});
    EXPECT_TRUE(percent.Err.contains(
        QStringLiteral("Percent of source size must be an integer between 1 and 100")));
}

TEST_F(ToolPanel, ConvertWritesIconsAsShown)
{
    // The icon file holds 16, 32 and 48 pixel images. The 32 pixel one is expected, which is
    // neither the first nor the largest.
    writeIcon(path("a.ico"));
    const ToolRun run = tool({"convert", path("a.ico"), path("icon.png"), "--format", "png"});
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    const QImage image(path("icon.png"));
    EXPECT_EQ(image.size(), QSize(32, 32));
    // QColor ignores the alpha of a QRgb, so this compares the colour alone, at a point in the red
    // left half.
    EXPECT_EQ(QColor(image.pixel(4, 4)), QColor(255, 0, 0));
}

TEST_F(ToolPanel, InfoCoversTheFilesThePanelLoads)
{
    writeIcon(path("a.ico"));
    writeWmf(path("b.wmf"));
    writeCursor(path("c.cur"));
    writeAnimatedCursor(path("d.ani"));
    writeThreeFrameGif(path("e.gif"));
    const struct {
        QString Name;
        QString Line;
    } cases[] = {{"a.ico", "9 ICO 24"},
                 {"b.wmf", "10 WMF 24"},
                 {"c.cur", "12 CUR 24"},
                 {"d.ani", "13 ANI 24"}};
    for (const auto& c : cases) {
        const ToolRun run = tool({"info", path(c.Name)});
        EXPECT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
        // The whole output is compared, so an extra line or trailing text would fail too.
        EXPECT_EQ(run.Out, c.Line + "\n");
    }
    // Only the start of the line is checked for the GIF; its last field is left open.
    EXPECT_TRUE(tool({"info", path("e.gif")}).Out.startsWith(QStringLiteral("1 GIF ")));
    // An icon file has type 1 in its second 16-bit word, so ten zero bytes are no icon and info
    // has to fail.
    writeFile(path("bad.ico"), QByteArray(10, '\0'));
    EXPECT_EQ(tool({"info", path("bad.ico")}).ExitCode, 1);
}

// The environment names a display that cannot be reached and Qt's platform for it: a command
// that opened a window system would fail. info and convert run on the document alone (convert of
// an icon, metafile or cursor on the offscreen platform, for the palette and fonts), render on
// the offscreen platform.
TEST_F(ToolPanel, NoCommandTouchesADisplay)
{
    writeQtImage(path("a.png"), 40, 20, "PNG");
    writeThreeFrameGif(path("b.gif"));
    writeIcon(path("c.ico"));
    writeWmf(path("d.wmf"));
    writeCursor(path("e.cur"));
    // tool() removes the inherited display and platform variables before it adds these, so the
    // child sees exactly these values.
    const QStringList unreachable{"QT_QPA_PLATFORM=xcb", "DISPLAY=:9999"};
    for (const char* name : {"a.png", "b.gif", "c.ico", "d.wmf", "e.cur"}) {
        SCOPED_TRACE(name);
        const ToolRun info = tool({"info", path(name)}, unreachable);
        EXPECT_EQ(info.ExitCode, 0) << qPrintable(info.Err);
        EXPECT_FALSE(info.Out.isEmpty());
        const ToolRun convert =
            tool({"convert", path(name), path("out.bmp"), "--format", "bmp", "--percent", "50"},
                 unreachable);
        EXPECT_EQ(convert.ExitCode, 0) << qPrintable(convert.Err);
        EXPECT_FALSE(QImage(path("out.bmp")).isNull());
        // Without this, a convert that wrote nothing would still pass on the picture left by the
        // file before it.
        QFile::remove(path("out.bmp"));
    }
    const ToolRun render =
        tool({"render", path("d.wmf"), path("out.png"), "--size", "50x50"}, unreachable);
    EXPECT_EQ(render.ExitCode, 0) << qPrintable(render.Err);
    // The metafile is red across its whole 96 x 48 area, so this point is red although the panel
    // is only 50 wide.
    EXPECT_EQ(output().pixel(10, 10), qRgb(255, 0, 0));
}

TEST_F(ToolPanel, ReadDepthIsRefusedForFilesThePictureLayerReads)
{
    writeIcon(path("c.ico"));
    const ToolRun run =
        tool({"convert", path("c.ico"), path("out.bmp"), "--format", "bmp", "--read-depth", "8"});
    // The option is refused as a wrong command line, with the same code as a bad size, and the
    // message has to name it.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("--read-depth"))) << qPrintable(run.Err);
}

}  // namespace
