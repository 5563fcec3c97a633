// tessel-tool: the codec bridge on the command line.

#include <QApplication>

#include <cstdio>
#include <memory>

#include "tool/Commands.h"
#include "tool/Render.h"

namespace {

const char* const Description =
    "File information and conversion through Tessella's codec bridge.\n"
    "\n"
    "Commands:\n"
    "  info FILE\n"
    "      Prints the format code, format name, bits per pixel and detail text of FILE\n"
    "      on one line, for example \"3 PNG 24 Interlaced\".\n"
    "  convert IN OUT --format bmp|gif|jpg|png|pcx|tif [options]\n"
    "      Reads IN (any readable format, recognised by content) and writes OUT.\n"
    "      With --percent N or --width W --height H, and for GIF, icon, metafile and\n"
    "      cursor files, IN goes through the image panel as the viewer's conversion does.\n"
    "  render IN OUT.png --size WxH [--center] [--stretch] [--fit] [--tile] [--autosize]\n"
    "         [--scale N] [--color RRGGBB] [--frame N] [--scroll X,Y] [--margin N]\n"
    "      Shows IN in an off-screen image panel, writes its client area to OUT.png and\n"
    "      prints the layout on one line: the picture rectangle before scrolling, the\n"
    "      client size and each scroll bar, for example\n"
    "      \"rect=0,100,400x200 client=400x400 hbar=hidden range=0 page=400 max=0 position=0\n"
    "      vbar=hidden range=0 page=400 max=0 position=0\".\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a wrong command "
    "line.";

// Qt's note that the user has no runtime folder (usual for scripts and containers) says nothing
// about the command's work; it would only disturb the output scripts read.
void dropRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

std::unique_ptr<QCoreApplication> applicationFor(bool widgets, int& argc, char** argv)
{
    if (!widgets)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Widgets paint off screen unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(dropRuntimeFolderNote);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return app;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList commandLine;
    for (int i = 0; i < argc; ++i)
        commandLine << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("info, convert or render"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("FILE, or IN OUT"),
                                 QStringLiteral("FILE..."));
    tool::addOptions(parser);
    tool::addPanelOptions(parser);
    const bool parsed = parser.parse(commandLine);
    QStringList arguments = parser.positionalArguments();
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();

    // Only the panel commands need widgets.
    const bool panel = parsed && tool::needsPanel(command, parser, arguments);
    const std::unique_ptr<QCoreApplication> app = applicationFor(panel, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessel-tool"));

    if (!parsed) {
        tool::printError(parser.errorText());
        return tool::ExitUsage;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(tool::ExitSuccess);

    if (panel)
        return tool::runPanelCommand(command, parser, arguments);
    if (command == QLatin1String("info"))
        return tool::runInfo(parser, arguments);
    if (command == QLatin1String("convert"))
        return tool::runConvert(parser, arguments);
    tool::printError(
        command.isEmpty()
            ? QStringLiteral("no command given (info, convert or render); see --help")
            : QStringLiteral("unknown command '%1' (info, convert or render)").arg(command));
    return tool::ExitUsage;
}
