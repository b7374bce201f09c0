/*
 * Keeps one GraphicsState, built on first use; a reset assigns over it, so references stay valid.
 */
#include "gfx/engine_state.h"

namespace yule {

GraphicsState& graphics() {
  static GraphicsState state;
  return state;
}

void resetGraphics() {
  graphics() = GraphicsState{};
}

}  // namespace yule
