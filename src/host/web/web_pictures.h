#pragma once
// The program's picture files, embedded in the page by the build (pack_page.py writes their
// source): the page has no file system, and the machine takes them from memory.
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace yule {

std::vector<PictureFile> webPictures();

}  // namespace yule
