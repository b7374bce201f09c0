#pragma once
// Storyboards for reviewing the art without the program: the drawing steps of the show (the
// placements, fills and reveals at their end state; no snow, no timing), with a shot of the
// screen at the moments worth looking at, and a sheet of every picture's sprites.
#include <filesystem>
#include <string>
#include <vector>

#include "picture.h"

namespace yule::art {

// Writes storyboard.png (the shots of the whole show), sprites_N.png (each picture's sprites)
// and the same in the PCjr palette (…_pcjr.png) into `dir`.
void writePreviews(const std::vector<Picture>& pics, const std::filesystem::path& dir);

}  // namespace yule::art
