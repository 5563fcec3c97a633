#pragma once
// What the process was started with: the parameters as they arrived (the shell has split them),
// without the program's own name, the settings file as it was read at start, and the read of the
// picture the parameters name, started at once.

#include <QStringList>

#include <memory>

class TIniFile;

namespace document {
class ReadAheadCache;
}

namespace app {

struct StartOptions {
    QStringList parameters;
    // Read once for the start-up's read and the window; the window reads the file itself when
    // none is given.
    std::shared_ptr<const TIniFile> settings;
    // The read of the file the parameters name (startCommandLinePictureRead), taken by the main
    // window's first load; nullptr when none was started.
    std::shared_ptr<document::ReadAheadCache> pictureRead;
};

}  // namespace app
