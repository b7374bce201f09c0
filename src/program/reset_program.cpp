// A fresh program lives at the top, beside the main loop: it resets every subsystem below.
#include "flow/globals.h"
#include "gfx/engine_state.h"
#include "platform/machine.h"
#include "platform/music.h"

namespace yule {

void resetProgram(const MachineConfig& config) {
  g = Globals{};
  resetGraphics();
  pc().reset(config);
  resetMusic();
}

}  // namespace yule
