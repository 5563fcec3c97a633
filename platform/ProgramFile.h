#pragma once
// The running program's own file.

#include <QString>

namespace platform {

// The full path of the running executable as the system reports it (links resolved); empty when
// it cannot be had.
QString programFilePath();

}  // namespace platform
