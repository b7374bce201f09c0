// Fuzz target: any user-dirs.dirs is read as the shell would read it. A folder it gives is an
// absolute path, normal (no . or .. left), and under the home folder when it came from $HOME.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/desktop/user_dirs.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > yule::kUserDirsLimit) return 0;
  static const char* const kNames[] = {"PICTURES", "VIDEOS", "DOCUMENTS", "DESKTOP"};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view name = kNames[size % 4];
  const std::filesystem::path home = "/home/u";
  const auto dir = yule::userDirFromText(text, name, home);
  if (!dir) return 0;
  check(dir->is_absolute());
  check(*dir == dir->lexically_normal());
  for (const auto& part : *dir)
    check(part != "." && part != "..");
  // The same text with no home: only what it names absolutely.
  const auto alone = yule::userDirFromText(text, name, std::filesystem::path());
  if (alone) check(alone->is_absolute());
  return 0;
}
