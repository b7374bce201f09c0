// yulecard_testpics DIR: writes the project's test pictures ZEVA1.QPC to ZEVA7.QPC into DIR.
#include <cstdio>
#include <string>

#include "pictures/test_pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: yulecard_testpics DIR\n", stderr);
    return 2;
  }
  std::string error;
  if (!yule::testpics::writePictures(argv[1], error)) {
    std::fprintf(stderr, "yulecard_testpics: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
