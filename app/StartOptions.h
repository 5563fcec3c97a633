#pragma once
// What the process was started with: the parameters as they arrived (the shell has split them),
// without the program's own name, and the read of the picture they name, started at once.

#include <QStringList>

#include <memory>

namespace document {
class ReadAheadCache;
}

namespace app {

struct StartOptions {
    QStringList parameters;
    // The read of the file the parameters name (startCommandLinePictureRead), taken by the main
    // window's first load; nullptr when none was started.
    std::shared_ptr<document::ReadAheadCache> pictureRead;
};

}  // namespace app
