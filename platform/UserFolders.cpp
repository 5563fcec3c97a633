/*
 * Finds each folder from its XDG variable, read anew at every call, with a fixed path under HOME
 * as the fallback.
 */
#include "platform/UserFolders.h"

#include <QDir>

#include "platform/FileNames.h"

namespace platform {

namespace {

QString baseFolder(const char* variable, const char* underHome)
{
    const QString xdg = decodeFileName(qgetenv(variable));
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    const QString home = decodeFileName(qgetenv("HOME"));
    // A relative HOME gives an empty result, not a path under the working directory.
    return QDir::isAbsolutePath(home) ? home + QLatin1String(underHome) : QString();
}

}  // namespace

QString userConfigFolder() { return baseFolder("XDG_CONFIG_HOME", "/.config"); }

QString userDataFolder() { return baseFolder("XDG_DATA_HOME", "/.local/share"); }

}  // namespace platform
