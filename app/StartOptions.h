#pragma once
// What the process was started with: the parameters as they arrived (the shell has split them),
// without the program's own name.

#include <QStringList>

namespace app {

struct StartOptions {
    QStringList parameters;
};

}  // namespace app
