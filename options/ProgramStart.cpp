#include "options/ProgramStart.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileNames.h"

namespace options {
namespace {

// A relative name gets "./" in front, so a name that begins with a dash is no option.
QByteArray argumentBytes(const QString& file)
{
    const QByteArray bytes = platform::encodeFileName(file);
    return bytes.startsWith('/') ? bytes : "./" + bytes;
}

// Waits for the process, also when a signal interrupts the wait; true when it exited with 0.
bool reap(pid_t pid)
{
    int status = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool StartProgramWithFile(const QString& program, const QString& file)
{
    const QString executable =
        program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (executable.isEmpty() || file.isEmpty())
        return false;
    QByteArray path = platform::encodeFileName(executable);
    QByteArray argument = argumentBytes(file);
    char* argv[] = {path.data(), argument.data(), nullptr};

    // QProcess would pass the names through the locale's encoding and lose bytes that are not
    // UTF-8; a double fork keeps them. The grandchild reports a failed exec through the pipe,
    // which closes unread when the exec succeeds.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls from here: the other threads are gone in the copy.
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(argv[0], argv);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    const bool forked = reap(child);
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return forked && got == 0;
}

bool OpenWithAssociatedProgram(const QString& file)
{
    // The URL carries the name's bytes percent-encoded, so a name that is not UTF-8 arrives whole.
    const QByteArray bytes = platform::encodeFileName(file);
    return QDesktopServices::openUrl(
        QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode));
}

}  // namespace options
