/*
 * Builds the ordered lists of places where pictures, icons and modules may be, starting from the
 * running program's own folder. The public functions share places(), which tests the folders near
 * the program and adds the configured one last, untested.
 */
#include "host/desktop/install_paths.h"

#include <system_error>

namespace yule {

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// `inBuild` and `fromProgram` (relative to the program's folder) where they are folders, then
// `configured`, each once.
std::vector<fs::path> places(const fs::path& inBuild, const fs::path& fromProgram,
                             const fs::path& configured) {
  std::vector<fs::path> found;
  const fs::path dir = programDir();
  if (!dir.empty()) {
    // Normalizing removes the ".." steps, so /usr/bin with ../share/x becomes /usr/share/x and can
    // compare equal to the configured path.
    for (const fs::path& place : {dir / inBuild, (dir / fromProgram).lexically_normal()}) {
      if (isFolder(place)) found.push_back(place);
    }
  }
  found.push_back(configured);
  // The earlier of two equal paths stays, which keeps the search order. Stepping i back after an
  // erase makes the outer loop look at the entry that moved into the gap.
  for (std::size_t i = 1; i < found.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (found[j] == found[i]) found.erase(found.begin() + static_cast<std::ptrdiff_t>(i--));
    }
  }
  return found;
}

}  // namespace

fs::path programDir() {
  std::error_code ec;
  // Resolves the link to the real file, so a program started through a symbolic link still finds
  // the parts beside its real location.
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

std::vector<fs::path> picturePlaces() {
  return places("pictures", YULE_DATADIR_FROM_BINDIR, YULE_DATADIR);
}

std::vector<fs::path> iconFiles() {
  const fs::path icon = "64x64/apps/yulecard.png";
  std::vector<fs::path> files;
  for (const fs::path& dir :
       places("icons", fs::path(YULE_DATADIR_FROM_BINDIR).parent_path() / "icons/hicolor",
              fs::path(YULE_DATADIR).parent_path() / "icons/hicolor"))
    files.push_back(dir / icon);
  return files;
}

std::vector<fs::path> moduleDirs() {
  return places("modules", YULE_MODULEDIR_FROM_BINDIR, YULE_MODULEDIR);
}

}  // namespace yule
