#pragma once
#include <cstdint>

namespace yule {

// Reads the clock, runs the busy loop of 32,000 passes (288,000 decrements), reads it again.
void TIMEPROBE(std::int16_t& startMinute, std::int16_t& startSecond, std::int16_t& startHundredths,
               std::int16_t& endMinute, std::int16_t& endSecond, std::int16_t& endHundredths);

// Measures the machine's speed into speedFactor, sets the graphics mode (and the PCjr palette on
// slow machines), clears the screen and gives the shared globals their start values.
void setUpScreen();

// The speed figures of one probe, as setUpScreen works them out from the six readings.
struct SpeedFigures {
  std::int16_t elapsed;
  float quotient;     // 235 / elapsed, which decides the palette
  bool slowPalette;   // quotient below 0.8
  float speedFactor;  // quotient to the power 1.3
};
SpeedFigures speedFromReadings(std::int16_t startMinute, std::int16_t startSecond,
                               std::int16_t startHundredths, std::int16_t endMinute,
                               std::int16_t endSecond, std::int16_t endHundredths);

}  // namespace yule
