/*
 * Turns the text of command line options into checked values. A reader that accepts its text
 * returns the value; one that refuses it prints the reason through printError and returns an empty
 * optional, so callers only test for a value and need no message of their own. Patterns check the
 * shape of sizes, points and colours first, and ranges are checked on the numbers afterwards. An
 * option that was not given yields a default for integers and points, but is an error for sizes
 * and colours.
 */
#include "tool/Options.h"

#include <QRegularExpression>

#include <cstdio>

#include "platform/FileNames.h"

namespace tool {

// Constants at namespace scope have internal linkage by default; the extern declarations in
// Options.h make these visible to the other commands, so that header must stay included here.
const QString FormatOption = QStringLiteral("format");
const QString DepthOption = QStringLiteral("depth");
const QString ReadDepthOption = QStringLiteral("read-depth");
const QString QualityOption = QStringLiteral("quality");
const QString SmoothOption = QStringLiteral("smooth");
const QString InterlacedOption = QStringLiteral("interlaced");
const QString CompressionOption = QStringLiteral("tiff-compression");
const QString AppendOption = QStringLiteral("tiff-append");
const QString NoDitherOption = QStringLiteral("no-dither");
const QString SizeOption = QStringLiteral("size");
const QString CenterOption = QStringLiteral("center");
const QString StretchOption = QStringLiteral("stretch");
const QString FitOption = QStringLiteral("fit");
const QString TileOption = QStringLiteral("tile");
const QString AutoSizeOption = QStringLiteral("autosize");
const QString ScaleOption = QStringLiteral("scale");
const QString ColorOption = QStringLiteral("color");
const QString FrameOption = QStringLiteral("frame");
const QString ScrollOption = QStringLiteral("scroll");
const QString MarginOption = QStringLiteral("margin");
const QString PercentOption = QStringLiteral("percent");
const QString WidthOption = QStringLiteral("width");
const QString HeightOption = QStringLiteral("height");

namespace {

// The pattern is anchored, so it must cover the whole value: a size of "400x300px" is refused and
// not read as 400x300. The form text only describes the expected shape in the error message.
std::optional<QRegularExpressionMatch> matchOf(const QCommandLineParser& parser,
                                               const QString& option, const QString& pattern,
                                               const QString& form)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    QRegularExpressionMatch match = expression.match(parser.value(option));
    if (match.hasMatch())
        return match;
    // One arg call fills all three places in a single pass, so a "%1" typed by the user is printed
    // as it stands.
    printError(QStringLiteral("--%1 must be %2, not '%3'").arg(option, form, parser.value(option)));
    return std::nullopt;
}

}  // namespace

std::optional<int> integerOption(const QCommandLineParser& parser, const QString& option,
                                 int minimum, int maximum, int fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    // A text that is no number, or one too large for int, leaves ok false and is reported just
    // like a number out of range.
    if (ok && value >= minimum && value <= maximum)
        return value;
    printError(QStringLiteral("--%1 must be an integer between %2 and %3, not '%4'")
                   .arg(option)
                   .arg(minimum)
                   .arg(maximum)
                   .arg(parser.value(option)));
    return std::nullopt;
}

// With a maximum of 16384, "400x300" gives QSize(400, 300), while "0x300" and "20000x300" fit the
// pattern and are refused by the range check.
std::optional<QSize> sizeOption(const QCommandLineParser& parser, const QString& option,
                                int maximum)
{
    const QString form = QStringLiteral("WIDTHxHEIGHT with sides from 1 to %1").arg(maximum);
    if (!parser.isSet(option)) {
        printError(QStringLiteral("--%1 %2 is needed").arg(option, form));
        return std::nullopt;
    }
    // At most nine digits a side keeps the largest value, 999999999, within int, so toInt cannot
    // overflow.
    const auto match = matchOf(parser, option, QStringLiteral("(\\d{1,9})x(\\d{1,9})"), form);
    if (!match)
        return std::nullopt;
    const QSize size(match->captured(1).toInt(), match->captured(2).toInt());
    if (size.width() < 1 || size.height() < 1 || size.width() > maximum ||
        size.height() > maximum) {
        printError(
            QStringLiteral("--%1 must be %2, not '%3'").arg(option, form, parser.value(option)));
        return std::nullopt;
    }
    return size;
}

std::optional<QPoint> pointOption(const QCommandLineParser& parser, const QString& option)
{
    if (!parser.isSet(option))
        return QPoint(0, 0);
    // Each coordinate may be negative: "-5,20" gives QPoint(-5, 20). Blanks around the comma are
    // refused.
    const auto match =
        matchOf(parser, option, QStringLiteral("(-?\\d{1,9}),(-?\\d{1,9})"), QStringLiteral("X,Y"));
    if (!match)
        return std::nullopt;
    return QPoint(match->captured(1).toInt(), match->captured(2).toInt());
}

std::optional<QColor> colorOption(const QCommandLineParser& parser, const QString& option)
{
    const auto match = matchOf(parser, option, QStringLiteral("[0-9A-Fa-f]{6}"),
                               QStringLiteral("RRGGBB in hexadecimal"));
    if (!match)
        return std::nullopt;
    // Exactly six digits were matched, so with "#" in front QColor reads two per channel: "FF8000"
    // gives red 255, green 128, blue 0.
    return QColor(QStringLiteral("#") + parser.value(option));
}

// The count must match exactly, so callers may index the arguments up to count once this returns
// true.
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

void printError(const QString& message)
{
    // File names in the message show each byte that is not UTF-8 as U+FFFD.
    std::fprintf(stderr, "tessel-tool: %s\n",
                 platform::displayFileName(message).toUtf8().constData());
}

}  // namespace tool
