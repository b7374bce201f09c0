#include "gfx/snow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/machine.h"
#include "program/globals.h"

namespace yule {
namespace {

class SnowTest : public ::testing::Test {
 protected:
  void SetUp() override { resetProgram(MachineConfig{}); }

  // One flake, off the screen, at (x, y) with `speed`, and the whole screen as the window.
  static SnowState& oneFlake(int x, int y, int speed) {
    SnowState& s = snowState();
    s.count = 1;
    s.x[0] = static_cast<std::uint16_t>(x);
    s.y[0] = static_cast<std::uint8_t>(y);
    s.speed[0] = static_cast<std::uint8_t>(speed);
    s.saved[0] = kNothingSaved;
    window(0, 0, 319, 199);
    return s;
  }
  static void window(int x1, int y1, int x2, int y2) {
    const auto a = static_cast<std::int16_t>(x1), b = static_cast<std::int16_t>(y1);
    const auto c = static_cast<std::int16_t>(x2), d = static_cast<std::int16_t>(y2);
    SNOWWIN(a, b, c, d);
  }
  static void frames(int n) {
    const auto f = static_cast<std::int16_t>(n);
    SNOWFALL(f);
  }
};

TEST_F(SnowTest, GeneratorGivesTheKnownFirstFlakesAndSeed) {
  std::int16_t n = 1;
  SNOWINIT(n);
  EXPECT_EQ(snowState().seed, 53934);
  SetUp();
  n = 3;
  SNOWINIT(n);
  const SnowState& s = snowState();
  const int expected[3][3] = {{4, 256, 54}, {4, 234, 35}, {4, 295, 225}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.speed[i], expected[i][0]) << i;
    EXPECT_EQ(s.x[i], expected[i][1]) << i;
    EXPECT_EQ(s.y[i], expected[i][2]) << i;
    EXPECT_EQ(s.saved[i], kNothingSaved) << i;
  }
  SetUp();
  startSnowfall();
  EXPECT_EQ(snowState().seed, 52138);
  EXPECT_EQ(snowState().count, 400);
  EXPECT_EQ(snowState().x1, 12);
  EXPECT_EQ(snowState().y2, 186);
  EXPECT_EQ(g.snowRight, 306);
  for (std::uint8_t b : pc().screen())
    ASSERT_EQ(b, 0);  // nothing drawn yet
  // The seed runs on through every initialisation.
  SNOWINIT(n);
  EXPECT_NE(snowState().seed, 52138);
}

TEST_F(SnowTest, FlakeDrawsRestoresAndMoves) {
  pc().setPixel(101, 53, 2);
  oneFlake(101, 50, 3);
  frames(1);
  EXPECT_EQ(pc().pixel(101, 53), 3);
  EXPECT_EQ(snowState().saved[0], 128);
  frames(1);
  EXPECT_EQ(pc().pixel(101, 53), 2);
  EXPECT_EQ(pc().pixel(101, 56), 3);
  EXPECT_EQ(snowState().y[0], 56);
}

TEST_F(SnowTest, RespawnsPastTheLastRowWithoutDrawing) {
  const SnowState& s = oneFlake(100, 197, 3);
  window(0, 20, 319, 199);
  const std::uint16_t seed = s.seed;
  frames(1);
  EXPECT_EQ(s.y[0], 20);
  EXPECT_EQ(s.saved[0], kNothingSaved);
  EXPECT_NE(s.seed, seed);
  for (std::uint8_t b : pc().screen())
    ASSERT_EQ(b, 0);
  const int x = s.x[0], speed = s.speed[0];
  frames(1);
  EXPECT_EQ(s.y[0], 20 + speed);
  EXPECT_EQ(pc().pixel(x, 20 + speed), 3);
  // A starting row whose step passes 199 (here 250 + 6, which is not wrapped) respawns too.
  oneFlake(100, 250, 6);
  frames(1);
  EXPECT_EQ(snowState().y[0], 0);
}

// The colour test of the erase step, with a piece drawn between two frames.
TEST_F(SnowTest, ColourThreeUnderAndOverFlakes) {
  struct Case {
    const char* what;
    int before;     // the pixel's colour when the flake lands
    int drawnOver;  // what a piece draws there after the flake landed (-1: nothing)
    int after;      // the pixel once the flake has moved on
  };
  const Case cases[] = {
      {"background restored", 1, -1, 1},
      {"landing on colour 3 saves nothing and is never erased", 3, -1, 3},
      {"a piece of another colour over the flake stays", 0, 2, 2},
      {"a piece's own colour 3 under the flake gets the saved colour", 1, 3, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    pc().setPixel(40, 13, c.before);
    oneFlake(40, 10, 3);
    frames(1);
    EXPECT_EQ(pc().pixel(40, 13), 3);
    EXPECT_EQ(snowState().saved[0], c.before == 3 ? kNothingSaved : c.before << 6);
    if (c.drawnOver >= 0) pc().setPixel(40, 13, c.drawnOver);
    frames(1);
    EXPECT_EQ(pc().pixel(40, 13), c.after);
  }
}

TEST_F(SnowTest, TwoFlakesOnOnePixelRestoreItOnce) {
  SnowState& s = oneFlake(60, 30, 4);
  s.count = 2;
  s.x[1] = 60;
  s.y[1] = 31;
  s.speed[1] = 3;
  s.saved[1] = kNothingSaved;
  pc().setPixel(60, 34, 1);
  frames(1);
  EXPECT_EQ(s.saved[0], 64);
  EXPECT_EQ(s.saved[1], kNothingSaved);
  frames(1);
  EXPECT_EQ(pc().pixel(60, 34), 1);
}

TEST_F(SnowTest, WindowRulesAndClearingAway) {
  startSnowfall();
  frames(30);
  int lit = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (pc().pixel(x, y) != 3) continue;
      ++lit;
      EXPECT_TRUE(x >= 12 && x <= 306 && y >= 12 && y <= 186) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 100);
  // A new window erases nothing by itself.
  const ScreenBuffer before = pc().screen();
  window(1000, 12, 306, 186);
  EXPECT_EQ(pc().screen(), before);
  // x1 = 1000: the next frame takes every flake away and draws none, and they go on moving.
  const std::uint8_t y0 = snowState().y[0];
  frames(1);
  for (std::uint8_t b : pc().screen())
    ASSERT_EQ(b, 0);
  EXPECT_NE(snowState().y[0], y0);
  frames(15);
  for (std::uint8_t b : pc().screen())
    ASSERT_EQ(b, 0);
}

TEST_F(SnowTest, InitForgetsFlakesOnTheScreen) {
  oneFlake(70, 70, 3);
  frames(1);
  std::int16_t n = 1;
  SNOWINIT(n);
  frames(1);
  EXPECT_EQ(pc().pixel(70, 73), 3);
}

TEST_F(SnowTest, FlakeCountsAndFramesOutsideTheirRangeAreHeld) {
  for (int n : {-5, 0, 401, 32767}) {
    const auto v = static_cast<std::int16_t>(n);
    SNOWINIT(v);
    EXPECT_LE(snowState().count, kMaxFlakes);
  }
  window(-32768, -32768, 32767, 32767);  // even a window beyond the screen stays in the buffer
  frames(300);
  frames(0);
  frames(-1);
}

}  // namespace
}  // namespace yule
