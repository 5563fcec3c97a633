// Starting a run-with program on a file: the program receives the file's full path as its one
// argument, byte for byte, whatever the name holds; nothing passes through a shell, and no child
// is left behind.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "options/ProgramStart.h"
#include "platform/FileNames.h"
#include "tests/options/RecordedArguments.h"

using optionstest::RecordedArguments;

namespace {

// Creates the file from its name's bytes and returns its path as the file list holds it.
QString createFile(const QTemporaryDir& dir, const QByteArray& name)
{
    // The path is put together as bytes and opened with the system call, because a name such as
    // "latin1 caf\xe9.png" is not valid UTF-8 and would not survive a plain QString.
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path.constData();
    if (fd >= 0)
        ::close(fd);
    return platform::decodeFileName(path);
}

// With WNOHANG, waitpid gives 0 for a child still running and a process id for one that has ended
// but was not collected. Only -1 with ECHILD means there is no child at all; errno is read just
// after a failed call, as the || ensures.
bool childLeftBehind()
{
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) != -1 || errno != ECHILD;
}

}  // namespace

TEST(StartProgramWithFile, ThePathReachesTheProgramAsOneArgumentByteForByte)
{
    const QByteArray names[] = {
        "plain.png",
        "with  two spaces.png",
        "\"double\" and 'single' quotes.png",
        "-leading dash.png",
        "--help",
        "$(touch injected) `touch injected`; | & * ?.png",
        "caf\xc3\xa9.png",
        "latin1 caf\xe9.png",
    };
    QTemporaryDir dir;
    for (const QByteArray& name : names) {
        const QString path = createFile(dir, name);
        // Has to exist before the start, because the program inherits the variable that its
        // constructor sets. A new one for each name also keeps an earlier record from answering
        // for this one.
        RecordedArguments recorded;
        ASSERT_TRUE(options::StartProgramWithFile(RecordedArguments::program(), path))
            << name.data();
        // Comparing the whole list catches a name split at its blanks, an added argument, and the
        // empty list that a timeout gives.
        EXPECT_EQ(recorded.wait(), QList<QByteArray>({platform::encodeFileName(path)}))
            << name.data();
        // The record can arrive before the program has exited, so this holds reliably only if the
        // program is not a direct child of the test.
        EXPECT_FALSE(childLeftBehind());
        // Qt's own removal of the folder cannot name a file that is not UTF-8.
        ::unlink(platform::encodeFileName(path).constData());
    }
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("injected"))) << "no shell ran";
    EXPECT_FALSE(QFile::exists(dir.filePath("injected")));
}

TEST(StartProgramWithFile, AProgramWhosePathHoldsBlanksOrThatIsFoundInPathStarts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("my tools"));
    const QString copy = dir.filePath("my tools/record 'it'");
    // QFile::copy carries the permissions over, so the copy can be executed too.
    ASSERT_TRUE(QFile::copy(RecordedArguments::program(), copy));
    const QString file = createFile(dir, "a b.png");
    {
        RecordedArguments recorded;
        ASSERT_TRUE(options::StartProgramWithFile(copy, file));
        EXPECT_EQ(recorded.wait(), QList<QByteArray>({platform::encodeFileName(file)}));
    }

    const QByteArray path = qgetenv("PATH");
    // PATH now holds only the recorder's folder, so the bare name below can be found only there.
    qputenv("PATH", QFile::encodeName(QFileInfo(RecordedArguments::program()).absolutePath()));
    RecordedArguments recorded;
    const bool started = options::StartProgramWithFile("record-arguments", file);
    // Restored before the ASSERT, which would otherwise leave the test with PATH still changed for
    // those that follow.
    qputenv("PATH", path);
    ASSERT_TRUE(started);
    EXPECT_EQ(recorded.wait(), QList<QByteArray>({platform::encodeFileName(file)}));
}

TEST(StartProgramWithFile, AProgramThatCannotStartReportsFalseAndLeavesNoChild)
{
    QTemporaryDir dir;
    const QString file = createFile(dir, "a.png");
    const QString notExecutable = createFile(dir, "notes.txt");
    // Four different failures: a path that does not exist, a file created with mode 0644, a bare
    // name that PATH does not lead to, and a folder.
    for (const QString& program : {dir.filePath("missing"), notExecutable,
                                   QStringLiteral("no-such-program-here"), dir.path()}) {
        EXPECT_FALSE(options::StartProgramWithFile(program, file)) << program.toStdString();
        EXPECT_FALSE(childLeftBehind());
    }
    // An empty file path is refused even though the program itself could start.
    EXPECT_FALSE(options::StartProgramWithFile(RecordedArguments::program(), QString()));
}

TEST(StartProgramWithFile, ARelativeNameThatBeginsWithADashIsNoOption)
{
    QTemporaryDir dir;
    createFile(dir, "-v");
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    RecordedArguments recorded;
    const bool started = options::StartProgramWithFile(RecordedArguments::program(), "-v");
    // The working folder is put back before the ASSERT can leave the test. The expected "./-v"
    // still names the same file but no longer begins with a dash.
    QDir::setCurrent(current);
    ASSERT_TRUE(started);
    EXPECT_EQ(recorded.wait(), QList<QByteArray>({"./-v"}));
}
