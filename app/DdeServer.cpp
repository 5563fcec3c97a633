/*
 * Answers DDE requests so that a running copy can open files for the desktop. StartDdeServer
 * creates the instance and registers the service name; DdeCallback then accepts conversations and
 * passes execute texts to the active form. The instance, name and registration flag are shared by
 * all these functions.
 */
#include "app/DdeServer.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QWidget>

#include <memory>

#include "app/OpenCommand.h"
#include "app/OpenFileEvent.h"
#include "platform/DdeServer.h"
#include "platform/FileNames.h"
#include "platform/ProgramFile.h"

namespace {

const QString FixedName = QStringLiteral("Tessel");

// Null before the start, after the stop and when initialization failed; registering then does
// nothing.
std::unique_ptr<platform::DdeInstance> DdeInst;
QString DdeServiceName;
bool serviceRegistered = false;

// The form a request goes to: a modal window while one runs (the full-screen view, a dialog, a
// message box), else the main window, also while another program has the focus.
QWidget* activeForm()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

}  // namespace

// "Tessel.bin" gives "Tessel". Without a dot indexOf returns -1, for which left returns the whole
// name.
QString app::ddeServiceNameOf(const QString& programFile)
{
    const QString name = QFileInfo(programFile).fileName();
    return name.left(name.indexOf(u'.'));
}

void StartDdeServer()
{
    DdeInst = platform::DdeInstance::initialize(DdeCallback);
    if (DdeInst)
        RegisterDdeService(platform::programFilePath());
}

void RegisterDdeService(const QString& programFile)
{
    UnregisterDdeService();
    if (!DdeInst)
        return;
    DdeServiceName = app::ddeServiceNameOf(programFile);
    serviceRegistered = DdeInst->nameService(DdeServiceName, platform::DNS_REGISTER);
}

void UnregisterDdeService()
{
    if (serviceRegistered && DdeInst)
        DdeInst->nameService(DdeServiceName, platform::DNS_UNREGISTER);
    serviceRegistered = false;
}

void StopDdeServer()
{
    // Unregistering needs the instance, so it comes before the reset.
    UnregisterDdeService();
    DdeInst.reset();
    DdeServiceName.clear();
}

quintptr DdeCallback(const platform::DdeTransaction& transaction)
{
    switch (transaction.type) {
    case platform::XTYP_CONNECT:
        // In a connect transaction hsz1 carries the topic and hsz2 the service, hence the swapped
        // order.
        return AcceptConnect(transaction.hsz2, transaction.hsz1) ? 1 : 0;
    case platform::XTYP_CONNECT_CONFIRM:
        // The conversation stands; nothing of it needs remembering.
        return 0;
    case platform::XTYP_EXECUTE:
        return DdeExecute(transaction.data);
    default:
        return 0;
    }
}

bool AcceptConnect(const QString& service, const QString& topic)
{
    return service == FixedName && topic == FixedName;
}

quintptr DdeExecute(const QByteArray& data)
{
    // The text ends at the first zero byte; without one all the data is taken.
    const qsizetype zero = data.indexOf('\0');
    const QStringList lines =
        app::executeLines(platform::decodeFileName(zero < 0 ? data : data.left(zero)));
    if (QWidget* form = activeForm()) {
        // sendEvent returns only after the form has handled the event, so it can live on the
        // stack.
        app::OpenFileEvent event(lines);
        QCoreApplication::sendEvent(form, &event);
    }
    return platform::DDE_FACK;
}
