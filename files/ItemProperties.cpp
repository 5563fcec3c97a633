/*
 * Asks the desktop's file manager for a properties window in a blocking D-Bus call and builds a
 * window of its own only when that call brings no proper reply, so one request does not open both.
 */
#include "files/ItemProperties.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include "files/PropertiesDialog.h"
#include "platform/FileNames.h"
#include "widgets/ScreenCursors.h"

namespace files {
namespace {

// True when a file manager on the session bus took the request.
bool askFileManager(const QByteArray& uri)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage request = QDBusMessage::createMethodCall(
        FileManagerService, QStringLiteral("/org/freedesktop/FileManager1"), FileManagerService,
        QStringLiteral("ShowItemProperties"));
    // The method takes a list of URIs and a startup id, which is left empty.
    request << QStringList{QString::fromLatin1(uri)} << QString();
    const QDBusMessage reply = bus.call(request, QDBus::Block, FileManagerTimeout);
    // Errors and timeouts arrive as messages of another type.
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool showOwnProperties(const QString& fileName, QWidget* owner)
{
    const std::optional<FileFacts> facts = readFileFacts(fileName);
    if (!facts)
        return false;
    auto* dialog = new PropertiesDialog(*facts, owner);
    // The window is not modal and outlives this function, so it deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return true;
}

}  // namespace

QByteArray fileUri(const QString& fileName)
{
    return QByteArrayLiteral("file://") + platform::encodeFileName(fileName).toPercentEncoding("/");
}

}  // namespace files

bool ShowFileProperties(const QString& fileName, QWidget* owner)
{
    const widgets::Hourglass hourglass;
    return files::askFileManager(files::fileUri(fileName)) ||
           files::showOwnProperties(fileName, owner);
}
