#pragma once
// The user's own folders of the base-directory rules: where programs keep their configuration and
// their data for this user.

#include <QString>

namespace platform {

// $XDG_CONFIG_HOME when it is an absolute path (the rules ignore a relative one), else
// $HOME/.config; empty when neither can be had. No trailing "/".
QString userConfigFolder();
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty when neither can be
// had. No trailing "/".
QString userDataFolder();

}  // namespace platform
