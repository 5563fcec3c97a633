#include "tool/Commands.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "document/CodecBridge.h"
#include "document/Graphics.h"
#include "platform/MappedFile.h"

namespace tool {

namespace {

const QString FormatOption = QStringLiteral("format");
const QString DepthOption = QStringLiteral("depth");
const QString ReadDepthOption = QStringLiteral("read-depth");
const QString QualityOption = QStringLiteral("quality");
const QString SmoothOption = QStringLiteral("smooth");
const QString InterlacedOption = QStringLiteral("interlaced");
const QString CompressionOption = QStringLiteral("tiff-compression");
const QString AppendOption = QStringLiteral("tiff-append");
const QString NoDitherOption = QStringLiteral("no-dither");

template <typename T>
using Choices = std::vector<std::pair<QString, T>>;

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
    if (!parser.isSet(option))
        return fallback;
    const QString text = parser.value(option);
    for (const auto& [name, value] : choices) {
        if (text == name)
            return value;
    }
    printError(
        QStringLiteral("--%1 must be one of %2, not '%3'").arg(option, namesOf(choices), text));
    return std::nullopt;
}

std::optional<int> percentOf(const QCommandLineParser& parser, const QString& option, int fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (ok && value >= 0 && value <= 100)
        return value;
    printError(QStringLiteral("--%1 must be an integer between 0 and 100, not '%2'")
                   .arg(option, parser.value(option)));
    return std::nullopt;
}

}  // namespace

bool expectFiles(const QString& command, const QStringList& arguments, qsizetype count)
{
    if (arguments.size() == count)
        return true;
    printError(QStringLiteral("%1 takes %2 file name(s), %3 given")
                   .arg(command)
                   .arg(count)
                   .arg(arguments.size()));
    return false;
}

std::optional<ConvertSettings> convertSettingsOf(const QCommandLineParser& parser)
{
    if (!parser.isSet(FormatOption)) {
        printError(QStringLiteral("convert needs --format %1").arg(namesOf(formatChoices())));
        return std::nullopt;
    }
    const auto format = choiceOf(parser, FormatOption, formatChoices(), ifJPEG);
    const auto depth = choiceOf(parser, DepthOption, depthChoices(), dcAutomatic);
    const auto screenDepth = choiceOf(parser, ReadDepthOption, screenDepthChoices(), 24);
    const auto quality = percentOf(parser, QualityOption, DefaultQuality);
    const auto smooth = percentOf(parser, SmoothOption, DefaultSmooth);
    const auto compression = choiceOf(parser, CompressionOption, compressionChoices(), coLZW);
    if (!format || !depth || !screenDepth || !quality || !smooth || !compression)
        return std::nullopt;
    return ConvertSettings{*format,  *depth,  ScreenDepthOfRaw(*screenDepth),
                           *quality, *smooth, *compression};
}

void addOptions(QCommandLineParser& parser)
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
        {QualityOption, QStringLiteral("convert: JPEG quality 0-100 (default 80)."),
         QStringLiteral("quality")},
        {SmoothOption, QStringLiteral("convert: JPEG smoothing 0-100 (default 0)."),
         QStringLiteral("smoothing")},
        {InterlacedOption, QStringLiteral("convert: write an interlaced PNG.")},
        {CompressionOption,
         QStringLiteral("convert: TIFF compression: %1 (default lzw).")
             .arg(namesOf(compressionChoices())),
         QStringLiteral("compression")},
        {AppendOption,
         QStringLiteral("convert: add the picture as a new page of an existing TIFF.")},
        {NoDitherOption, QStringLiteral("convert: read without dithering.")},
    });
}

int runInfo(const QCommandLineParser& parser, const QStringList& arguments)
{
    for (const QString& option : parser.optionNames()) {
        printError(QStringLiteral("info takes no option --%1").arg(option));
        return ExitUsage;
    }
    if (!expectFiles(QStringLiteral("info"), arguments, 1))
        return ExitUsage;
    TCrImageFormat format = ifUnknown;
    QString name;
    QString detail;
    int bits = 0;
    QString error;
    if (!GetImageFileInfo(arguments[0], format, name, detail, bits, error)) {
        printError(QStringLiteral("%1: %2").arg(arguments[0], error));
        return ExitFailure;
    }
    std::printf("%d %s %d %s\n", static_cast<int>(format), qPrintable(name), bits,
                qPrintable(detail));
    return ExitSuccess;
}

int runConvert(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (!expectFiles(QStringLiteral("convert"), arguments, 2))
        return ExitUsage;
    const auto settings = convertSettingsOf(parser);
    if (!settings)
        return ExitUsage;
    const QString& source = arguments[0];
    const QString& target = arguments[1];

    const platform::MappedFile file(source);
    TBitmap image;
    QString error;
    if (!ReadImageForScreen(file.bytes(), settings->screenDepth, image,
                            !parser.isSet(NoDitherOption), error) ||
        file.changed()) {
        printError(QStringLiteral("%1: %2").arg(
            source, file.changed() ? platform::MappedFile::changedText() : error));
        return ExitFailure;
    }
    if (!WriteImage(image, target, settings->format, settings->depth, FileDepth(file.bytes()),
                    settings->quality, settings->smooth, parser.isSet(InterlacedOption),
                    settings->compression, parser.isSet(AppendOption), error)) {
        printError(QStringLiteral("%1: %2").arg(target, error));
        return ExitFailure;
    }
    return ExitSuccess;
}

void printError(const QString& message)
{
    std::fprintf(stderr, "tessel-tool: %s\n", qPrintable(message));
}

}  // namespace tool
