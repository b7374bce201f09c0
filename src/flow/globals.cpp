#include "flow/globals.h"

#include "gfx/engine_state.h"
#include "platform/machine.h"
#include "platform/music.h"

namespace yule {

Globals g;

void resetProgram(const MachineConfig& config) {
  g = Globals{};
  resetGraphics();
  pc().reset(config);
  resetMusic();
}

}  // namespace yule
