#pragma once
// The "Properties" command: the desktop's own properties window of a file, asked of the file
// manager over D-Bus (org.freedesktop.FileManager1.ShowItemProperties); where no file manager
// answers in time, our own properties window.

#include <QByteArray>
#include <QString>

class QWidget;

namespace files {

// The name of the file manager's service, its object and its interface.
inline const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");
// How long the file manager may take to answer, in milliseconds: long enough for one the bus
// starts on demand, short enough that a hung one is not waited for.
constexpr int FileManagerTimeout = 3000;

// "file://" and the path's bytes, percent-encoded: a name that is not UTF-8 keeps its bytes.
QByteArray fileUri(const QString& fileName);

}  // namespace files

// Shows the properties of the file (a full path): the file manager's window, else our own one
// owned by owner. The hourglass shows meanwhile. True when either window was opened; false when
// the file cannot be described.
bool ShowFileProperties(const QString& fileName, QWidget* owner);
