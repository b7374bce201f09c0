#pragma once
// The user's folders as the desktop names them (the XDG user directories).
#include <filesystem>
#include <functional>
#include <string>

namespace yule {

// Reads an environment variable: its value, or nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The documents folder: XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/.config/user-dirs.dirs), as xdg-user-dir DOCUMENTS reads it, else ~/Documents. Empty when
// HOME is not set.
std::filesystem::path documentsDir(const EnvLookup& env);

}  // namespace yule
