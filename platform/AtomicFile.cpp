#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// QSaveFile does the whole dance (temporary file beside the target, fdatasync, rename, removal on
// failure, permissions of the old file kept). It is opened unbuffered: Qt 6.4 commits even when
// flushing its buffer failed (a full disk, a size limit), so every byte must reach the file inside
// write(), where a failure is seen.
bool replaceFileContents(const QString& path, const QByteArray& data, QString* errorText)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                         file.write(data) == data.size() && file.error() == QFileDevice::NoError;
    if (!written)
        file.cancelWriting();
    if (written && file.commit())
        return true;
    if (errorText)
        *errorText = file.errorString();
    return false;
}

// The kernel answers the question the write would ask, with the effective ids and capabilities
// the write would have (AT_EACCESS): permissions and read-only mounts all count.
bool canReplaceFile(const QString& path)
{
    const QFileInfo link(path);
    const QFileInfo target(link.isSymLink() ? link.symLinkTarget() : path);
    const auto writable = [](const QString& p) {
        return faccessat(AT_FDCWD, QFile::encodeName(p).constData(), W_OK, AT_EACCESS) == 0;
    };
    return writable(target.absolutePath()) &&
           (!target.exists() || writable(target.absoluteFilePath()));
}

}  // namespace platform
