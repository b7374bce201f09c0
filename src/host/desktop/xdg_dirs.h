#pragma once
// The folders of the freedesktop.org conventions that the program reads and writes.
#include <filesystem>

namespace yule {

// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path xdgConfigHome();
// The user's pictures folder as `xdg-user-dir PICTURES` gives it (from user-dirs.dirs in the
// config folder), else ~/Pictures.
std::filesystem::path xdgPicturesDir();

}  // namespace yule
