#include "program/screen_setup.h"

#include <cmath>

#include "pc/machine.h"
#include "program/globals.h"
#include "program/numbers.h"

namespace yule {

void TIMEPROBE(std::int16_t& startMinute, std::int16_t& startSecond, std::int16_t& startHundredths,
               std::int16_t& endMinute, std::int16_t& endSecond, std::int16_t& endHundredths) {
  Machine& m = pc();
  const TimeOfDay start = m.timeOfDay();
  startMinute = static_cast<std::int16_t>(start.minute);
  startSecond = static_cast<std::int16_t>(start.second);
  startHundredths = static_cast<std::int16_t>(start.hundredths);

  // The measuring rod: every pass really runs and costs its time.
  const VTime passCost = m.cost().probePass;
  for (int pass = 0; pass < 32000; ++pass) {
    volatile std::int16_t n = 9;
    do {
      n = static_cast<std::int16_t>(n - 1);
    } while (n != 0);
    m.charge(passCost);
  }

  const TimeOfDay end = m.timeOfDay();
  endMinute = static_cast<std::int16_t>(end.minute);
  endSecond = static_cast<std::int16_t>(end.second);
  endHundredths = static_cast<std::int16_t>(end.hundredths);
}

SpeedFigures speedFromReadings(std::int16_t startMinute, std::int16_t startSecond,
                               std::int16_t startHundredths, std::int16_t endMinute,
                               std::int16_t endSecond, std::int16_t endHundredths) {
  if (startMinute != endMinute) endSecond = wrap16(endSecond + 60);
  SpeedFigures f{};
  f.elapsed = wrap16((endSecond - startSecond) * 100 - startHundredths + endHundredths);
  // A loop that finished within one clock step (or a clock set back during it) cannot be
  // divided by; it is taken as the fastest machine the clock can tell, one hundredth.
  const std::int16_t divisor = f.elapsed > 0 ? f.elapsed : std::int16_t{1};
  f.quotient = 235.0f / static_cast<float>(divisor);
  f.slowPalette = f.quotient < 0.8f;
  f.speedFactor = std::pow(f.quotient, 1.3f);
  return f;
}

void setUpScreen() {
  Machine& m = pc();
  TIMEPROBE(g.startMinute, g.startSecond, g.startHundredths, g.endMinute, g.endSecond,
            g.endHundredths);
  const SpeedFigures f = speedFromReadings(g.startMinute, g.startSecond, g.startHundredths,
                                           g.endMinute, g.endSecond, g.endHundredths);
  g.elapsed = f.elapsed;
  g.speedFactor = f.quotient;

  m.setGraphicsMode();

  if (f.slowPalette) {
    // The PCjr's video gate array: the read puts it in the address state, then register and
    // value pairs load colours 1 to 3 with green, red and light grey.
    (void)m.portIn(0x3DA);
    static const std::uint8_t kPcjrPalette[] = {0x11, 2, 0x12, 4, 0x13, 7, 1};
    for (std::uint8_t b : kPcjrPalette)
      m.portOut(0x3DA, b);
  }

  g.loadStatus = 0;
  g.snowStep = 1;
  g.edgeTopRows = 6;
  g.edgeSideBytes = 3;
  g.speedFactor = f.speedFactor;
  g.waitTune = "MFP8";
}

}  // namespace yule
