// tessel-samples: writes the sample folder that `make run` opens the viewer on.

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>

#include "samples/Samples.h"

namespace {

// The help text in main spells out these three values, so change both together.
constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void printError(const QString& message)
{
    std::fprintf(stderr, "tessel-samples: %s\n", qPrintable(message));
}

// "WxH" with both sides at least 1; an invalid size otherwise.
QSize parseSize(const QString& text)
{
    // Five digits at most keep each side below 100000, so the toInt calls below cannot overflow.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(text);
    if (!match.hasMatch())
        return {};
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // The pattern lets "0x10" through, and QSize counts a zero side as valid. Returning QSize(),
    // whose sides are -1, is what makes the isValid test in main reject it.
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing text needs a GUI application, never a window: no display is wanted.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin inside this constructor, so the variable has to be set before
    // it. A value the user has already set is kept.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tessel-samples"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws sample pictures and writes one file per format and depth Tessella reads into "
        "FOLDER (created when missing). Exit status: 0 on success, 1 when a file cannot be "
        "written, 2 for a wrong command line."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the sample folder"));
    const QCommandLineOption photoSize(QStringLiteral("photo-size"),
                                       QStringLiteral("size of the big JPEG photograph"),
                                       QStringLiteral("WxH"),
                                       QStringLiteral("%1x%2")
                                           .arg(samples::DefaultPhotoSize.width())
                                           .arg(samples::DefaultPhotoSize.height()));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("do not list the files written"));
    parser.addOption(photoSize);
    parser.addOption(quiet);
    // Answers --help by itself and ends the program there.
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 1) {
        printError(QStringLiteral("give exactly one FOLDER; see --help"));
        return ExitUsage;
    }
    // Without the option this parses the default text built from DefaultPhotoSize, so both cases
    // take the same path.
    const QSize size = parseSize(parser.value(photoSize));
    if (!size.isValid()) {
        printError(QStringLiteral("--photo-size takes WIDTHxHEIGHT, for example 6000x4000"));
        return ExitUsage;
    }
    const QString folder = arguments.front();
    // Creates missing parent folders too and succeeds when the folder already exists, which meets
    // the precondition of writeSamples.
    if (!QDir().mkpath(folder)) {
        printError(QStringLiteral("cannot create the folder '%1'").arg(folder));
        return ExitFailure;
    }
    try {
        // Capturing by reference works because writeSamples calls this only while it runs.
        samples::writeSamples(folder, size, [&](const QString& fileName) {
            if (!parser.isSet(quiet))
                std::printf("%s\n", qPrintable(QDir(folder).filePath(fileName)));
        });
    } catch (const std::exception& failure) {
        // Reads the message as local 8-bit text, the same encoding that qPrintable produces in
        // printError.
        printError(QString::fromLocal8Bit(failure.what()));
        return ExitFailure;
    }
    return ExitSuccess;
}
