#include "host/desktop/user_dirs.h"

#include <fstream>
#include <optional>

namespace yule {

namespace fs = std::filesystem;

namespace {

// The value of a line NAME="VALUE" (the shell's double quotes: a backslash takes the next
// character as it is), with $HOME at its start replaced. Nothing for another name, or for a
// value that is neither "$HOME..." nor an absolute path, which the format does not allow.
std::optional<fs::path> userDirValue(const std::string& line, const std::string& name,
                                     const fs::path& home) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.compare(start, name.size() + 1, name + "=") != 0) {
    return std::nullopt;
  }
  std::string value;
  bool quoted = false;
  for (std::size_t i = start + name.size() + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\\' && i + 1 < line.size()) {
      value += line[++i];
    } else if (!quoted && (c == ' ' || c == '\t')) {
      break;
    } else {
      value += c;
    }
  }
  const std::string homeVar = "$HOME";
  if (value.compare(0, homeVar.size(), homeVar) == 0 &&
      (value.size() == homeVar.size() || value[homeVar.size()] == '/')) {
    return home / fs::path(value.substr(homeVar.size())).relative_path();
  }
  if (!value.empty() && value[0] == '/') return fs::path(value);
  return std::nullopt;
}

}  // namespace

fs::path documentsDir(const EnvLookup& env) {
  const char* homeValue = env("HOME");
  if (homeValue == nullptr || *homeValue == '\0') return {};
  const fs::path home = homeValue;
  const char* configValue = env("XDG_CONFIG_HOME");
  const fs::path config =
      configValue != nullptr && configValue[0] == '/' ? fs::path(configValue) : home / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::optional<fs::path> found;
  for (std::string line; std::getline(in, line);) {
    // The file is read as the shell reads it: the last setting counts.
    if (auto value = userDirValue(line, "XDG_DOCUMENTS_DIR", home)) found = value;
  }
  return found ? found->lexically_normal() : home / "Documents";
}

}  // namespace yule
