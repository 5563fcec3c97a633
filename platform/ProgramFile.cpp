/*
 * Reads the target of the /proc/self/exe link; a result that fills the buffer may be cut short, so
 * it counts as failure.
 */
#include "platform/ProgramFile.h"

#include <QByteArray>

#include <climits>
#include <unistd.h>

#include "platform/FileNames.h"

namespace platform {

QString programFilePath()
{
    QByteArray path(PATH_MAX, '\0');
    const ssize_t size = ::readlink("/proc/self/exe", path.data(), size_t(path.size()));
    if (size <= 0 || size >= path.size())
        return {};
    path.truncate(size);
    return decodeFileName(path);
}

}  // namespace platform
