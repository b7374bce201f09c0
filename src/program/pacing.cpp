#include "program/pacing.h"

#include "pc/machine.h"
#include "program/globals.h"
#include "program/numbers.h"

namespace yule {

std::int16_t paceLoopCount(std::int16_t pauseCount, float speedFactor) {
  const std::int16_t base = toInt16(static_cast<float>(wrap16(pauseCount - 300)) / 10.0f);
  // A product beyond 16 bits (a machine far faster than any the program was written for) is
  // held at the end of the range.
  return toInt16(static_cast<float>(base) * speedFactor);
}

void paceDelay() {
  g.loopCount = paceLoopCount(g.pauseCount, g.speedFactor);
  Machine& m = pc();
  const VTime passCost = m.cost().pacePass;
  // Ten rounds of loopCount passes, each pass its cost.
  if (g.loopCount > 0) m.chargeRepeated(passCost, 10 * static_cast<std::int64_t>(g.loopCount));
}

}  // namespace yule
