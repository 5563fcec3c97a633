#pragma once
// The single-instance hand-over: the program serves DDE conversations with the service named
// after its own file ("Tessel" for the program file Tessel) on the topic "Tessel", so a file
// opened from the desktop while it runs is shown in the running copy. An execute is handed to the
// active form as WM_OPENFILE; it is acknowledged whatever the form did with it. Failures are
// silent: the program then runs without the hand-over.

#include <QByteArray>
#include <QString>

namespace platform {
struct DdeTransaction;
}

namespace app {

// The name a server for the program file registers: the file's name without its folder, cut at
// its first ".".
QString ddeServiceNameOf(const QString& programFile);

}  // namespace app

// Part of the set-up before the main window exists: starts the server and registers the service
// of the running program file.
void StartDdeServer();
// Registers the service of the program file, after unregistering any earlier one.
void RegisterDdeService(const QString& programFile);
void UnregisterDdeService();
// At program end, after the main window is gone.
void StopDdeServer();

// The server's answer to each transaction.
quintptr DdeCallback(const platform::DdeTransaction& transaction);
// True exactly when both texts are "Tessel", letter case counting.
bool AcceptConnect(const QString& service, const QString& topic);
// Hands the execute text to the active form, if there is one; DDE_FACK.
quintptr DdeExecute(const QByteArray& data);
