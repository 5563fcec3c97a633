#pragma once
// Options of the panel commands and their checked values; each reader prints its own error and
// gives nothing when the text is wrong.

#include <QCommandLineParser>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace tool {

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
extern const QString PercentOption;
extern const QString WidthOption;
extern const QString HeightOption;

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

}  // namespace tool
