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

}  // namespace yule::card
