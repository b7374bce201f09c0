#pragma once
// Looking up a sprite's record and place for the effects without ever reading outside the
// sprite table or the position arrays: a look-up outside them finds 0.
#include <cstdint>

#include "gfx/picture.h"
#include "program/globals.h"

namespace yule {

// The sprite table's word at `index`, or 0 outside the table.
inline std::int16_t tableWordAt(std::int32_t index) {
  return index >= 0 && index < kSpriteTableWords ? spriteTable()[index] : std::int16_t{0};
}

// The place of sprite `n`'s record: sprite table index table[n] + 1.
inline std::int32_t recordPlaceOf(std::int16_t n) {
  return std::int32_t{tableWordAt(n)} + 1;
}

// spriteCol(n) and spriteRow(n), or 0 for a sprite number outside the arrays.
inline std::int16_t spriteColOf(std::int16_t n) {
  return n >= 0 && n < static_cast<int>(g.spriteCol.size()) ? g.spriteCol[n] : std::int16_t{0};
}
inline std::int16_t spriteRowOf(std::int16_t n) {
  return n >= 0 && n < static_cast<int>(g.spriteRow.size()) ? g.spriteRow[n] : std::int16_t{0};
}

}  // namespace yule
