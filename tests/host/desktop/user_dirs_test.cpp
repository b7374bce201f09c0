// The user's folders: the home folder, the settings folder and the folders user-dirs.dirs names.
#include "host/desktop/user_dirs.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace yule {
namespace {

namespace fs = std::filesystem;

// The lookup owns a copy of the map, so it can outlive a temporary passed in, but the pointers it
// returns last only as long as the lookup itself. A missing variable gives nullptr and one set to
// nothing gives "", which lets the rows below tell unset from empty.
EnvLookup envOf(const std::map<std::string, std::string>& vars) {
  return [vars](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

// As the shell reads the file: the last line wins, quotes and backslashes as in sh, $HOME only
// as itself or before a slash.
TEST(UserDirs, TheFileIsReadAsTheShellReadsIt) {
  const fs::path home = "/home/ann";
  // Each row is a whole file text, the folder asked for and the path expected. A later line wins
  // only if it gives a usable path: after "/srv/v", the line with $HOMEX is passed over and
  // "/srv/v" stays. Usable paths are absolute once expanded, and come back normalised, so
  // "/a/../b/./c" gives "/b/c".
  const struct {
    const char* name;
    const char* text;
    const char* expect;  // nullptr: not set by the file
  } rows[] = {
      {"PICTURES", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
      {"VIDEOS", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n",
       "/home/ann/Filme"},
      {"DOCUMENTS", "XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n",
       "/home/ann/b"},  // the last line wins
      {"VIDEOS", "XDG_VIDEOS_DIR=\"/srv/v\"\nXDG_VIDEOS_DIR=\"$HOMEX/w\"\n", "/srv/v"},
      {"PICTURES", "XDG_PICTURES_DIR=\"$HOMEWORK\"\n", nullptr},
      {"PICTURES", "XDG_PICTURES_DIR=\"relative/dir\"\n", nullptr},
      {"PICTURES", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann/"},
      {"DOCUMENTS", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ann/"},  // switched off: home
      {"DOCUMENTS", "XDG_DOCUMENTS_DIR=\"$HOME/Say \\\"Hi\\\"\"\n", "/home/ann/Say \"Hi\""},
      {"DOCUMENTS", "XDG_DOCUMENTS_DIR=\"$HOME/a\\b\"\n", "/home/ann/a\\b"},  // kept in "..."
      {"DOCUMENTS", "XDG_DOCUMENTS_DIR=$HOME/My\\ Docs\n", "/home/ann/My Docs"},
      {"DOCUMENTS", "XDG_DOCUMENTS_DIR='$HOME/x'\n", nullptr},  // not expanded: relative
      {"DOCUMENTS", "XDG_DOCUMENTS_DIR='/srv/$HOME'\n", "/srv/$HOME"},
      {"PICTURES", "XDG_PICTURES_DIR=\"${HOME}/P\"\n", "/home/ann/P"},
      {"PICTURES", "XDG_PICTURES_DIR=\"$USER/P\"\nXDG_PICTURES_DIR=\"$HOME/`id`\"\n", nullptr},
      {"PICTURES", "XDG_PICTURES_DIR=\"/srv/open\n", nullptr},  // an open quote
      {"PICTURES", "# XDG_PICTURES_DIR=\"/not/this\"\n  export XDG_PICTURES_DIR=\"/srv/my p\"\n",
       "/srv/my p"},
      {"PICTURES", "XDG_PICTURES_DIR=\"/srv/p\" # the photos\n", "/srv/p"},
      {"PICTURES", "XDG_PICTURES_DIRX=\"/no\"\nXXDG_PICTURES_DIR=\"/no\"\n", nullptr},
      {"PICTURES", "XDG_PICTURES_DIR=\"/a/../b/./c\"\r\n", "/b/c\r"},  // as sh: CR is kept
      {"PICTURES", "XDG_PICTURES_DIR=\"/a/../b/./c\"\n", "/b/c"},
  };
  for (const auto& r : rows) {
    // The name goes in bare, as "PICTURES", while the text spells it XDG_PICTURES_DIR. Only text
    // is parsed here, so the home folder need not exist.
    const auto got = userDirFromText(r.text, r.name, home);
    if (r.expect == nullptr) {
      EXPECT_FALSE(got) << r.text << " gave " << *got;
    } else {
      EXPECT_EQ(got.value_or("(none)"), fs::path(r.expect)) << r.text;
    }
  }
}

TEST(UserDirs, EachFolderFromTheFileElseItsUsualPlaceNeverTheCurrentFolder) {
  const fs::path dir = testing::freshTestDir("yule_userdirs");
  const std::string home = (dir / "home").string();
  const passwd* entry = getpwuid(getuid());
  // An account may have no password entry. The path then stays empty, and the rows without a
  // usable HOME expect an empty path too.
  const fs::path passwdHome = entry != nullptr ? fs::path(entry->pw_dir) : fs::path();
  fs::create_directories(dir / "home/.config");
  fs::create_directories(dir / "config");
  // The two files name different folders, PICTURES here and VIDEOS in the other, so each result
  // shows which file was read.
  std::ofstream(dir / "home/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::ofstream(dir / "config/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"/srv/films\"\n";
  // With XDG_CONFIG_HOME set to the other folder, PICTURES gives the usual home/Pictures and not
  // Bilder: the two files are not merged. A relative XDG_CONFIG_HOME is ignored, so "config" leads
  // back to home/.config and its Bilder.
  const struct {
    std::map<std::string, std::string> env;
    const char* name;
    fs::path expect;
  } rows[] = {
      {{{"HOME", home}}, "PICTURES", home + "/Bilder"},
      {{{"HOME", home}}, "VIDEOS", home + "/Videos"},
      {{{"HOME", home}}, "DOCUMENTS", home + "/Documents"},
      {{{"HOME", home}}, "DOWNLOAD", home + "/Downloads"},
      {{{"HOME", home}, {"XDG_CONFIG_HOME", (dir / "config").string()}}, "VIDEOS", "/srv/films"},
      {{{"HOME", home}, {"XDG_CONFIG_HOME", (dir / "config").string()}},
       "PICTURES",
       home + "/Pictures"},
      {{{"HOME", home}, {"XDG_CONFIG_HOME", "config"}}, "PICTURES", home + "/Bilder"},
      // No usable HOME: the password database's home, never ".".
      {{}, "PICTURES", passwdHome.empty() ? fs::path() : passwdHome / "Pictures"},
      {{{"HOME", ""}}, "VIDEOS", passwdHome.empty() ? fs::path() : passwdHome / "Videos"},
      {{{"HOME", "."}}, "VIDEOS", passwdHome.empty() ? fs::path() : passwdHome / "Videos"},
  };
  for (const auto& r : rows) {
    const UserDir got = userDir(r.name, envOf(r.env));
    EXPECT_EQ(got.path, r.expect) << r.name;
    // Falling back to the usual place because the file doesn't name a folder is not reported as a
    // problem.
    EXPECT_EQ(got.problem, "");
  }
  EXPECT_EQ(homeDir(envOf({})), passwdHome);
  EXPECT_EQ(configHome(envOf({{"HOME", home}})), fs::path(home) / ".config");

  // A file that is not one is told and passed over: the usual place.
  fs::remove(dir / "config/user-dirs.dirs");
  // /dev/zero never reaches an end, so code that followed the link and read the whole file would
  // not return. The link can be made only once the regular file of that name is gone.
  fs::create_symlink("/dev/zero", dir / "config/user-dirs.dirs");
  const UserDir zero =
      userDir("VIDEOS", envOf({{"HOME", home}, {"XDG_CONFIG_HOME", (dir / "config").string()}}));
  EXPECT_EQ(zero.path, fs::path(home) / "Videos");
  EXPECT_NE(zero.problem.find("is a device"), std::string::npos) << zero.problem;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace yule
