/*
 * Implements the tool's info and convert commands and the options of convert. Option texts are
 * matched against tables of names and values, which also supply the help and error texts.
 * runConvert turns the whole command line into a ConvertSettings before it touches a file, then
 * loads the source into a Document and saves it to the target. runInfo prints one line, either
 * straight from the file or from a loaded Document, depending on which reader handles the
 * extension. Both return ExitUsage for a wrong command line and ExitFailure when a file cannot be
 * read or written.
 */
#include "tool/Commands.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "document/CodecBridge.h"
#include "document/PictureReaders.h"
#include "tool/Options.h"

namespace tool {

namespace {

const QString PercentMessage =
    QStringLiteral("Percent of source size must be an integer between 1 and 100");
constexpr int MaxTargetSide = 65535;

// Pairs the text of an option with its value. A vector keeps the order of entry, which is the
// order the names have in help and error texts.
template <typename T>
using Choices = std::vector<std::pair<QString, T>>;

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference. The same holds for the tables below.
const Choices<TCrImageFormat>& formatChoices()
{
    static const Choices<TCrImageFormat> choices{
        {QStringLiteral("bmp"), ifBMP},  {QStringLiteral("gif"), ifGIF},
        {QStringLiteral("jpg"), ifJPEG}, {QStringLiteral("png"), ifPNG},
        {QStringLiteral("pcx"), ifPCX},  {QStringLiteral("tif"), ifTIFF}};
    return choices;
}

const Choices<TCrDepthChoice>& depthChoices()
{
    // The numbers are texts to be matched and not parsed, so 024 is refused.
    static const Choices<TCrDepthChoice> choices{{QStringLiteral("auto"), dcAutomatic},
                                                 {QStringLiteral("24"), dcTrueColor},
                                                 {QStringLiteral("8"), dc256Colors},
                                                 {QStringLiteral("4"), dc16Colors},
                                                 {QStringLiteral("1"), dcBlackWhite}};
    return choices;
}

const Choices<TCrTIFFCompression>& compressionChoices()
{
    static const Choices<TCrTIFFCompression> choices{
        {QStringLiteral("none"), coNone},      {QStringLiteral("ccitt"), coCCITT},
        {QStringLiteral("fax3"), coFaxCCITT3}, {QStringLiteral("fax4"), coFaxCCITT4},
        {QStringLiteral("lzw"), coLZW},        {QStringLiteral("packbits"), coPackBits}};
    return choices;
}

// The display depths a read may stand for.
const Choices<int>& screenDepthChoices()
{
    static const Choices<int> choices{{QStringLiteral("1"), 1},   {QStringLiteral("4"), 4},
                                      {QStringLiteral("8"), 8},   {QStringLiteral("16"), 16},
                                      {QStringLiteral("24"), 24}, {QStringLiteral("32"), 32}};
    return choices;
}

// Gives the names in table order, for example bmp|gif|jpg|png|pcx|tif for the formats.
template <typename T>
QString namesOf(const Choices<T>& choices)
{
    QStringList names;
    for (const auto& choice : choices)
        names << choice.first;
    return names.join(QLatin1Char('|'));
}

// The value of an option from its choices; the fallback when the option is not given.
template <typename T>
std::optional<T> choiceOf(const QCommandLineParser& parser, const QString& option,
                          const Choices<T>& choices, T fallback)
{
    // The fallback comes back as a normal value, so an empty result means just one thing: a wrong
    // text, already reported.
    if (!parser.isSet(option))
        return fallback;
    const QString text = parser.value(option);
    // The comparison is exact and case-sensitive: jpg is accepted, JPG is not.
    for (const auto& [name, value] : choices) {
        if (text == name)
            return value;
    }
    // For depth 16 the message ends with: must be one of auto|24|8|4|1, not '16'. Passing all
    // three texts to one arg call fills them in a single pass, so a percent sign typed by the user
    // is not taken for a placeholder.
    printError(
        QStringLiteral("--%1 must be one of %2, not '%3'").arg(option, namesOf(choices), text));
    return std::nullopt;
}

// Accepts 0 to 100 with both ends included, unlike the size percentage, which starts at 1. An
// empty result means the error has been printed.
std::optional<int> percentOf(const QCommandLineParser& parser, const QString& option, int fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    // The ok flag is needed because toInt gives 0 for text that is no number, and 0 is a valid
    // value here.
    if (ok && value >= 0 && value <= 100)
        return value;
    printError(QStringLiteral("--%1 must be an integer between 0 and 100, not '%2'")
                   .arg(option, parser.value(option)));
    return std::nullopt;
}

// What the size options ask for: a percentage of the picture's size, or a size of its own.
struct SizeChoice {
    // At most one of the two fields asks for a change: with a percentage below 100 Size is (0, 0),
    // and with a Size of its own Percent stays 100.
    int Percent = 100;
    QSize Size;  // (0, 0) for the picture's own size

    // Needs a loaded picture, as the percentage applies to its width and height. At 100 percent
    // Size is returned as it is, so asking for 100 percent equals giving no size option.
    QSize targetFor(const TPicture& picture) const
    {
        return Percent < 100 ? ConversionSize(picture.Width(), picture.Height(), Percent) : Size;
    }
};

// Contradictory combinations are refused before any number is parsed, so the user first learns
// which options exclude each other.
std::optional<SizeChoice> sizeChoiceOf(const QCommandLineParser& parser)
{
    const bool percent = parser.isSet(PercentOption);
    const bool width = parser.isSet(WidthOption);
    const bool height = parser.isSet(HeightOption);
    if (percent && (width || height)) {
        printError(QStringLiteral("--percent cannot be combined with --width and --height"));
        return std::nullopt;
    }
    // True when exactly one of the two is given; both or neither pass.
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
    // With neither option given, the last argument, 0, stands in for both sides. The result is
    // then (0, 0), the mark for the picture's own size, which cannot be typed because the range
    // starts at 1.
    const auto w = integerOption(parser, WidthOption, 1, MaxTargetSide, 0);
    const auto h = integerOption(parser, HeightOption, 1, MaxTargetSide, 0);
    if (!w || !h)
        return std::nullopt;
    return SizeChoice{100, QSize(*w, *h)};
}

// What convert reads and writes with; printed errors and none when an option is wrong.
struct ConvertSettings {
    TCrImageFormat Format = ifJPEG;
    TCrDepthChoice Depth = dcAutomatic;
    document::LoadOptions Load;
    document::WriterOptions Writer;
    SizeChoice Size;
    // What icons, metafiles and cursors are drawn on: the image panel's own colour.
    QColor PanelColor = ColorToRGB(clBtnFace);
};

// Checks the required format first, then whether the read depth applies to the source, then the
// single values. The source matters only through its extension; it is not opened here.
std::optional<ConvertSettings> convertSettingsOf(const QCommandLineParser& parser,
                                                 const QString& source)
{
    if (!parser.isSet(FormatOption)) {
        printError(QStringLiteral("convert needs --format %1").arg(namesOf(formatChoices())));
        return std::nullopt;
    }
    // Refused only when the option is really given; its default of 24 raises no error for a GIF or
    // an icon.
    if (parser.isSet(ReadDepthOption) &&
        document::pictureReaderOf(FormatOfExtension(QFileInfo(source).suffix())) !=
            document::PictureReader::Codec) {
        printError(QStringLiteral("--read-depth applies only to files the codec bridge reads, "
                                  "not to GIF images, icons, metafiles and cursors"));
        return std::nullopt;
    }
    // The fallbacks for quality, smoothing and compression come from a default WriterOptions, so
    // changing them there changes the tool as well.
    const document::WriterOptions defaults;
    const auto format = choiceOf(parser, FormatOption, formatChoices(), ifJPEG);
    const auto depth = choiceOf(parser, DepthOption, depthChoices(), dcAutomatic);
    const auto screenDepth = choiceOf(parser, ReadDepthOption, screenDepthChoices(), 24);
    const auto quality = percentOf(parser, QualityOption, defaults.JPEGQuality);
    const auto smooth = percentOf(parser, SmoothOption, defaults.JPEGSmooth);
    const auto compression =
        choiceOf(parser, CompressionOption, compressionChoices(), defaults.TIFFCompression);
    const auto size = sizeChoiceOf(parser);
    // All values have been parsed before this test, so one run reports several wrong options
    // together instead of stopping at the first.
    if (!format || !depth || !screenDepth || !quality || !smooth || !compression || !size)
        return std::nullopt;
    // The values follow the field order of ConvertSettings, and a field inserted there shifts
    // them. Load and Writer start from their defaults and are filled below; PanelColor is left out
    // and keeps its initializer.
    ConvertSettings settings{*format, *depth, {}, {}, *size};
    // The option switches dithering off, so the flag is inverted.
    settings.Load.Dither = !parser.isSet(NoDitherOption);
    settings.Load.ScreenDepth = ScreenDepthOfRaw(*screenDepth);
    // The same colour is used for reading a cursor and, in runConvert, for writing, so both steps
    // agree on the background.
    settings.Load.CursorColor = settings.PanelColor;
    settings.Writer.JPEGQuality = *quality;
    settings.Writer.JPEGSmooth = *smooth;
    settings.Writer.PNGInterlaced = parser.isSet(InterlacedOption);
    settings.Writer.TIFFCompression = *compression;
    settings.Writer.TIFFAppend = parser.isSet(AppendOption);
    return settings;
}

// Icons and cursors have no detail text: the line then ends with the bits.
void printInfo(TCrImageFormat format, const QString& name, int bits, const QString& detail)
{
    // The line begins with the numeric value of the format, so reordering that enumeration would
    // change the output.
    const QString line =
        QStringLiteral("%1 %2 %3 %4")
            .arg(QString::number(int(format)), name, QString::number(bits), detail);
    // Trimming removes the blank that the pattern leaves at the end when the detail is empty.
    std::printf("%s\n", qPrintable(line.trimmed()));
}

// Decides by the extension alone, whatever the file contains.
bool describesWithoutLoading(const QString& fileName)
{
    return document::pictureReaderOf(FormatOfExtension(QFileInfo(fileName).suffix())) ==
           document::PictureReader::Codec;
}

}  // namespace

// Allowed names are taken from the tables that the parsing uses, so help and behaviour stay
// together. The defaults 24, auto and lzw are written out in the texts, however, and need editing
// by hand when they change. Entries without a value name are plain switches.
void addConvertOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {FormatOption,
         QStringLiteral("convert: the format to write: %1.").arg(namesOf(formatChoices())),
         QStringLiteral("format")},
        {DepthOption,
         QStringLiteral("convert: the colour depth to write: %1 (default auto: from the source "
                        "and the format).")
             .arg(namesOf(depthChoices())),
         QStringLiteral("depth")},
        {ReadDepthOption,
         QStringLiteral("convert: the display depth the source is read for: %1 (default 24); "
                        "16 and 32 count as 24.")
             .arg(namesOf(screenDepthChoices())),
         QStringLiteral("bits")},
        {QualityOption,
         QStringLiteral("convert: JPEG quality 0-100 (default %1).")
             .arg(document::WriterOptions{}.JPEGQuality),
         QStringLiteral("quality")},
        {SmoothOption,
         QStringLiteral("convert: JPEG smoothing 0-100 (default %1).")
             .arg(document::WriterOptions{}.JPEGSmooth),
         QStringLiteral("smoothing")},
        {InterlacedOption, QStringLiteral("convert: write an interlaced PNG.")},
        {CompressionOption,
         QStringLiteral("convert: TIFF compression: %1 (default lzw).")
             .arg(namesOf(compressionChoices())),
         QStringLiteral("compression")},
        {AppendOption,
         QStringLiteral("convert: add the picture as a new page of an existing TIFF.")},
        {NoDitherOption, QStringLiteral("convert: read without dithering.")},
        {PercentOption,
         QStringLiteral("convert: write at this percent of the picture's size (1-100)."),
         QStringLiteral("percent")},
        {WidthOption, QStringLiteral("convert: write stretched to this width (with --height)."),
         QStringLiteral("w")},
        {HeightOption, QStringLiteral("convert: write stretched to this height (with --width)."),
         QStringLiteral("h")},
    });
}

// Prints the reason and returns false on failure, so callers just return ExitFailure. The caller
// owns the document and should use it only after true.
bool loadDocument(document::Document& document, const QString& fileName,
                  const document::LoadOptions& options)
{
    QString error;
    if (LoadImageFile(document, fileName, options, error) != document::LoadOutcome::Loaded) {
        printError(QStringLiteral("%1: %2").arg(fileName, error));
        return false;
    }
    // A picture can load although its description is empty. Both commands go on to use fileInfo,
    // for the printed line or for SaveToFile, so this counts as a failure too.
    if (document.fileInfo().IsEmpty()) {
        printError(QStringLiteral("%1: the file information cannot be read").arg(fileName));
        return false;
    }
    return true;
}

int runInfo(const QCommandLineParser& parser, const QStringList& arguments)
{
    // optionNames lists the options found on the command line. The loop returns in its first pass,
    // so just the first one is reported, and with none given it does not run.
    for (const QString& option : parser.optionNames()) {
        printError(QStringLiteral("info takes no option --%1").arg(option));
        return ExitUsage;
    }
    if (!expectFiles(QStringLiteral("info"), arguments, 1))
        return ExitUsage;
    // The index is valid because expectFiles has confirmed that there is one file.
    const QString& fileName = arguments[0];
    // For files of the codec reader the description is fetched without decoding into a Document.
    // The other kinds are loaded in full below, and the line is printed from the information kept
    // with the document.
    if (describesWithoutLoading(fileName)) {
        TCrImageFormat format = ifUnknown;
        QString name;
        QString detail;
        int bits = 0;
        QString error;
        if (!GetImageFileInfo(fileName, format, name, detail, bits, error)) {
            printError(QStringLiteral("%1: %2").arg(fileName, error));
            return ExitFailure;
        }
        printInfo(format, name, bits, detail);
        return ExitSuccess;
    }
    document::Document document;
    if (!loadDocument(document, fileName, document::LoadOptions()))
        return ExitFailure;
    const TImageFileInfo& info = document.fileInfo();
    printInfo(info.Format, info.FormatName, info.BitsPerPixel, info.DetailText);
    return ExitSuccess;
}

int runConvert(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (!expectFiles(QStringLiteral("convert"), arguments, 2))
        return ExitUsage;
    // Settings come before loading, so a wrong option ends the command before the source is read
    // or the target written.
    const auto settings = convertSettingsOf(parser, arguments[0]);
    if (!settings)
        return ExitUsage;
    document::Document document;
    if (!loadDocument(document, arguments[0], settings->Load))
        return ExitFailure;
    const TPicture& picture = document.picture();
    // The target size can be worked out only now, because a percentage needs the loaded picture.
    // Without a size option it is (0, 0), which leaves the picture at its own size.
    const QSize size = settings->Size.targetFor(picture);
    // Saving reports failure by exception, unlike loading, which returns a result. The message
    // therefore names the target, arguments[1], while loadDocument names the source.
    try {
        // A metafile is written at its own size, as a panel that shows it unscaled lays it out.
        document.SaveToFile(document.fileInfo(), arguments[1], settings->Format, settings->Depth,
                            size.width(), size.height(), settings->Writer, settings->PanelColor,
                            QSize(picture.Width(), picture.Height()));
    } catch (const std::exception& error) {
        printError(QStringLiteral("%1: %2").arg(arguments[1], QString::fromUtf8(error.what())));
        return ExitFailure;
    }
    return ExitSuccess;
}

}  // namespace tool
