#include "gfx/engine_state.h"

namespace yule {

GraphicsState& graphics() {
  static GraphicsState state;
  return state;
}

void resetGraphics() {
  graphics() = GraphicsState{};
}

SpriteTable& spriteTable() {
  return graphics().spriteTable;
}

SnowState& snowState() {
  return graphics().snow;
}

}  // namespace yule
