#pragma once
// The project's own set of seven picture files for tests: not the greeting's art, but sprites
// that each carry a pattern of their own in all four colours, a frame and their number, at sizes
// that keep every draw of the scripts inside the screen and the sprite table. A wrong offset,
// clip or order shows in the pixels.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace yule::testpics {

struct SpriteSize {
  int bytes;  // bytes per row (4 pixels each)
  int rows;
};

// The sprites of test picture `picture` (1 to 7), sprite 1 first.
const std::vector<SpriteSize>& sprites(int picture);

// Colour (0 to 3) of pixel (x, y) of sprite `sprite` of a test picture, `size` large.
int pixel(int sprite, SpriteSize size, int x, int y);

// The bytes of picture file `picture` (1 to 7).
std::vector<std::uint8_t> pictureFile(int picture);

// Writes ZEVA1.QPC to ZEVA7.QPC into `dir` (made if missing). False with `error` on failure.
bool writePictures(const std::filesystem::path& dir, std::string& error);

}  // namespace yule::testpics
