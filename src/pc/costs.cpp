/*
 * Scales the default costs for a faster or slower machine: at speed 2, probePass's 1053 ticks
 * become 526.5, rounded to 527.
 */
#include "pc/costs.h"

#include <cmath>

namespace yule {

Costs scaledCosts(double speed) {
  Costs c;
  const auto scale = [speed](VTime ticks) {
    const long long scaled = std::llround(static_cast<double>(ticks) / speed);
    return scaled < 1 ? VTime{1} : static_cast<VTime>(scaled);
  };
#define YULE_COST_SCALE(name, ticks) c.name = scale(c.name);
  YULE_COST_TABLE(YULE_COST_SCALE)
#undef YULE_COST_SCALE
  return c;
}

}  // namespace yule
