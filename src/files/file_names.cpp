/*
 * Takes a path's extension and lowers its ASCII letters by range, whatever the locale.
 */
#include "files/file_names.h"

namespace yule {

std::string extensionOf(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

}  // namespace yule
