// The three effects: the growing box reveal, the closing frame and the band sweep.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "anim/effect_trace.h"
#include "anim/effects.h"
#include "anim/show_observer.h"
#include "gfx/picture.h"
#include "gfx/snow.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule {
namespace {

// A fixture sprite: its size, and its pixels from a pattern that differs from byte to byte, in
// colours 1 and 2 only (so a pixel of colour 3 on the screen is a flake).
struct FixtureSprite {
  int bytes;
  int rows;
  int seed;
};

int fixturePixel(const FixtureSprite& s, int x, int y) {
  const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                     static_cast<unsigned>(s.seed) * 83492791u;
  return 1 + static_cast<int>((h >> 7) & 1);
}

// Writes a picture of the sprites 1, 2, ... straight into the sprite table, laid out as a load
// lays out a picture file: the directory from index 1, each record after it.
void loadFixture(const std::vector<FixtureSprite>& sprites) {
  SpriteTable& t = spriteTable();
  t.fill(0);
  int word = static_cast<int>(sprites.size());  // file word position of the next record
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const FixtureSprite& s = sprites[i];
    t[i + 1] = static_cast<std::int16_t>(word);
    const int p = word + 1;  // table index of the record
    t[p] = static_cast<std::int16_t>(s.bytes * 8);
    t[p + 1] = static_cast<std::int16_t>(s.rows);
    for (int y = 0; y < s.rows; ++y) {
      for (int c = 0; c < s.bytes; ++c) {
        int b = 0;
        for (int q = 0; q < 4; ++q)
          b |= fixturePixel(s, 4 * c + q, y) << (6 - 2 * q);
        // The first byte of a word is its low byte.
        const int n = y * s.bytes + c;
        const int wordIndex = n / 2;
        auto& w = reinterpret_cast<std::uint16_t&>(t[p + 2 + wordIndex]);
        w = static_cast<std::uint16_t>(n % 2 == 0 ? (w & 0xFF00) | b : (w & 0x00FF) | (b << 8));
      }
    }
    word += 2 + (s.rows * s.bytes + 1) / 2;
  }
}

// A fresh program with the start-up's constants and the snowfall started.
void freshProgram() {
  resetProgram(MachineConfig{});
  g.snowStep = 1;
  g.edgeTopRows = 6;
  g.edgeSideBytes = 3;
  startSnowfall();
}

// Every call the effects make while `run` runs.
template <typename F>
std::vector<EffectEvent> watch(F run) {
  struct Keeper final : ShowObserver {
    std::vector<EffectEvent> events;
    void effectStep(const EffectEvent& e) override { events.push_back(e); }
  } keeper;
  setShowObserver(&keeper);
  run();
  setShowObserver(nullptr);
  return keeper.events;
}

std::vector<EffectEvent> only(const std::vector<EffectEvent>& events, EffectCall call) {
  std::vector<EffectEvent> out;
  for (const EffectEvent& e : events) {
    if (e.call == call) out.push_back(e);
  }
  return out;
}

using Put = std::array<int, 7>;  // column, row, record, left, top, count, rows

// The bytes and rows a put copies, by the put's own rules for 0 counts.
std::pair<int, int> putSize(const Put& p, const FixtureSprite& s) {
  const int n = (p[5] == 0 || p[5] == s.bytes) ? s.bytes - p[3] : p[5];
  const int m = p[6] == 0 ? s.rows - p[4] : p[6];
  return {n, m};
}

void fillScreen(int colour) {
  pc().fillRect(0, 0, 319, 199, colour);
}

// ---------------------------------------------------------------------------------------------
// The growing box reveal.

// The second scene's first reveal: a 74 x 176 sprite at column 3, row 12, opened from (56, 126)
// in 70 steps.
const FixtureSprite kBigSprite{74, 176, 5};

void setUpBigReveal(bool snow) {
  freshProgram();
  loadFixture({kBigSprite});
  g.spriteNo = 1;
  g.spriteCol[1] = 3;
  g.spriteRow[1] = 12;
  g.effectSteps = 70;
  g.revealCol = 56;
  g.revealRow = 126;
  g.revealSnow = snow ? kTrue : kFalse;
}

TEST(EffectsReveal, StepsStripsAndFirstStepOfTheExample) {
  setUpBigReveal(false);
  const auto events = watch(revealSprite);
  EXPECT_EQ(g.stepLeft, 53.0f / 70.0f);
  EXPECT_EQ(g.stepRight, 21.0f / 70.0f);
  EXPECT_EQ(g.stepUp, 114.0f / 70.0f);
  EXPECT_EQ(g.stepDown, 62.0f / 70.0f);
  EXPECT_EQ(g.stripLeftBytes, 2);
  EXPECT_EQ(g.stripRightBytes, 1);
  EXPECT_EQ(g.stripTopRows, 3);
  EXPECT_EQ(g.stripBottomRows, 2);

  const auto puts = only(events, EffectCall::put);
  ASSERT_EQ(puts.size(), 4u * 69 + 1);
  EXPECT_EQ(only(events, EffectCall::snowFrame).size(), 0u);
  const int rec = g.recordPlace;
  // Step 1: left, top, right, bottom strips around the start point.
  const Put firstStep[4] = {{56, 126, rec, 53, 114, 2, 2},
                            {55, 126, rec, 52, 114, 3, 3},
                            {57, 124, rec, 54, 112, 1, 4},
                            {55, 127, rec, 52, 115, 3, 2}};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(puts[i].args, firstStep[i]) << "strip " << i;
  // Without snow the finish puts the whole sprite.
  EXPECT_EQ(puts.back().args, (Put{3, 12, rec, 0, 0, 0, 0}));
  // The sprite's rectangle stays in the snow variables; the put parameters are back at rest.
  EXPECT_EQ((std::array<int, 4>{g.snowLeft, g.snowTop, g.snowRight, g.snowBottom}),
            (std::array<int, 4>{3, 12, 77, 188}));
  EXPECT_EQ((std::array<int, 4>{g.skipBytes, g.skipRows, g.drawBytes, g.drawRows}),
            (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(EffectsReveal, StripsCoverAllButTheEdgesThatTheSnowFinishPaints) {
  setUpBigReveal(true);
  fillScreen(0);
  const auto events = watch(revealSprite);
  const auto puts = only(events, EffectCall::put);
  ASSERT_EQ(puts.size(), 4u * 69 + 4);

  // Every strip lands at its own place in the sprite; together they paint everything but the
  // two leftmost byte columns and the three top rows, and five bytes of those: the last top
  // and bottom strips start at the left edge as the last left strip has moved it (byte 1,
  // rows 3 to 5 and 175), the last right strip at the top edge as the last top strip has moved
  // it (byte 73, row 2). The finish covers all of that again.
  std::vector<std::vector<bool>> painted(176, std::vector<bool>(74, false));
  for (std::size_t i = 0; i < 4 * 69; ++i) {
    const Put& p = puts[i].args;
    ASSERT_EQ(p[0] - 3, p[3]) << "strip " << i;
    ASSERT_EQ(p[1] - 12, p[4]) << "strip " << i;
    const auto [n, m] = putSize(p, kBigSprite);
    for (int y = p[4]; y < p[4] + m && y < 176; ++y) {
      for (int c = p[3]; c < p[3] + n && c < 74; ++c)
        painted[y][c] = true;
    }
    // Upright strips that reach the right end paint just the last byte column.
    if (i % 2 == 0 && p[5] == 0) {
      EXPECT_EQ(p[3], 73) << "strip " << i;
    }
  }
  for (int y = 0; y < 176; ++y) {
    for (int c = 0; c < 74; ++c) {
      const bool strips = (c >= 2 && y >= 3) || (c == 73 && y == 2) ||
                          (c == 1 && (y == 3 || y == 4 || y == 5 || y == 175));
      ASSERT_EQ(painted[y][c], strips) << "byte " << c << ", row " << y;
    }
  }

  // The finish paints the 6 top rows, the 3 left bytes, the 7 bottom rows, the 3 right bytes.
  const int rec = g.recordPlace;
  const Put finish[4] = {{3, 12, rec, 0, 0, 0, 6},
                         {3, 12, rec, 0, 0, 3, 0},
                         {3, 181, rec, 0, 169, 0, 0},
                         {74, 12, rec, 71, 0, 0, 0}};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(puts[4 * 69 + i].args, finish[i]) << "edge " << i;

  // Snow frames at steps 7, 14, ..., 63 and two in the finish; the first window is the box
  // as it stood at the start of step 6, x in pixels; the last is the picture area.
  const auto frames = only(events, EffectCall::snowFrame);
  EXPECT_EQ(frames.size(), 9u + 2);
  const auto windows = only(events, EffectCall::snowWindow);
  ASSERT_EQ(windows.size(), 9u + 1);
  EXPECT_EQ(windows.front().args, (std::array<int, 7>{209, 118, 234, 131, 0, 0, 0}));
  EXPECT_EQ(windows.back().args, (std::array<int, 7>{12, 12, 307, 187, 0, 0, 0}));
  EXPECT_EQ((std::array<int, 4>{g.snowLeft, g.snowTop, g.snowRight, g.snowBottom}),
            (std::array<int, 4>{12, 12, 307, 187}));

  // The whole screen: the sprite at its place, flakes aside.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int got = pc().pixel(x, y);
      if (got == 3) continue;
      const bool inside = x >= 12 && x < 12 + 4 * 74 && y >= 12 && y < 12 + 176;
      const int want = inside ? fixturePixel(kBigSprite, x - 12, y - 12) : 0;
      ASSERT_EQ(got, want) << "pixel " << x << ", " << y;
    }
  }
}

TEST(EffectsReveal, OneStepOrFewerIsTheFinishAlone) {
  const FixtureSprite sprite{10, 20, 2};
  for (const int steps : {1, 0, -4}) {
    for (const bool snow : {false, true}) {
      SCOPED_TRACE(testing::Message() << "N " << steps << (snow ? " with snow" : ""));
      freshProgram();
      loadFixture({sprite});
      g.spriteNo = 1;
      g.spriteCol[1] = 20;
      g.spriteRow[1] = 30;
      g.effectSteps = static_cast<std::int16_t>(steps);
      g.revealCol = 24;
      g.revealRow = 40;
      g.revealSnow = snow ? kTrue : kFalse;
      const auto events = watch(revealSprite);
      const int rec = g.recordPlace;
      std::vector<Put> puts;
      for (const auto& e : only(events, EffectCall::put))
        puts.push_back(e.args);
      if (!snow) {
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(puts, (std::vector<Put>{{20, 30, rec, 0, 0, 0, 0}}));
      } else {
        ASSERT_EQ(events.size(), 7u);
        EXPECT_EQ(events[0].call, EffectCall::snowFrame);
        EXPECT_EQ(puts, (std::vector<Put>{{20, 30, rec, 0, 0, 0, 6},
                                          {20, 30, rec, 0, 0, 3, 0},
                                          {20, 43, rec, 0, 13, 0, 0},
                                          {27, 30, rec, 7, 0, 0, 0}}));
        EXPECT_EQ(events[5].call, EffectCall::snowFrame);
        EXPECT_EQ(events[6].call, EffectCall::snowWindow);
      }
      // The start point is left as it was.
      EXPECT_EQ(g.revealCol, 24);
      EXPECT_EQ(g.revealRow, 40);
      // Without snow the whole sprite is on the screen; with snow only its edges (6 rows at
      // the top, 7 at the bottom, 3 bytes at each side). Flakes aside.
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
          const int got = pc().pixel(80 + x, 30 + y);
          const bool edge = y < 6 || y >= 13 || x < 12 || x >= 28;
          const int want = !snow || edge ? fixturePixel(sprite, x, y) : 0;
          if (got != 3) {
            ASSERT_EQ(got, want) << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(EffectsReveal, StartOnTheLeftColumnKeepsEveryLeftStripThere) {
  freshProgram();
  loadFixture({{20, 40, 3}});
  g.spriteNo = 1;
  g.spriteCol[1] = 10;
  g.spriteRow[1] = 50;
  g.effectSteps = 30;
  g.revealCol = 10;
  g.revealRow = 70;
  g.revealSnow = kFalse;
  const auto puts = only(watch(revealSprite), EffectCall::put);
  EXPECT_EQ(g.stepLeft, 0.0f);
  EXPECT_EQ(g.stripLeftBytes, 1);
  ASSERT_EQ(puts.size(), 4u * 29 + 1);
  for (std::size_t i = 0; i < 4 * 29; i += 4) {
    EXPECT_EQ(puts[i].args[0], 10) << "step " << i / 4 + 1;
    EXPECT_EQ(puts[i].args[3], 0);
    EXPECT_EQ(puts[i].args[5], 1);
  }
}

TEST(EffectsReveal, StartOutsideTheSpriteMovesStripsOntoItsEdges) {
  // Far outside, on every side: every strip lands on the sprite (or beyond its right and
  // bottom ends, which the put copes with), never left of or above it.
  const std::pair<int, int> starts[] = {{-30, -50}, {200, 300}, {-5, 199}, {79, 0}};
  for (const auto& [col, row] : starts) {
    SCOPED_TRACE(testing::Message() << "start " << col << ", " << row);
    freshProgram();
    loadFixture({{12, 30, 4}});
    g.spriteNo = 1;
    g.spriteCol[1] = 30;
    g.spriteRow[1] = 60;
    g.effectSteps = 20;
    g.revealCol = static_cast<std::int16_t>(col);
    g.revealRow = static_cast<std::int16_t>(row);
    g.revealSnow = kTrue;
    const auto puts = only(watch(revealSprite), EffectCall::put);
    for (const auto& p : puts) {
      EXPECT_GE(p.args[0], 30);
      EXPECT_GE(p.args[1], 60);
      EXPECT_GE(p.args[3], 0);
      EXPECT_GE(p.args[4], 0);
    }
  }
}

TEST(EffectsReveal, StartOutsideTheSpriteReadsNothingPastItsRecord) {
  // Strips moved onto the sprite's top or left edge keep their size; where that size would run
  // past the sprite's last row or the end of its last row, the put stops at the record's end.
  const FixtureSprite sprite{12, 30, 4};
  struct Case {
    int col, row, steps;
  };
  const Case cases[] = {{-30, -50, 20}, {200, 300, 20}, {-5, 199, 20}, {79, 0, 20},
                        {30, -100, 60}, {-50, 75, 60},  {-50, 75, 2},  {-40, -90, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.col << ", " << c.row << ", N " << c.steps);
    for (const bool snow : {false, true}) {
      freshProgram();
      loadFixture({sprite});
      g.spriteNo = 1;
      g.spriteCol[1] = 30;
      g.spriteRow[1] = 60;
      g.effectSteps = static_cast<std::int16_t>(c.steps);
      g.revealCol = static_cast<std::int16_t>(c.col);
      g.revealRow = static_cast<std::int16_t>(c.row);
      g.revealSnow = snow ? kTrue : kFalse;
      const auto puts = only(watch(revealSprite), EffectCall::put);
      for (const auto& e : puts) {
        const Put& p = e.args;
        const auto [n, m] = putSize(p, sprite);
        if (n <= 0 || m <= 0) continue;
        EXPECT_LE(p[4] + m, sprite.rows) << "put at " << p[0] << ", " << p[1];
        EXPECT_LE((p[4] + m - 1) * sprite.bytes + p[3] + n, sprite.rows * sprite.bytes)
            << "put at " << p[0] << ", " << p[1];
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The closing frame.

// Sprites 1..11 of a small picture: sprites 2 to 4 (the three-image animation) and 10 and 11
// (the twinkling pair), 8 bytes by 12 rows, inside the target.
void setUpFrame(int mode, int steps) {
  freshProgram();
  std::vector<FixtureSprite> sprites;
  for (int i = 1; i <= 11; ++i)
    sprites.push_back({8, 12, i});
  loadFixture(sprites);
  for (int i = 1; i <= 11; ++i) {
    g.spriteCol[i] = 41;
    g.spriteRow[i] = 94;
  }
  fillScreen(1);
  std::int16_t x1 = 13, y1 = 12, x2 = 306, y2 = 187;
  SNOWWIN(x1, y1, x2, y2);
  g.frameMode = static_cast<std::int16_t>(mode);
  g.snowLeft = 165;
  g.snowTop = 89;
  g.snowRight = 248;
  g.snowBottom = 156;
  g.frameColour = 0;
  g.effectSteps = static_cast<std::int16_t>(steps);
  g.cycleSprite = 3;
  g.twinkleSprite = 11;
}

// The step of each event: the number of snow windows set before it (step 1's is the first).
std::vector<int> stepsOf(const std::vector<EffectEvent>& events, EffectCall call) {
  std::vector<int> steps;
  int step = 0;
  for (const EffectEvent& e : events) {
    if (e.call == call) steps.push_back(step);
    if (e.call == EffectCall::snowWindow) ++step;
  }
  return steps;
}

// Outside the picture area nothing is touched, between it and the target everything has the
// frame's colour.
void expectFrameClosed(int background, int colour) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool area = x >= 13 && x <= 306 && y >= 12 && y <= 187;
      const bool target = x >= 165 && x <= 248 && y >= 89 && y <= 156;
      if (!area) {
        ASSERT_EQ(pc().pixel(x, y), background) << x << ", " << y;
      }
      if (area && !target) {
        ASSERT_EQ(pc().pixel(x, y), colour) << x << ", " << y;
      }
    }
  }
}

TEST(EffectsCloseFrame, SecondScenesCall) {
  setUpFrame(1, 25);
  const auto events = watch(closeFrame);
  EXPECT_EQ(g.stepLeft, 152.0f / 25.0f);  // 6.08
  EXPECT_EQ(g.stepRight, 58.0f / 25.0f);  // 2.32
  EXPECT_EQ(g.stepUp, 77.0f / 25.0f);     // 3.08
  EXPECT_EQ(g.stepDown, 31.0f / 25.0f);   // 1.24

  // 23 steps of four bands and a window, then four last fills and the target as window.
  EXPECT_EQ(only(events, EffectCall::snowWindow).size(), 23u + 1);
  const auto fills = only(events, EffectCall::fill);
  ASSERT_EQ(fills.size(), 4u * 23 + 4);
  const auto& lastLeft = fills[4 * 23].args;
  EXPECT_EQ(lastLeft[0], 153);
  EXPECT_EQ(lastLeft[2], 164);
  EXPECT_EQ(only(events, EffectCall::snowWindow).back().args,
            (std::array<int, 7>{165, 89, 248, 156, 0, 0, 0}));

  // Images 4, 2, 3, ... on the odd steps, each followed by a snow frame.
  std::vector<int> images;
  for (const auto& e : only(events, EffectCall::place))
    images.push_back(e.args[0]);
  EXPECT_EQ(images, (std::vector<int>{4, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3}));
  EXPECT_EQ(stepsOf(events, EffectCall::place),
            (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}));
  EXPECT_EQ(stepsOf(events, EffectCall::snowFrame),
            (std::vector<int>{0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 24}));
  EXPECT_EQ(g.cycleSprite, 3);
  EXPECT_EQ((std::array<int, 4>{g.snowLeft, g.snowTop, g.snowRight, g.snowBottom}),
            (std::array<int, 4>{165, 89, 248, 156}));

  expectFrameClosed(1, 0);
  // Inside the target: the last image (sprite 3) where the final left fill has not covered it
  // (its first pixel column, 164, is outside the target), the old background elsewhere.
  for (int y = 89; y <= 156; ++y) {
    for (int x = 165; x <= 248; ++x) {
      const int got = pc().pixel(x, y);
      if (got == 3) continue;
      const bool image = x < 164 + 32 && y >= 94 && y < 94 + 12;
      ASSERT_EQ(got, image ? fixturePixel({8, 12, 3}, x - 164, y - 94) : 1) << x << ", " << y;
    }
  }
}

TEST(EffectsCloseFrame, SecondModeTwinklesAndSnowsOnExtraSteps) {
  setUpFrame(2, 25);
  g.frameColour = 2;
  const auto events = watch(closeFrame);
  std::vector<int> images;
  for (const auto& e : only(events, EffectCall::place))
    images.push_back(e.args[0]);
  EXPECT_EQ(images, (std::vector<int>{11, 10, 11, 10}));
  EXPECT_EQ(stepsOf(events, EffectCall::place), (std::vector<int>{5, 10, 15, 20}));
  EXPECT_EQ(stepsOf(events, EffectCall::snowFrame),
            (std::vector<int>{0, 3, 5, 6, 9, 10, 12, 15, 18, 20, 21, 24}));
  EXPECT_EQ(g.twinkleSprite, 11);
  EXPECT_EQ(g.cycleSprite, 3);
  expectFrameClosed(1, 2);
}

TEST(EffectsCloseFrame, TwoStepsOrFewerCloseAtOnce) {
  for (const int steps : {2, 1, 0, -3}) {
    SCOPED_TRACE(testing::Message() << "N " << steps);
    setUpFrame(1, steps);
    g.frameColour = 2;
    const auto events = watch(closeFrame);
    std::vector<std::array<int, 7>> fills;
    for (const auto& e : only(events, EffectCall::fill))
      fills.push_back(e.args);
    EXPECT_EQ(fills, (std::vector<std::array<int, 7>>{{13, 12, 164, 187, 2, 0, 0},
                                                      {13, 187, 306, 157, 2, 0, 0},
                                                      {306, 12, 249, 187, 2, 0, 0},
                                                      {13, 12, 306, 88, 2, 0, 0}}));
    EXPECT_EQ(only(events, EffectCall::place).size(), 0u);
    EXPECT_EQ(only(events, EffectCall::snowFrame).size(), 2u);
    EXPECT_TRUE(std::isfinite(g.stepLeft));
    expectFrameClosed(1, 2);
  }
}

TEST(EffectsCloseFrame, BandsThatPassTheTargetStillCloseOnIt) {
  // Steps below a pixel: the bands round past the target's edge and the last fills come back
  // to it, one pixel into the target at most.
  setUpFrame(1, 35);
  g.snowLeft = 20;  // 7 pixels from the left edge in 35 steps
  g.snowTop = 15;
  g.snowRight = 300;
  g.snowBottom = 184;
  g.frameColour = 2;
  closeFrame();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int got = pc().pixel(x, y);
      const bool area = x >= 13 && x <= 306 && y >= 12 && y <= 187;
      const bool target = x >= 20 && x <= 300 && y >= 15 && y <= 184;
      const bool inner = x >= 21 && x <= 299 && y >= 16 && y <= 183;
      const bool image = x >= 164 && x < 196 && y >= 94 && y < 106;
      if (!area) {
        ASSERT_EQ(got, 1) << x << ", " << y;
      }
      if (area && !target) {
        ASSERT_EQ(got, 2) << x << ", " << y;
      }
      if (inner && !image && got != 3) {
        ASSERT_EQ(got, 1) << x << ", " << y;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The band sweep.

// The second scene's sweep: sprite 1, 74 x 176, at pixel 12, row 11; windows of 2 x 5 from 300.
void setUpSweep() {
  freshProgram();
  loadFixture({kBigSprite});
  g.bandBytes = 2;
  g.bandRows = 5;
  g.snowLeft = 12;
  g.snowTop = 11;
  g.snowRight = 300;
  g.snowBottom = 187;
  g.spriteNo = 1;
}

// The sweep's puts, frame by frame: within a frame the bands go top to bottom, so a put at a
// row no lower than the one before starts the next frame. The last put is the whole sprite.
std::vector<std::vector<Put>> sweepFrames(const std::vector<EffectEvent>& puts) {
  std::vector<std::vector<Put>> frames;
  for (std::size_t i = 0; i + 1 < puts.size(); ++i) {
    const Put& p = puts[i].args;
    if (frames.empty() || p[1] <= frames.back().back()[1]) frames.emplace_back();
    frames.back().push_back(p);
  }
  return frames;
}

TEST(EffectsSweep, SecondScenesSweep) {
  setUpSweep();
  fillScreen(0);
  const auto puts = only(watch(sweepReveal), EffectCall::put);
  EXPECT_EQ(g.leftCol, 3);

  // Band rows, and where the windows have got to.
  std::vector<int> bandY(g.bandY.begin() + 1, g.bandY.end());
  EXPECT_EQ(std::vector<int>(bandY.begin(), bandY.begin() + 4), (std::vector<int>{11, 15, 20, 24}));
  EXPECT_EQ(bandY[38], 177);
  EXPECT_EQ(bandY[39], 182);
  for (int k = 1; k <= 40; ++k) {
    EXPECT_EQ(g.bandY[k], static_cast<int>(std::floor(7 + 4.375 * k))) << "band " << k;
    // A frame that ends early does not move the bands below: band k moved in frames 1 to
    // 83 - k and 83 to 100, so every band ends 120 pixels left of the screen.
    EXPECT_EQ(g.bandX[k], -120) << "band " << k;
    EXPECT_EQ(g.bandDone[k], 1);
  }

  const int rec = g.recordPlace;
  const auto frames = sweepFrames(puts);
  // Frames 83 to 100 draw nothing.
  ASSERT_EQ(frames.size(), 82u);
  EXPECT_EQ(frames[0], (std::vector<Put>{{75, 182, rec, 72, 171, 2, 5}}));
  // Every band's first window at column 75 with skipBytes 72, band 40 first, band 1 in frame 40.
  for (int k = 1; k <= 40; ++k) {
    const auto& frame = frames[40 - k];
    EXPECT_EQ(frame.front(), (Put{75, g.bandY[k], rec, 72, g.bandY[k] - 11, 2, 5})) << k;
  }
  // Band 40 completes in frame 43, band 1 in frame 82: the band's first bytes at column 3,
  // and nothing after it in that frame.
  EXPECT_EQ(frames[42].back(), (Put{3, 182, rec, 0, 171, 2, 5}));
  EXPECT_EQ(frames[81], (std::vector<Put>{{3, 11, rec, 0, 0, 2, 5}}));
  // Band 1's last moving window at x 13 lands at column 3 with no skip.
  EXPECT_EQ(frames[80].front(), (Put{3, 11, rec, 0, 0, 2, 5}));
  EXPECT_EQ(puts.back().args, (Put{3, 11, rec, 0, 0, 0, 0}));
  EXPECT_EQ(g.skipBytes, 0);
  EXPECT_EQ(g.skipRows, 0);

  // The windows alone paint the whole sprite, each at its own place.
  std::vector<std::vector<bool>> painted(176, std::vector<bool>(74, false));
  for (std::size_t i = 0; i + 1 < puts.size(); ++i) {
    const Put& p = puts[i].args;
    ASSERT_EQ(p[0] - 3, p[3]);
    ASSERT_EQ(p[1] - 11, p[4]);
    for (int y = p[4]; y < p[4] + 5 && y < 176; ++y) {
      for (int c = p[3]; c < p[3] + 2 && c < 74; ++c)
        painted[y][c] = true;
    }
  }
  for (int y = 0; y < 176; ++y) {
    for (int c = 0; c < 74; ++c)
      ASSERT_TRUE(painted[y][c]) << "byte " << c << ", row " << y;
  }
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 12 && x < 12 + 4 * 74 && y >= 11 && y < 11 + 176;
      ASSERT_EQ(pc().pixel(x, y), inside ? fixturePixel(kBigSprite, x - 12, y - 11) : 0)
          << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace yule
