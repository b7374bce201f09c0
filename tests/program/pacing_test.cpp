/*
 * Checks how a pause setting and the machine's speed factor become a loop count, then that the
 * delay spends the matching virtual time. The count is tested as a pure function; the delay reads
 * its inputs from the program globals, so each run resets the program first and sets them
 * afterwards.
 */
#include "program/pacing.h"

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "program/globals.h"

namespace yule {
namespace {

TEST(PaceDelay, LoopCountTable) {
  struct Row {
    std::int16_t pauseCount;
    std::int16_t atOne, atTwo;
  };
  // Rounding comes before the speed factor: 304 gives 0.4, rounded to 0, and stays 0 when doubled,
  // while 305 gives 0.5, rounded to 1, then 2.
  const Row rows[] = {{250, -5, -10},   {304, 0, 0},       {305, 1, 2},        {3000, 270, 540},
                      {5000, 470, 940}, {8000, 770, 1540}, {32000, 3170, 6340}};
  for (const Row& r : rows) {
    EXPECT_EQ(paceLoopCount(r.pauseCount, 1.0f), r.atOne) << r.pauseCount;
    EXPECT_EQ(paceLoopCount(r.pauseCount, 2.0f), r.atTwo) << r.pauseCount;
  }
  // Halves round away from zero: (315 - 300) / 10 = 1.5 gives 2; (295 - 300) / 10 gives -1.
  EXPECT_EQ(paceLoopCount(315, 1.0f), 2);
  EXPECT_EQ(paceLoopCount(285, 1.0f), -2);
  // A product beyond 16 bits is held at the end of the range.
  EXPECT_EQ(paceLoopCount(32000, 20.0f), 32767);
}

TEST(PaceDelay, RunsTenTimesLoopCountPassesOfVirtualTime) {
  struct Row {
    std::int16_t pauseCount;
    float speedFactor;
    VTime passes;
  };
  // Counts of zero or below run no pass: 250 gives -5 and costs no time.
  const Row rows[] = {{250, 1.0f, 0},     {304, 1.0f, 0},     {305, 1.0f, 10},
                      {5000, 1.0f, 4700}, {5000, 2.0f, 9400}, {32000, 1.0f, 31700}};
  for (const Row& r : rows) {
    resetProgram(MachineConfig{});
    g.pauseCount = r.pauseCount;
    g.speedFactor = r.speedFactor;
    const VTime before = pc().now();
    paceDelay();
    EXPECT_EQ(pc().now() - before, r.passes * pc().cost().pacePass) << r.pauseCount;
    EXPECT_EQ(g.pauseCount, r.pauseCount);
  }
}

TEST(PaceDelay, SameWallPauseOnFastAndSlowMachines) {
  // speedFactor compensates for the machine's speed: a pause lasts about as long everywhere.
  VTime durations[2];
  const double speeds[2] = {1.0, 2.0};
  for (int i = 0; i < 2; ++i) {
    MachineConfig config;
    config.speed = speeds[i];
    resetProgram(config);
    g.pauseCount = 8000;
    g.speedFactor = static_cast<float>(speeds[i]);
    paceDelay();
    // No start time is subtracted, so this relies on the reset restarting the clock.
    durations[i] = pc().now();
  }
  EXPECT_NEAR(static_cast<double>(durations[1]) / durations[0], 1.0, 0.01);
}

}  // namespace
}  // namespace yule
