#pragma once
// The picture named on the command line, read from the start-up on: its decode runs on a worker
// while the main window is built, and the window's first load takes the result instead of
// reading the file again.

#include <QString>
#include <QStringList>

#include <memory>

#include "app/StartOptions.h"

class TIniFile;

namespace document {
class ReadAheadCache;
}

namespace app {

// The file or folder the command line names: its first parameter in its long form.
QString commandLineArgument(const QStringList& parameters);

// Starts the read of the file the parameters name with the options the main window's image
// panel will read it with once settings are applied. Nothing is read, and nullptr comes back,
// when there are no parameters or the argument names no regular file. Needs the application
// (the screen's depth, the colours).
std::shared_ptr<document::ReadAheadCache> startCommandLinePictureRead(const QStringList& parameters,
                                                                      const TIniFile& settings);

// The start options of parameters: the settings file read once and the read of the picture
// they name started. Needs the application and the settings folder decided.
StartOptions startOptions(const QStringList& parameters);

}  // namespace app
