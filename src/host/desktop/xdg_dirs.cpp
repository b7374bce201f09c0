#include "host/desktop/xdg_dirs.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace yule {

namespace fs = std::filesystem;

namespace {

fs::path home() {
  const char* h = std::getenv("HOME");
  return h != nullptr && *h != '\0' ? fs::path(h) : fs::path(".");
}

}  // namespace

fs::path xdgConfigHome() {
  const char* c = std::getenv("XDG_CONFIG_HOME");
  if (c != nullptr && *c == '/') return c;
  return home() / ".config";
}

// user-dirs.dirs holds lines such as XDG_PICTURES_DIR="$HOME/Pictures": a path in double
// quotes, either absolute or relative to $HOME.
fs::path xdgPicturesDir() {
  std::ifstream in(xdgConfigHome() / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) {
      const std::string rest = value.substr(5);
      const fs::path dir = home() / fs::path(rest).relative_path();
      // The pictures folder set to $HOME itself means there is none of its own.
      if (!rest.empty() && rest != "/") return dir;
    } else if (!value.empty() && value.front() == '/') {
      return value;
    }
  }
  return home() / "Pictures";
}

}  // namespace yule
