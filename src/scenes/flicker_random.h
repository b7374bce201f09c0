#pragma once
// The number generator of the flicker in the scene of picture 3: the project's own, seeded from
// a fixed start value in the globals, so that every run shows the same flicker.
namespace yule {

// The next number, uniform in [0, 1) in steps of 2^-24; advances flickerSeed.
float nextFlickerRandom();

}  // namespace yule
