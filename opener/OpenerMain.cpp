// tessel-open: opens a file as the desktop's shell did for the file classes Tessella keeps. A
// file of an associated type goes to the running viewer over DDE, or starts the viewer the class
// names; any other file, and no file at all, starts the viewer installed beside this program.

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "opener/ShellOpen.h"
#include "platform/FileNames.h"
#include "platform/ProgramFile.h"
#include "platform/Registry.h"

namespace {

constexpr int ExitOpened = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "usage: tessel-open [FILE]\n"
    "Opens FILE as the desktop opens a file of a type associated with Tessella: in the running\n"
    "viewer, or in a new one. Without FILE, or for a type that is not associated, starts the\n"
    "viewer installed beside tessel-open.\n"
    "Exit status: 0 when the file was handed over or the viewer started, 1 when neither could\n"
    "be done, 2 for a wrong command line.\n";

QString viewerBeside()
{
    return QFileInfo(platform::programFilePath()).absolutePath() + QStringLiteral("/Tessel");
}

// The file as a full path: the viewer that gets it runs in another folder.
QString absoluteFile(const char* argument)
{
    const QString path = platform::decodeFileName(QByteArray(argument));
    if (path.startsWith(u'/'))
        return path;
    char* folder = ::getcwd(nullptr, 0);
    const QString absolute = folder ? platform::decodeFileName(folder) + u'/' + path : path;
    std::free(folder);
    return absolute;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool help = argc == 2 && qstrcmp(argv[1], "--help") == 0;
    if (help || argc > 2 || (argc == 2 && argv[1][0] == '\0')) {
        std::fputs(Usage, help ? stdout : stderr);
        return help ? ExitOpened : ExitUsage;
    }
    if (argc == 1)
        return opener::startDetached({viewerBeside()}) ? ExitOpened : ExitFailed;

    const QString file = absoluteFile(argv[1]);
    const platform::Registry classes;
    if (const std::optional<opener::OpenVerb> verb = opener::openVerbOf(classes, file))
        return opener::openWith(*verb, file) == opener::Opened::Failed ? ExitFailed : ExitOpened;
    return opener::startDetached({viewerBeside(), file}) ? ExitOpened : ExitFailed;
}
