// tessel-tool: the document layer on the command line.

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#include "document/PictureReaders.h"
#include "platform/FileNames.h"
#include "tool/Commands.h"
#include "tool/Options.h"
#include "tool/Render.h"

namespace {

const char* const Description =
    "File information, conversion and off-screen rendering as Tessella's viewer does them.\n"
    "\n"
    "Commands:\n"
    "  info FILE\n"
    "      Prints the format code, format name, bits per pixel and detail text of FILE\n"
    "      on one line, for example \"3 PNG 24 Interlaced\".\n"
    "  convert IN OUT --format bmp|gif|jpg|png|pcx|tif [options]\n"
    "      Loads IN as the viewer does (GIF, icon, metafile and cursor files by their\n"
    "      extension, any other format recognised by content) and writes what the viewer\n"
    "      shows of it, at its own size, with --percent N or at --width W --height H.\n"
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

// What a command needs of Qt: render paints a widget; convert draws icons, metafiles and cursors on
// the panel's colour (the palette's button face) and a metafile's text needs fonts, both of which
// only a QGuiApplication has; everything else needs no platform at all.
enum class Application { Core, Gui, Widgets };

Application applicationOf(const QString& command, const QStringList& arguments)
{
    if (command == QLatin1String("render"))
        return Application::Widgets;
    const bool drawn =
        !arguments.isEmpty() &&
        document::drawnOnPanelColor(FormatOfExtension(QFileInfo(arguments[0]).suffix()));
    return command == QLatin1String("convert") && drawn ? Application::Gui : Application::Core;
}

std::unique_ptr<QCoreApplication> applicationFor(Application kind, int& argc, char** argv)
{
    if (kind == Application::Core)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Whatever display the environment names, the tool draws off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(dropRuntimeFolderNote);
    std::unique_ptr<QCoreApplication> app;
    if (kind == Application::Widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return app;
}

}  // namespace

int main(int argc, char** argv)
{
    // File names keep their bytes, also those that are not UTF-8.
    QStringList commandLine;
    for (int i = 0; i < argc; ++i)
        commandLine << platform::decodeFileName(QByteArray(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("info, convert or render"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("FILE, or IN OUT"),
                                 QStringLiteral("FILE..."));
    tool::addConvertOptions(parser);
    tool::addRenderOptions(parser);
    const bool parsed = parser.parse(commandLine);
    QStringList arguments = parser.positionalArguments();
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();

    const std::unique_ptr<QCoreApplication> app =
        applicationFor(parsed ? applicationOf(command, arguments) : Application::Core, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessel-tool"));

    if (!parsed) {
        tool::printError(parser.errorText());
        return tool::ExitUsage;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(tool::ExitSuccess);

    if (command == QLatin1String("render"))
        return tool::runRender(parser, arguments);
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
