#pragma once
// The two steps the menu and the card maker are made of most: place sprite n, pause n.
#include <cstdint>

#include "anim/placement.h"
#include "flow/globals.h"
#include "flow/pacing.h"

namespace yule::card {

// Sets spriteNo to `sprite` and places it.
inline void place(int sprite) {
  g.spriteNo = static_cast<std::int16_t>(sprite);
  placeSprite();
}

// Sets pauseCount to `count` and runs the pacing delay.
inline void pause(int count) {
  g.pauseCount = static_cast<std::int16_t>(count);
  paceDelay();
}

// Places `sprite` one row at a time, from snowTop down to snowBottom, with a pause of 250 after
// each row.
inline void placeRowByRow(int sprite) {
  const std::int16_t top = g.snowTop;
  const std::int16_t last = g.snowBottom;
  for (std::int16_t r = top; r <= last; ++r) {
    g.skipRows = static_cast<std::int16_t>(r - top);
    g.drawRows = 1;
    g.spriteRow[sprite] = r;
    place(sprite);
    pause(250);
  }
}

}  // namespace yule::card
