#include "app/LongFileName.h"

#include <QStringList>

#include "platform/FileStatus.h"

namespace {

// folder is empty or ends with "/". Of several names that match without regard to case, the
// first in code order is taken, whatever order the folder lists them in.
QString diskSpelling(const QString& folder, const QString& component)
{
    if (platform::pathExists(folder + component))
        return component;
    QString spelling;
    for (const platform::FolderEntry& entry :
         platform::folderEntries(folder.isEmpty() ? QStringLiteral(".") : folder)) {
        if (entry.name.compare(component, Qt::CaseInsensitive) == 0 &&
            (spelling.isEmpty() || entry.name < spelling))
            spelling = entry.name;
    }
    return spelling.isEmpty() ? component : spelling;
}

}  // namespace

QString app::longName(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    QString folder = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts[i];
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            if (!part.isEmpty())
                folder += part + QLatin1Char('/');
            continue;
        }
        parts[i] = diskSpelling(folder, part);
        folder += parts[i] + QLatin1Char('/');
    }
    return parts.join(QLatin1Char('/'));
}
