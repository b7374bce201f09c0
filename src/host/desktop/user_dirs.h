#pragma once
// The user's folders: the home folder, the settings folder (XDG_CONFIG_HOME) and the folders
// the desktop names in user-dirs.dirs (the XDG user directories). None of them is ever the
// current folder: without a home there is none.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace yule {

// Reads an environment variable: its value, or nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The process's own environment (std::getenv).
const char* processEnv(const char* name);

// The home folder: $HOME when it is an absolute path, else the user's entry in the password
// database. Empty when there is neither.
std::filesystem::path homeDir(const EnvLookup& env = processEnv);

// $XDG_CONFIG_HOME when it is an absolute path, else HOME/.config. Empty without either.
std::filesystem::path configHome(const EnvLookup& env = processEnv);

// The largest user-dirs.dirs that is read.
inline constexpr std::size_t kUserDirsLimit = 1024 * 1024;

struct UserDir {
  std::filesystem::path path;  // empty when there is no home
  std::string problem;         // why user-dirs.dirs was not read ("" when it was, or is not there)
};

// The user's folder of that name (DESKTOP, DOCUMENTS, DOWNLOAD, MUSIC, PICTURES, PUBLICSHARE,
// TEMPLATES, VIDEOS): XDG_name_DIR from CONFIG/user-dirs.dirs, as xdg-user-dir reads it, else
// the folder's usual place in the home folder (~/Documents, ~/Pictures, ~/Videos, ...).
UserDir userDir(std::string_view name, const EnvLookup& env = processEnv);

// XDG_name_DIR as the shell sets it from the text of user-dirs.dirs: the last line that sets it
// wins; quotes and backslashes work as in the shell; the value is an absolute path or $HOME,
// alone or followed by /..., and a line with anything else is ignored, as the format allows no
// more.
std::optional<std::filesystem::path> userDirFromText(std::string_view text, std::string_view name,
                                                     const std::filesystem::path& home);

}  // namespace yule
