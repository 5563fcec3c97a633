#include "platform/ShellFileInfo.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

namespace platform {

namespace {

// The icon of a MIME type: the theme's own, its generic family's, else a bundled picture.
QIcon iconFor(const QMimeType& type)
{
    for (const QString& name : {type.iconName(), type.genericIconName()})
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    const QString family = type.name().section(u'/', 0, 0);
    if (type.name() == u"inode/directory")
        return QIcon(QStringLiteral(":/filetypes/folder.svg"));
    if (family == u"image")
        return QIcon(QStringLiteral(":/filetypes/image.svg"));
    if (family == u"text")
        return QIcon(QStringLiteral(":/filetypes/text.svg"));
    return QIcon(QStringLiteral(":/filetypes/file.svg"));
}

class Registry {
public:
    Registry()
    {
        // Index 0 is the icon of files of no known type.
        images_.add(iconFor(database_.mimeTypeForName(QStringLiteral("application/octet-stream"))));
        iconOfType_.insert(QStringLiteral("application/octet-stream"), 0);
    }

    FileTypeInfo describe(const QMimeType& type, const QString& fileName)
    {
        return FileTypeInfo{iconIndex(type), typeName(type, fileName)};
    }

    QMimeDatabase& database() { return database_; }
    const platform::ImageList& images() const { return images_; }

private:
    int iconIndex(const QMimeType& type)
    {
        const auto known = iconOfType_.constFind(type.name());
        if (known != iconOfType_.constEnd())
            return *known;
        const int index = images_.add(iconFor(type));
        iconOfType_.insert(type.name(), index);
        return index;
    }

    // A type the database does not know is named after the extension, as "XYZ file".
    static QString typeName(const QMimeType& type, const QString& fileName)
    {
        if (!type.isDefault())
            return type.comment();
        const QString suffix = QFileInfo(fileName).suffix();
        return suffix.isEmpty() ? type.comment() : suffix.toUpper() + QStringLiteral(" file");
    }

    QMimeDatabase database_;
    platform::ImageList images_;
    QHash<QString, int> iconOfType_;
};

// Shared by every list that shows these icons, and deliberately never destroyed, so no list can
// outlive the icons it draws.
Registry& shared()
{
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

FileTypeInfo fileTypeInfo(const QString& fileName)
{
    Registry& registry = shared();
    return registry.describe(
        registry.database().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension), fileName);
}

FileTypeInfo folderTypeInfo()
{
    Registry& registry = shared();
    return registry.describe(registry.database().mimeTypeForName(QStringLiteral("inode/directory")),
                             QString());
}

const platform::ImageList& systemImageList() { return shared().images(); }

}  // namespace platform
