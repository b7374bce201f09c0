#pragma once
// The graphics engine's own state, which lives for the whole run: the sprite table and the
// snowfall. A fresh program starts it over.
#include "gfx/picture.h"
#include "gfx/snow.h"

namespace yule {

struct GraphicsState {
  SpriteTable spriteTable{};
  SnowState snow;
};

GraphicsState& graphics();

// Everything back to power-on: the table all zeros, the snowfall at its start values.
void resetGraphics();

}  // namespace yule
