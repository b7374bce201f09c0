#include "scenes/flicker_random.h"

#include "program/globals.h"

namespace yule {

float nextFlickerRandom() {
  // A 32-bit linear congruential step; its top 24 bits are the number.
  g.flickerSeed = g.flickerSeed * 1664525u + 1013904223u;
  return static_cast<float>(g.flickerSeed >> 8) / 16777216.0f;
}

}  // namespace yule
