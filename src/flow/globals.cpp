#include "flow/globals.h"

#include "platform/machine.h"

namespace yule {

Globals g;

void resetProgram(const MachineConfig& config) {
  g = Globals{};
  pc().reset(config);
}

}  // namespace yule
