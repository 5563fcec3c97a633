#pragma once
// The command line of tessel-tool: exit codes, the options of every command and their checked
// values. Each reader prints its own error and gives nothing when the text is wrong.

#include <QColor>
#include <QCommandLineParser>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tool {

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// convert
extern const QString FormatOption;
extern const QString DepthOption;
extern const QString ReadDepthOption;
extern const QString QualityOption;
extern const QString SmoothOption;
extern const QString InterlacedOption;
extern const QString CompressionOption;
extern const QString AppendOption;
extern const QString NoDitherOption;
extern const QString PercentOption;
extern const QString WidthOption;
extern const QString HeightOption;
// render
extern const QString SizeOption;
extern const QString CenterOption;
extern const QString StretchOption;
extern const QString FitOption;
extern const QString TileOption;
extern const QString AutoSizeOption;
extern const QString ScaleOption;
extern const QString ColorOption;
extern const QString FrameOption;
extern const QString ScrollOption;
extern const QString MarginOption;

// An integer option within [minimum, maximum]; fallback when the option is not given.
std::optional<int> integerOption(const QCommandLineParser& parser, const QString& option,
                                 int minimum, int maximum, int fallback);
// "WxH" with both sides within 1..maximum.
std::optional<QSize> sizeOption(const QCommandLineParser& parser, const QString& option,
                                int maximum);
// "X,Y"; (0, 0) when not given.
std::optional<QPoint> pointOption(const QCommandLineParser& parser, const QString& option);
// "RRGGBB" in hexadecimal; the option must be given.
std::optional<QColor> colorOption(const QCommandLineParser& parser, const QString& option);

// True when the command got count file names; else prints why.
bool expectFiles(const QString& command, const QStringList& arguments, qsizetype count);

// "tessel-tool: " and the message, on stderr, in UTF-8.
void printError(const QString& message);

}  // namespace tool
