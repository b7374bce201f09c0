#pragma once
// Placing a picture's pieces at their places, cut to the picture area (byte columns 3 to 76).
#include <cstddef>
#include <cstdint>

namespace yule {

// One entry of a scene's position table: x in pixels and a row.
struct Position {
  std::int16_t x;
  std::int16_t row;
};

// Reads `count` pairs into spriteCol(1..) (x / 4) and spriteRow(1..).
void readPositionTable(const Position* table, std::size_t count);

// Draws sprite spriteNo at its place with the one-shot put parameters; sets them back to 0.
void placeSprite();

// Sets the put parameters skipBytes, skipRows, drawBytes and drawRows to 0, their resting value.
void clearPutParameters();

}  // namespace yule
