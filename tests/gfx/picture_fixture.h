#pragma once
// Small picture files built in the tests: sprites with distinct bytes, packed into the file
// format (a directory of word positions, then the records).
#include <cstdint>
#include <vector>

#include "gfx/picture.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule::testing {

struct TestSprite {
  int bytesWide = 0;
  int rows = 0;
  std::vector<std::uint8_t> pixels;  // rows x bytesWide, top row first
};

// A sprite whose byte at (row r, byte c) is `base + 16 * r + c` (never 0 for base >= 1 and
// small sizes), so every copied byte tells where it came from.
inline TestSprite patternSprite(int bytesWide, int rows, int base = 1) {
  TestSprite s{bytesWide, rows, {}};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < bytesWide; ++c)
      s.pixels.push_back(static_cast<std::uint8_t>(base + 16 * r + c));
  }
  return s;
}

inline std::uint8_t spriteByte(const TestSprite& s, int row, int col) {
  return s.pixels[static_cast<std::size_t>(row) * s.bytesWide + col];
}

// The file's bytes: the directory (one word per sprite), then each record at an even offset.
inline std::vector<std::uint8_t> pictureFile(const std::vector<TestSprite>& sprites) {
  std::vector<std::uint8_t> out(2 * sprites.size(), 0);
  auto putWord = [&out](std::size_t at, int v) {
    if (out.size() < at + 2) out.resize(at + 2, 0);
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    if (out.size() % 2) out.push_back(0);
    const std::size_t start = out.size();
    putWord(2 * i, static_cast<int>(start / 2));
    putWord(start, 8 * sprites[i].bytesWide);
    putWord(start + 2, sprites[i].rows);
    out.insert(out.end(), sprites[i].pixels.begin(), sprites[i].pixels.end());
  }
  return out;
}

// Loads `sprites` into the sprite table from index 1, as a scene's load would.
inline void loadSprites(const std::vector<TestSprite>& sprites) {
  const std::vector<std::uint8_t> bytes = pictureFile(sprites);
  std::int16_t status = 0;
  loadPictureBytes(bytes.data(), bytes.size(), status, 1, status);
}

// The sprite table place of sprite i's record.
inline std::int32_t recordOf(int sprite) {
  return std::int32_t{spriteTable()[sprite]} + 1;
}

inline std::uint8_t screenByte(int row, int col) {
  return pc().screen()[rowOffset(row) + col];
}

}  // namespace yule::testing
