// The documents folder, as the desktop's user-dirs settings name it.
#include "host/desktop/user_dirs.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace yule {
namespace {

namespace fs = std::filesystem;

TEST(UserDirs, DocumentsFolderFromTheSettingsElseTheDefault) {
  const fs::path dir = testing::freshTestDir("yule_userdirs");
  const std::string home = (dir / "home").string();
  struct Row {
    const char* file;    // user-dirs.dirs, or nullptr for none
    bool configHome;     // the file is in $XDG_CONFIG_HOME rather than ~/.config
    std::string expect;  // the folder
  };
  const Row rows[] = {
      {nullptr, false, home + "/Documents"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", false,
       home + "/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", true, home + "/Papers"},
      {"# XDG_DOCUMENTS_DIR=\"/not/this\"\n  XDG_DOCUMENTS_DIR=\"/srv/my docs\"\n", false,
       "/srv/my docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", false, home + "/b"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Say \\\"Hi\\\"\"\n", false, home + "/Say \"Hi\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", false, home + "/"},  // documents switched off: home
      {"XDG_DOCUMENTS_DIR=\"relative/dir\"\nXDG_DOCUMENTS_DIR=\"$HOMEWORK\"\n", false,
       home + "/Documents"},  // neither form is allowed
  };
  for (const Row& r : rows) {
    fs::remove_all(dir / "home");
    fs::remove_all(dir / "config");
    const fs::path config = r.configHome ? dir / "config" : dir / "home" / ".config";
    fs::create_directories(config);
    if (r.file != nullptr) std::ofstream(config / "user-dirs.dirs") << r.file;
    std::map<std::string, std::string> env = {{"HOME", home}};
    if (r.configHome) env["XDG_CONFIG_HOME"] = (dir / "config").string();
    const fs::path got = documentsDir([&](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got, fs::path(r.expect)) << (r.file ? r.file : "(no file)");
  }
  EXPECT_EQ(documentsDir([](const char*) -> const char* { return nullptr; }), fs::path());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace yule
