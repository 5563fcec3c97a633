#include "platform/AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"

namespace platform {

namespace {

// Symbolic links followed before the chain counts as a loop (the system's own limit).
constexpr int MaxLinkDepth = 40;

QString systemError() { return qt_error_string(errno); }

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file path names once its symbolic links are followed; a link to a missing file names that
// file, so the write creates it where the link points.
QByteArray linkTarget(QByteArray path)
{
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || length == sizeof target)
            return path;
        const QByteArray link(target, length);
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    return path;
}

// A new file beside target that nobody else has opened, named by its bytes in temporary.
int createTemporaryBeside(const QByteArray& target, mode_t mode, QByteArray& temporary)
{
    const QByteArray folder = folderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "/.tessella-" +
                    QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".tmp";
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

bool writable(const QByteArray& path)
{
    return faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

// The whole replacement: the new bytes in a file of their own, on disk, then renamed over the
// target. Answers the reason it failed, or an empty text.
QString replaceWith(const QByteArray& target, const QByteArray& data)
{
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return QStringLiteral("Filename refers to a directory");
    // A device, FIFO or socket is never replaced: the rename would put a regular file there.
    if (exists && !S_ISREG(old.st_mode))
        return QStringLiteral("The target is not a regular file");
    if (exists && !writable(target))
        return QStringLiteral("Existing file is not writable");
    QByteArray temporary;
    const int fd = createTemporaryBeside(target, exists ? old.st_mode & 07777 : 0666, temporary);
    if (fd < 0)
        return systemError();
    // An existing file keeps its owner where the user may give it (an administrator writing
    // someone's file; anyone keeping a group he belongs to), then the mode it had: the umask
    // took its share, and a change of owner clears set-id bits.
    if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    QString reason;
    if (!((!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, data) &&
          ::fdatasync(fd) == 0))
        reason = systemError();
    if (::close(fd) != 0 && reason.isEmpty())
        reason = systemError();
    if (reason.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        reason = systemError();
    if (!reason.isEmpty())
        ::unlink(temporary.constData());
    return reason;
}

}  // namespace

// Written with system calls on the path's bytes: QSaveFile would look for the file under Qt's
// conversion of its name, which loses bytes that are not UTF-8.
bool replaceFileContents(const QString& path, const QByteArray& data, QString* errorText)
{
    const QString reason = path.isEmpty() ? QStringLiteral("No file name")
                                          : replaceWith(linkTarget(encodeFileName(path)), data);
    if (reason.isEmpty())
        return true;
    if (errorText)
        *errorText = reason;
    return false;
}

// The kernel answers the question the write would ask, with the effective ids and capabilities
// the write would have (AT_EACCESS): permissions and read-only mounts all count.
bool canReplaceFile(const QString& path)
{
    const QByteArray target = linkTarget(encodeFileName(path));
    struct stat existing;
    if (::stat(target.constData(), &existing) != 0)
        return writable(folderOf(target));
    return writable(folderOf(target)) && S_ISREG(existing.st_mode) && writable(target);
}

std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxSize)
{
    // Not blocking on a FIFO; anything but a regular file is refused.
    const int fd = ::open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    if (file.size() > maxSize)
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError || data.size() > maxSize)
        return std::nullopt;
    return data;
}

}  // namespace platform
