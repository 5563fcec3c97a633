// tessel-tool: the codec bridge on the command line.

#include <QCoreApplication>

#include "tool/Commands.h"

namespace {

// Shown by --help above the option list; the exit codes it promises are those of ExitCode.
const char* const Description =
    "File information and conversion through Tessella's codec bridge.\n"
    "\n"
    "Commands:\n"
    "  info FILE\n"
    "      Prints the format code, format name, bits per pixel and detail text of FILE\n"
    "      on one line, for example \"3 PNG 24 Interlaced\".\n"
    "  convert IN OUT --format bmp|gif|jpg|png|pcx|tif [options]\n"
    "      Reads IN (any readable format, recognised by content) and writes OUT.\n"
    "\n"
    "Exit status: 0 on success, 1 when the codec fails, 2 for a wrong command line.";

}  // namespace

// Parses the command line, then hands the file names to the command named first. The command's
// result becomes the exit status.
int main(int argc, char** argv)
{
    // Has to exist before QCoreApplication::arguments() is called below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessel-tool"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("info or convert"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("FILE, or IN OUT"),
                                 QStringLiteral("FILE..."));
    tool::addOptions(parser);

    // parse() only reports an error, where process() would end the program itself with status 1;
    // so a wrong option exits with 2.
    if (!parser.parse(QCoreApplication::arguments())) {
        tool::printError(parser.errorText());
        return tool::ExitUsage;
    }
    // parse() does not act on --help by itself. showHelp ends the process, so no command runs
    // after it.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(tool::ExitSuccess);

    QStringList arguments = parser.positionalArguments();
    // Takes the command off the list, leaving only file names. The test is needed because
    // takeFirst must not be called on an empty list.
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == QLatin1String("info"))
        return tool::runInfo(parser, arguments);
    if (command == QLatin1String("convert"))
        return tool::runConvert(parser, arguments);
    tool::printError(command.isEmpty()
                         ? QStringLiteral("no command given (info or convert); see --help")
                         : QStringLiteral("unknown command '%1' (info or convert)").arg(command));
    return tool::ExitUsage;
}
