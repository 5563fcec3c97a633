#include "platform/ShellFileInfo.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

namespace platform {

namespace {

// The icon of a MIME type: the theme's own, its generic family's, else a bundled picture.
QIcon IconFor(const QMimeType& type)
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
        images_.Add(IconFor(database_.mimeTypeForName(QStringLiteral("application/octet-stream"))));
        iconOfType_.insert(QStringLiteral("application/octet-stream"), 0);
    }

    FileTypeInfo Describe(const QMimeType& type, const QString& fileName)
    {
        return FileTypeInfo{IconIndex(type), TypeName(type, fileName)};
    }

    QMimeDatabase& Database() { return database_; }
    const platform::ImageList& Images() const { return images_; }

private:
    int IconIndex(const QMimeType& type)
    {
        const auto known = iconOfType_.constFind(type.name());
        if (known != iconOfType_.constEnd())
            return *known;
        const int index = images_.Add(IconFor(type));
        iconOfType_.insert(type.name(), index);
        return index;
    }

    // A type the database does not know is named after the extension, as "XYZ file".
    static QString TypeName(const QMimeType& type, const QString& fileName)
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
Registry& Shared()
{
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

FileTypeInfo FileInfo(const QString& fileName)
{
    Registry& registry = Shared();
    return registry.Describe(
        registry.Database().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension), fileName);
}

FileTypeInfo FolderInfo()
{
    Registry& registry = Shared();
    return registry.Describe(registry.Database().mimeTypeForName(QStringLiteral("inode/directory")),
                             QString());
}

const platform::ImageList& SystemImageList() { return Shared().Images(); }

}  // namespace platform
