#include "platform/DesktopAssociations.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "platform/UserFolders.h"

namespace platform {

namespace {

const QByteArray DefaultGroup = "Default Applications";
const QByteArray AddedGroup = "Added Associations";
const QByteArray RemovedGroup = "Removed Associations";

// mimeapps.list as lines: every line the export does not change stays byte for byte.
class MimeAppsList {
public:
    explicit MimeAppsList(const QByteArray& text)
    {
        lines_ = text.split('\n');
        if (!lines_.isEmpty() && lines_.last().isEmpty())
            lines_.removeLast();
    }

    QByteArray text() const { return lines_.isEmpty() ? QByteArray() : lines_.join('\n') + '\n'; }

    // Puts id at the front of the type's list in the group.
    void putFirst(const QByteArray& group, const QByteArray& type, const QByteArray& id)
    {
        QList<QByteArray> ids = idsOf(group, type);
        ids.removeAll(id);
        ids.prepend(id);
        setIds(group, type, ids);
    }

    void remove(const QByteArray& group, const QByteArray& type, const QByteArray& id)
    {
        QList<QByteArray> ids = idsOf(group, type);
        if (ids.removeAll(id) > 0)
            setIds(group, type, ids);
    }

private:
    static bool isGroupLine(const QByteArray& line) { return line.trimmed().startsWith('['); }

    // The line index of the group's header, -1 when there is none.
    qsizetype groupLine(const QByteArray& group) const
    {
        const QByteArray header = '[' + group + ']';
        for (qsizetype i = 0; i < lines_.size(); ++i)
            if (lines_[i].trimmed() == header)
                return i;
        return -1;
    }

    // The line index of the type's key in the group, -1 when there is none.
    qsizetype keyLine(qsizetype header, const QByteArray& type) const
    {
        for (qsizetype i = header + 1; i < lines_.size() && !isGroupLine(lines_[i]); ++i) {
            const qsizetype equals = lines_[i].indexOf('=');
            if (equals > 0 && lines_[i].left(equals).trimmed() == type)
                return i;
        }
        return -1;
    }

    QList<QByteArray> idsOf(const QByteArray& group, const QByteArray& type) const
    {
        const qsizetype header = groupLine(group);
        const qsizetype key = header < 0 ? -1 : keyLine(header, type);
        QList<QByteArray> ids;
        if (key < 0)
            return ids;
        const QByteArray& line = lines_[key];
        for (const QByteArray& id : line.mid(line.indexOf('=') + 1).split(';'))
            if (!id.trimmed().isEmpty())
                ids << id.trimmed();
        return ids;
    }

    void setIds(const QByteArray& group, const QByteArray& type, const QList<QByteArray>& ids)
    {
        qsizetype header = groupLine(group);
        const qsizetype key = header < 0 ? -1 : keyLine(header, type);
        const QByteArray line = type + '=' + ids.join(';') + ';';
        if (key >= 0) {
            if (ids.isEmpty())
                lines_.removeAt(key);
            else
                lines_[key] = line;
            return;
        }
        if (ids.isEmpty())
            return;
        if (header < 0) {
            if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
                lines_.append(QByteArray());
            lines_.append('[' + group + ']');
            header = lines_.size() - 1;
        }
        // After the group's last key, before the blank lines that part it from the next group.
        qsizetype at = header + 1;
        for (qsizetype i = header + 1; i < lines_.size() && !isGroupLine(lines_[i]); ++i)
            if (!lines_[i].trimmed().isEmpty())
                at = i + 1;
        lines_.insert(at, line);
    }

    QList<QByteArray> lines_;
};

// mimeapps.list and desktop entries are small; a larger file is not one to rewrite.
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

bool writeWhenChanged(const QString& path, const QByteArray& text)
{
    const std::optional<QByteArray> old = readSmallFile(path, MaxFileSize);
    if (old && *old == text)
        return true;
    return QDir().mkpath(QFileInfo(path).absolutePath()) && replaceFileContents(path, text);
}

// Whether the class of the extension key has an open command.
bool isAssociated(const Registry& classes, const QString& extension)
{
    const QString type = classes.defaultValue(extension).value_or(QString());
    return !type.isEmpty() && !classes.defaultValue(type + QStringLiteral("\\Shell\\Open\\Command"))
                                   .value_or(QString())
                                   .isEmpty();
}

}  // namespace

QString desktopExecArgument(const QString& text)
{
    // Quotes only where the Exec rules need them: some readers of desktop entries take the first
    // word of Exec as it stands.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool plain = !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
        return reserved.contains(c);
    });
    // The Exec rules first (a quoted argument escapes ", `, $ and \; % is doubled), then the
    // string rules of every value (\ is escaped again).
    QString argument = plain ? QString() : QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$')
            argument += QStringLiteral("\\\\") + c;
        else if (c == u'\\')
            argument += QStringLiteral("\\\\\\\\");
        else if (c == u'%')
            argument += QStringLiteral("%%");
        else
            argument += c;
    }
    return plain ? argument : argument + u'"';
}

QStringList mimeTypesOfExtension(const QString& extension)
{
    QStringList names;
    for (const QMimeType& type : QMimeDatabase().mimeTypesForFileName(u'x' + extension))
        names << type.name();
    return names;
}

bool exportAssociations(const Registry& classes, const DesktopApplication& application)
{
    const QString data = userDataFolder();
    const QString config = userConfigFolder();
    if (data.isEmpty() || config.isEmpty())
        return false;
    if (!writeWhenChanged(data + QStringLiteral("/applications/") + application.id,
                          application.entry))
        return false;

    QStringList chosen;
    QStringList unchosen;
    for (const QString& key : classes.subkeys(QString())) {
        if (key.startsWith(u'.'))
            (isAssociated(classes, key) ? chosen : unchosen) << mimeTypesOfExtension(key);
    }
    const QString listPath = config + QStringLiteral("/mimeapps.list");
    const std::optional<QByteArray> text = readSmallFile(listPath, MaxFileSize);
    if (!text)
        return false;
    MimeAppsList list(*text);
    const QByteArray id = application.id.toUtf8();
    for (const QString& type : unchosen) {
        if (chosen.contains(type))
            continue;
        list.remove(DefaultGroup, type.toUtf8(), id);
        list.remove(AddedGroup, type.toUtf8(), id);
    }
    for (const QString& type : chosen) {
        list.putFirst(DefaultGroup, type.toUtf8(), id);
        list.putFirst(AddedGroup, type.toUtf8(), id);
        list.remove(RemovedGroup, type.toUtf8(), id);
    }
    return list.text() == *text || writeWhenChanged(listPath, list.text());
}

}  // namespace platform
