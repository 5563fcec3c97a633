#include "tests/support/ToolRun.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "platform/FileNames.h"

namespace {

// Pointers to the texts, ending in a null one, as execve takes them.
std::vector<char*> pointersTo(QList<QByteArray>& texts)
{
    std::vector<char*> pointers;
    for (QByteArray& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ToolRun tool(const QStringList& arguments, const QStringList& environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        variables.remove(QString::fromLatin1(name));
    for (const QString& entry : environment)
        variables.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    const QString program =
        QString::fromLocal8Bit(qgetenv("TESSELLA_BINARY_DIR")) + "/tool/tessel-tool";
    // QProcess would pass the arguments through Qt's conversion of text, which loses the bytes
    // of names that are not UTF-8: the child starts the tool from the arguments' own bytes.
    QList<QByteArray> argv{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argv << platform::encodeFileName(argument);
    QList<QByteArray> envp;
    for (const QString& entry : variables.toStringList())
        envp << entry.toLocal8Bit();
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envpPointers = pointersTo(envp);
    QProcess process;
    process.setChildProcessModifier([&] {
        ::execve(argvPointers[0], argvPointers.data(), envpPointers.data());
        ::_exit(127);
    });
    process.start(program, {});
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
