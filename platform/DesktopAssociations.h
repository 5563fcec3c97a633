#pragma once
// The desktop's side of the user's file classes. Where the system shell read its class root again
// when told that associations changed, the desktop reads desktop entries and the user's
// mimeapps.list: exporting puts the program's desktop entry among the user's applications and
// makes it the first choice for the MIME types of every extension whose class has an open
// command. The program's lines are the only ones it writes: another program's choice stays in
// its place (after ours while we are chosen, first again once we are not).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

class Registry;

struct DesktopApplication {
    // The desktop file id, "name.desktop".
    QString id;
    // The desktop entry's text.
    QByteArray entry;
};

// One argument of a desktop entry's Exec line that stands for exactly this text.
QString desktopExecArgument(const QString& text);

// The MIME types files with the extension (".jpg") are taken for.
QStringList mimeTypesOfExtension(const QString& extension);

// Writes the application's desktop entry into the user's applications folder and, in the user's
// mimeapps.list, puts the application first among the defaults and the added associations of
// each associated extension's MIME types (and out of its removed associations), and takes it out
// of the defaults and added associations of the others. Files whose text would not change are
// left alone; every file written is replaced atomically. False when something could not be
// written.
bool exportAssociations(const Registry& classes, const DesktopApplication& application);

}  // namespace platform
