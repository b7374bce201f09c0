#include "flow/globals.h"

#include "platform/machine.h"
#include "platform/music.h"

namespace yule {

Globals g;

void resetProgram(const MachineConfig& config) {
  g = Globals{};
  pc().reset(config);
  resetMusic();
}

}  // namespace yule
