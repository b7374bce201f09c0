#pragma once
#include <cstdint>

namespace yule {

// The one way the program waits: 10 x loopCount empty passes, loopCount being
// (pauseCount - 300) / 10 scaled by speedFactor. Reads pauseCount and speedFactor.
void paceDelay();

// The loopCount that paceDelay works out for a pause count and speed.
std::int16_t paceLoopCount(std::int16_t pauseCount, float speedFactor);

}  // namespace yule
