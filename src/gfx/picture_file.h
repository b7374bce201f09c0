#pragma once
// The picture file as a whole, for the tools that make and inspect picture files: sprites of
// colour numbers packed into records behind a directory, and back. The program itself never
// parses a picture; it loads the bytes into the sprite table and draws from them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yule {

// A sprite as colour numbers 0..3, one a pixel, rows top to bottom. Its width is a multiple of
// 4 pixels (whole bytes of the screen's format).
struct SpriteImage {
  int width = 0;  // pixels
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// One sprite as the directory and its record describe it.
struct SpriteEntry {
  int number = 0;          // from 1
  int widthBits = 0;       // the record's first word: the width in pixels times 2
  int height = 0;          // rows
  std::size_t recordWord;  // the word position of the record in the file
};

// Packs the sprites into a picture file: the directory (one word a sprite), then the records
// one after the other, each at the next even offset, so the file is a whole number of words. Fails
// with `error` (naming the sprite and the problem) for a width that is not a multiple of 4, a
// colour above 3, a size beyond the format's 16-bit fields, or a picture larger than the sprite
// table takes.
bool packPicture(const std::vector<SpriteImage>& sprites, std::vector<std::uint8_t>& file,
                 std::string& error);

// Reads the directory of a picture file. The number of sprites is not stored: the directory is
// taken to end where the first record begins (the lowest position among its entries so far).
// Fails with `error` for a file too short or too long, or an entry or record that is outside
// the file or malformed.
bool readPictureDirectory(const std::vector<std::uint8_t>& file, std::vector<SpriteEntry>& entries,
                          std::string& error);

// The sprite that `entry` describes, as colour numbers.
SpriteImage unpackSprite(const std::vector<std::uint8_t>& file, const SpriteEntry& entry);

}  // namespace yule
