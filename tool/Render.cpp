/*
 * Shows a picture in an image panel that never reaches the screen, saves the panel's client area
 * as a PNG and prints the resulting layout as one line. The options are checked first, then the
 * panel gets its colour, size and modes and is shown, and only then is the picture loaded into the
 * panel's own document. Frame and scroll positions follow the load, since they depend on the
 * picture. Errors in the command line end with ExitUsage, failures from the load onwards with
 * ExitFailure.
 */
#include "tool/Render.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>

#include "display/CodecImagePanel.h"
#include "platform/AtomicFile.h"
#include "tool/Commands.h"
#include "tool/Options.h"

namespace tool {

namespace {

// Larger panels would need more memory than a render is worth.
constexpr int MaxPanelSide = 16384;
// The limit holds in both directions: --scale accepts -100000 to 100000.
constexpr int MaxScale = 100000;

// The render options that carry a checked value. The plain switches are read from the parser in
// applyModes, and the colour in runRender.
struct RenderSettings {
    QSize Size;
    int Scale = 100;
    int Frame = 0;
    int Margin = 0;
    QPoint Scroll;
};

// Reads all five options before testing any, so each wrong one prints its own message in the same
// run. Only --size has no default.
std::optional<RenderSettings> renderSettingsOf(const QCommandLineParser& parser)
{
    const auto size = sizeOption(parser, SizeOption, MaxPanelSide);
    const auto scale = integerOption(parser, ScaleOption, -MaxScale, MaxScale, 100);
    // Frames count from 0, hence MaxFrames - 1. This is only the general limit; showFrame compares
    // the number with the loaded picture.
    const auto frame = integerOption(parser, FrameOption, 0, TGIFImage::MaxFrames - 1, 0);
    const auto margin = integerOption(parser, MarginOption, 0, 65535, 0);
    const auto scroll = pointOption(parser, ScrollOption);
    if (!size || !scale || !frame || !margin || !scroll)
        return std::nullopt;
    return RenderSettings{*size, *scale, *frame, *margin, *scroll};
}

// Each mode is set from the presence of its switch, so a switch left out turns its mode off
// whatever the panel started with.
void applyModes(TCrImagePanel& panel, const QCommandLineParser& parser,
                const RenderSettings& settings)
{
    panel.SetCenter(parser.isSet(CenterOption));
    panel.SetStretch(parser.isSet(StretchOption));
    panel.SetFit(parser.isSet(FitOption));
    panel.SetTile(parser.isSet(TileOption));
    panel.SetScale(settings.Scale);
    panel.HorzScrollBar()->SetMargin(settings.Margin);
    panel.VertScrollBar()->SetMargin(settings.Margin);
    panel.SetAutoSize(parser.isSet(AutoSizeOption));
}

// Makes one scroll bar's part of the layout line, as name=value fields separated by blanks, so a
// script can split it.
QString barText(const char* name, const TSpecScrollBar& bar)
{
    return QStringLiteral("%1=%2 range=%3 page=%4 max=%5 position=%6")
        .arg(QLatin1String(name), bar.shown() ? QStringLiteral("shown") : QStringLiteral("hidden"))
        .arg(bar.Range())
        .arg(bar.PageSize())
        .arg(bar.MaxPosition())
        .arg(bar.Position());
}

QString layoutText(const TCrImagePanel& panel)
{
    const QRect r = panel.ImageRect();
    return QStringLiteral("rect=%1,%2,%3x%4 client=%5x%6 %7 %8")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(panel.ClientRect().width())
        .arg(panel.ClientRect().height())
        .arg(barText("hbar", *panel.HorzScrollBar()), barText("vbar", *panel.VertScrollBar()));
}

// Frame 0 is accepted without looking at the picture. A picture that is no GIF counts as one
// frame, so --frame 1 is refused for it; a GIF of 5 frames accepts up to 4.
bool showFrame(TCrImagePanel& panel, int frame)
{
    if (frame == 0)
        return true;
    const TGIFImage* image = panel.gifImage();
    const int count = image ? image->FrameCount() : 1;
    if (frame >= count) {
        printError(QStringLiteral("--frame %1: the picture has %2 frame(s)").arg(frame).arg(count));
        return false;
    }
    panel.SetFrameIndex(frame);
    return true;
}

// The client area as the panel paints it, written whole or not at all.
bool saveClientArea(TCrImagePanel& panel, const QString& fileName)
{
    // Takes the panel's present size, which need not be the one asked for by --size, as with
    // --autosize.
    QImage image(panel.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill gives a fixed colour to whatever the panel
    // leaves unpainted.
    image.fill(Qt::black);
    panel.render(&image);
    QByteArray png;
    QBuffer buffer(&png);
    QString reason = QStringLiteral("the PNG writer failed");
    // The PNG is encoded in memory first, so an encoding failure leaves the output file untouched.
    // The checks stop at the first failure: the preset reason serves the first two, and
    // replaceFileContents can put its own in its place.
    if (!buffer.open(QIODevice::WriteOnly) ||
        !image.copy(panel.ClientRect()).save(&buffer, "PNG") ||
        !platform::replaceFileContents(fileName, png, &reason)) {
        printError(QStringLiteral("%1: cannot write the picture: %2").arg(fileName, reason));
        return false;
    }
    return true;
}

}  // namespace

// Entries with a third text, such as "WxH", take a value; the others are switches that only isSet
// reads.
void addRenderOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {SizeOption, QStringLiteral("render: the panel's size."), QStringLiteral("WxH")},
        {CenterOption, QStringLiteral("render: centre a picture smaller than the panel.")},
        {StretchOption,
         QStringLiteral(
             "render: stretch the picture over the panel (with --fit: keep its aspect).")},
        {FitOption, QStringLiteral("render: shrink a picture larger than the panel to fit.")},
        {TileOption, QStringLiteral("render: repeat the picture over the panel.")},
        {AutoSizeOption, QStringLiteral("render: the panel takes the picture's size.")},
        {ScaleOption, QStringLiteral("render: zoom in percent (default 100)."),
         QStringLiteral("percent")},
        {ColorOption, QStringLiteral("render: the panel colour (default the button face)."),
         QStringLiteral("RRGGBB")},
        {FrameOption, QStringLiteral("render: the GIF frame to show (default 0)."),
         QStringLiteral("n")},
        {ScrollOption,
         QStringLiteral("render: scroll positions, clamped as the scroll bars clamp."),
         QStringLiteral("X,Y")},
        {MarginOption, QStringLiteral("render: pixels to scroll past the picture's edges."),
         QStringLiteral("n")},
    });
}

int runRender(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (!expectFiles(QStringLiteral("render"), arguments, 2))
        return ExitUsage;
    const auto settings = renderSettingsOf(parser);
    if (!settings)
        return ExitUsage;
    TCrImagePanel panel;
    // Must be set before show(): the panel then goes through showing and layout without a window
    // appearing.
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    // Looked at only when given, because colorOption treats a missing colour as an error while
    // render keeps the panel's own.
    if (parser.isSet(ColorOption)) {
        const auto color = colorOption(parser, ColorOption);
        if (!color)
            return ExitUsage;
        panel.SetColor(document::colorFromRgb(*color));
    }
    panel.resize(settings->Size);
    applyModes(panel, parser, *settings);
    panel.show();

    // The render saves what the panel shows at once: every pixel read, none made later.
    document::LoadOptions options = panel.loadOptions();
    // Clears the size the panel's load options would fit the picture into, so it is read at full
    // size.
    options.FitInto = QSize();
    if (!loadDocument(*panel.shownDocument(), arguments[0], options))
        return ExitFailure;
    // A frame number beyond the picture ends with ExitFailure and not ExitUsage, since only the
    // loaded file can tell.
    if (!showFrame(panel, settings->Frame))
        return ExitFailure;
    // The bars clamp a position to their range, which depends on the picture, so this has to wait
    // for the load and the frame.
    panel.HorzScrollBar()->SetPosition(settings->Scroll.x());
    panel.VertScrollBar()->SetPosition(settings->Scroll.y());
    if (!saveClientArea(panel, arguments[1]))
        return ExitFailure;
    // Printed last, so a layout line on stdout means that the output file was written.
    std::printf("%s\n", qPrintable(layoutText(panel)));
    return ExitSuccess;
}

}  // namespace tool
