/*
 * Hands an address to xdg-open without waiting for it, or to Qt's desktop services when xdg-open
 * is not found, and reports a failure through the callback.
 */
#include "platform/AddressOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

void openAddress(const QUrl& address, QObject* context, std::function<void()> failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(address))
            failed();
        return;
    }
    // Owned by nobody but itself, so closing the window neither waits for xdg-open nor kills it.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // Tying the callback to context drops it when context is destroyed, while the connection above
    // still deletes the process.
    QObject::connect(process, &QProcess::finished, context,
                     [failed](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, context,
                     [process, failed](QProcess::ProcessError error) {
                         // A process that failed to start never signals finished, so it is deleted
                         // and reported here; a crash does signal finished, and handling it here
                         // too would report it twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         failed();
                     });
    process->start(opener, {address.toString(QUrl::FullyEncoded)});
}

}  // namespace platform
