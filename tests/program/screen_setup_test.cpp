/*
 * Checks the speed probe in two layers: the arithmetic that turns two clock readings into elapsed
 * hundredths, a speed factor and a palette choice, and the whole screen setup run on virtual
 * machines of different speeds. The setup leaves its results in the program globals and the
 * machine's palette and screen, so each case begins with a program reset.
 */
#include "program/screen_setup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pc/machine.h"
#include "program/globals.h"

namespace yule {
namespace {

TEST(SpeedProbe, ElapsedTableGivesSpeedAndPalette) {
  struct Row {
    std::int16_t elapsed;
    bool slowPalette;
    float speedFactor;
  };
  // The expected factors follow (235 / elapsed) to the power 1.3: 200 gives 1.175^1.3 = 1.2332.
  // The rows 293 and 294 pin the palette switch, where the factor drops below 0.75.
  const Row rows[] = {
      {100, false, 3.0366f}, {200, false, 1.2332f}, {235, false, 1.0f},   {250, false, 0.9227f},
      {285, false, 0.7782f}, {293, false, 0.7507f}, {294, true, 0.7474f}, {300, true, 0.7280f},
  };
  for (const Row& r : rows) {
    // Readings within one minute: 10:15:00.00 and the elapsed hundredths later.
    const SpeedFigures f =
        speedFromReadings(15, 0, 0, 15, static_cast<std::int16_t>(r.elapsed / 100),
                          static_cast<std::int16_t>(r.elapsed % 100));
    EXPECT_EQ(f.elapsed, r.elapsed);
    EXPECT_EQ(f.slowPalette, r.slowPalette) << "elapsed " << r.elapsed;
    EXPECT_NEAR(f.speedFactor, r.speedFactor, 0.0001f) << "elapsed " << r.elapsed;
  }
}

TEST(SpeedProbe, ReadingsAcrossAMinute) {
  // 10:00:59.95 and 10:01:02.31.
  const SpeedFigures f = speedFromReadings(0, 59, 95, 1, 2, 31);
  // A changed minute counts as 60 seconds more: 62.31 - 59.95 = 2.36 s, or 236 hundredths.
  EXPECT_EQ(f.elapsed, 236);
  EXPECT_NEAR(f.speedFactor, 0.9945f, 0.0001f);
  // 10:15:20.00 and 10:15:22.35.
  const SpeedFigures exact = speedFromReadings(15, 20, 0, 15, 22, 35);
  EXPECT_EQ(exact.elapsed, 235);
  EXPECT_EQ(exact.speedFactor, 1.0f);
  // An hour's turn: 59 -> 0 differs, so it still measures correctly.
  EXPECT_EQ(speedFromReadings(59, 59, 0, 0, 1, 35).elapsed, 235);
}

TEST(SpeedProbe, ZeroOrNegativeElapsedGivesAPositiveFigure) {
  // The pairs give 0 and 900 - 1050 = -150 hundredths, for which the plain power formula has no
  // finite value.
  for (const SpeedFigures f :
       {speedFromReadings(5, 10, 50, 5, 10, 50), speedFromReadings(5, 10, 50, 5, 9, 0)}) {
    EXPECT_LE(f.elapsed, 0);
    EXPECT_GT(f.speedFactor, 0.0f);
    EXPECT_TRUE(std::isfinite(f.speedFactor));
    EXPECT_FALSE(f.slowPalette);
  }
}

struct MachineCase {
  double speed;
  std::int16_t elapsed;
  bool pcjrPalette;
};

TEST(SetUpScreen, ProbesTheVirtualMachine) {
  // Elapsed time shrinks as speed grows: 235 / 0.75 is about 313, past the palette switch, and 235
  // / 3 about 78.
  const MachineCase cases[] = {{1.0, 235, false}, {0.75, 313, true}, {3.0, 78, false}};
  for (const MachineCase& c : cases) {
    MachineConfig config;
    config.speed = c.speed;
    resetProgram(config);
    // Something on the screen before, to see the clear.
    pc().screen().fill(0xFF);
    setUpScreen();
    EXPECT_EQ(g.elapsed, c.elapsed) << "speed " << c.speed;
    const Palette p = pc().palette();
    if (c.pcjrPalette) {
      EXPECT_EQ(p, (Palette{0x000000, 0x00AA00, 0xAA0000, 0xAAAAAA}));
    } else {
      EXPECT_EQ(p, (Palette{0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF}));
    }
    for (std::uint8_t b : pc().screen())
      ASSERT_EQ(b, 0);
    EXPECT_EQ(g.snowStep, 1);
    EXPECT_EQ(g.loadStatus, 0);
    EXPECT_EQ(g.edgeTopRows, 6);
    EXPECT_EQ(g.edgeSideBytes, 3);
    EXPECT_EQ(g.waitTune, "MFP8");
  }
  // The loop ends on a machine of speed 3, so a default one is needed for a factor of exactly 1.
  resetProgram(MachineConfig{});
  setUpScreen();
  EXPECT_EQ(g.speedFactor, 1.0f);
  // The probe really ran: 32,000 passes of virtual time, about 2.35 s.
  EXPECT_GE(pc().now(), 32000 * pc().cost().probePass);
}

}  // namespace
}  // namespace yule
