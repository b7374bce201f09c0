#pragma once
// Sheets for reviewing the art: every picture's sprites, each with its number and role. The
// show itself on the pictures is the program's contact sheet (the art_preview target).
#include <filesystem>
#include <vector>

#include "picture.h"

namespace yule::art {

// Writes sprites_N.png, the sprites of picture N, into `dir`.
void writeSpriteSheets(const std::vector<Picture>& pics, const std::filesystem::path& dir);

}  // namespace yule::art
