#pragma once
// The pictures the benchmarks run the show on: YULE_PICTURES if set, else the test pictures,
// written once to a temporary folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pictures/test_pictures.h"

namespace yule::bench {

inline std::filesystem::path picturesDir() {
  if (const char* dir = std::getenv("YULE_PICTURES")) return dir;
  static const std::filesystem::path dir = [] {
    const std::filesystem::path d =
        std::filesystem::temp_directory_path() / "yulecard-bench-pictures";
    std::string error;
    if (!testpics::writePictures(d, error)) std::fprintf(stderr, "%s\n", error.c_str());
    return d;
  }();
  return dir;
}

}  // namespace yule::bench
