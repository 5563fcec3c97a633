#pragma once

#include <QString>

namespace app {

// The path with each component that exists replaced by its name as stored on disk: an exact
// match is kept, otherwise a component that differs only in letter case takes the disk's
// spelling. Components that cannot be found are left as written. Names keep their bytes
// (platform::decodeFileName).
QString longName(const QString& path);

}  // namespace app
