#include "app/LongFileName.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString diskSpelling(const QString& folder, const QString& component)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(component)))
        return component;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(component, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return component;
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
