// info and convert through the image panel's loader and writer.

#include <QFileInfo>

#include <cstdio>

#include "display/CodecImagePanel.h"
#include "tool/Commands.h"
#include "tool/PanelOptions.h"
#include "tool/Render.h"

namespace tool {

namespace {

// One text for a percentage that is no number and for one out of range.
const QString PercentMessage =
    QStringLiteral("Percent of source size must be an integer between 1 and 100");
constexpr int MaxTargetSide = 65535;

// What the size options ask for: a percentage of the picture's size, or a size of its own.
struct SizeChoice {
    // 100 stands for no percentage at all; Size then decides.
    int Percent = 100;
    QSize Size;  // (0, 0) for the picture's own size

    // A percentage needs the picture's own size, so this can only be asked once a picture is
    // loaded. With Percent at 100 the result is Size, which is (0, 0) unless --width and --height
    // were given.
    QSize TargetFor(const TPicture& picture) const
    {
        return Percent < 100 ? ConversionSize(picture.Width(), picture.Height(), Percent) : Size;
    }
};

// Accepts either --percent, or --width and --height together, or none of them. Any other mix
// prints an error and gives nothing, so a SizeChoice never holds both a percentage below 100 and a
// size.
std::optional<SizeChoice> sizeChoiceOf(const QCommandLineParser& parser)
{
    const bool percent = parser.isSet(PercentOption);
    const bool width = parser.isSet(WidthOption);
    const bool height = parser.isSet(HeightOption);
    if (percent && (width || height)) {
        printError(QStringLiteral("--percent cannot be combined with --width and --height"));
        return std::nullopt;
    }
    if (width != height) {
        printError(QStringLiteral("--width and --height go together"));
        return std::nullopt;
    }
    if (percent) {
        bool ok = false;
        const int value = parser.value(PercentOption).toInt(&ok);
        if (!ok || value < 1 || value > 100) {
            printError(PercentMessage);
            return std::nullopt;
        }
        return SizeChoice{value, QSize(0, 0)};
    }
    // Here both sides are given or neither is. The fallback 0 lies outside the accepted range, so
    // it can only mean "not given": no options give {100, 0x0}, and --width 640 --height 480 gives
    // {100, 640x480}.
    const auto w = integerOption(parser, WidthOption, 1, MaxTargetSide, 0);
    const auto h = integerOption(parser, HeightOption, 1, MaxTargetSide, 0);
    if (!w || !h)
        return std::nullopt;
    return SizeChoice{100, QSize(*w, *h)};
}

// SaveToFile receives only format, depth and size as arguments; the other writer choices are set
// on the panel, so this must run before the save.
void applyWriterSettings(TCrImagePanel& panel, const QCommandLineParser& parser,
                         const ConvertSettings& settings)
{
    panel.SetJPEGQuality(settings.quality);
    panel.SetJPEGSmooth(settings.smooth);
    panel.SetPNGInterlaced(parser.isSet(QStringLiteral("interlaced")));
    panel.SetTIFFCompression(settings.compression);
    panel.SetTIFFAppend(parser.isSet(QStringLiteral("tiff-append")));
    // The option is a negative one: dithering is on unless --no-dither is given.
    panel.SetDither(!parser.isSet(QStringLiteral("no-dither")));
}

}  // namespace

// Fills both the panel and info, and prints the reason when it returns false, so callers only
// choose the exit code.
bool loadIntoPanel(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info)
{
    QString error;
    if (!LoadImageFile(panel, fileName, info, error)) {
        printError(QStringLiteral("%1: %2").arg(fileName, error));
        return false;
    }
    // A load can succeed and still leave info empty. That counts as a failure, because
    // runPanelInfo prints these fields and runPanelConvert hands them to the writer.
    if (info.IsEmpty()) {
        printError(QStringLiteral("%1: the file information cannot be read").arg(fileName));
        return false;
    }
    return true;
}

// Decides by the extension alone, without opening the file: "a.b.gif" counts as a GIF whatever it
// contains. Formats not listed give false.
bool loadsThroughPanel(const QString& fileName)
{
    switch (FormatOfExtension(QFileInfo(fileName).suffix())) {
    case ifGIF:
    case ifICO:
    case ifWMF:
    case ifEMF:
    case ifCUR:
    case ifANI:
        return true;
    default:
        return false;
    }
}

int runPanelInfo(const QCommandLineParser& parser, const QStringList& arguments)
{
    // optionNames lists the options found on the command line, so the first one ends the command
    // with a usage error and the loop body runs at most once.
    for (const QString& option : parser.optionNames()) {
        printError(QStringLiteral("info takes no option --%1").arg(option));
        return ExitUsage;
    }
    if (!expectFiles(QStringLiteral("info"), arguments, 1))
        return ExitUsage;
    TCrImagePanel panel;
    TImageFileInfo info;
    if (!loadIntoPanel(panel, arguments[0], info))
        return ExitFailure;
    std::printf("%d %s %d %s\n", static_cast<int>(info.Format), qPrintable(info.FormatName),
                info.BitsPerPixel, qPrintable(info.DetailText));
    return ExitSuccess;
}

// A size option sends the conversion here whatever the input format; without one, the extension of
// the input decides. The test for an empty list guards arguments[0].
bool convertsThroughPanel(const QCommandLineParser& parser, const QStringList& arguments)
{
    return parser.isSet(PercentOption) || parser.isSet(WidthOption) || parser.isSet(HeightOption) ||
           (!arguments.isEmpty() && loadsThroughPanel(arguments[0]));
}

int runPanelConvert(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (!expectFiles(QStringLiteral("convert"), arguments, 2))
        return ExitUsage;
    if (parser.isSet(QStringLiteral("read-depth"))) {
        printError(QStringLiteral(
            "--read-depth does not combine with --percent, --width and --height, nor with "
            "files that only the image panel reads"));
        return ExitUsage;
    }
    // Both are read before either is tested, so one run reports the mistakes of both groups.
    const auto settings = convertSettingsOf(parser);
    const auto sizeChoice = sizeChoiceOf(parser);
    if (!settings || !sizeChoice)
        return ExitUsage;
    TCrImagePanel panel;
    applyWriterSettings(panel, parser, *settings);
    TImageFileInfo info;
    if (!loadIntoPanel(panel, arguments[0], info))
        return ExitFailure;
    // Must follow the load: a --percent value is applied to the width and height of the picture
    // just read.
    const QSize size = sizeChoice->TargetFor(*panel.Picture());
    // The writer reports failure by throwing; here that becomes a message naming the output file
    // and exit code 1.
    try {
        panel.SaveToFile(info, arguments[1], settings->format, settings->depth, size.width(),
                         size.height());
    } catch (const std::exception& error) {
        printError(QStringLiteral("%1: %2").arg(arguments[1], QString::fromUtf8(error.what())));
        return ExitFailure;
    }
    return ExitSuccess;
}

// For info, a wrong number of file names gives false, which also keeps arguments[0] from being
// read on an empty list.
bool needsPanel(const QString& command, const QCommandLineParser& parser,
                const QStringList& arguments)
{
    if (command == QLatin1String("render"))
        return true;
    if (command == QLatin1String("info"))
        return arguments.size() == 1 && loadsThroughPanel(arguments[0]);
    return command == QLatin1String("convert") && convertsThroughPanel(parser, arguments);
}

// Expects a command for which needsPanel returned true: whatever is neither render nor info is run
// as convert, with no check of the name.
int runPanelCommand(const QString& command, const QCommandLineParser& parser,
                    const QStringList& arguments)
{
    if (command == QLatin1String("render"))
        return runRender(parser, arguments);
    if (command == QLatin1String("info"))
        return runPanelInfo(parser, arguments);
    return runPanelConvert(parser, arguments);
}

}  // namespace tool
