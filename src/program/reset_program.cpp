// A fresh program lives at the top, beside the main loop: it resets every subsystem below.
#include "gfx/engine_state.h"
#include "pc/machine.h"
#include "pc/music.h"
#include "program/globals.h"

namespace yule {

void resetProgram(const MachineConfig& config) {
  g = Globals{};
  resetGraphics();
  pc().reset(config);
  resetMusic();
}

}  // namespace yule
