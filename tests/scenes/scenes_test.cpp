#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/numbers.h"
#include "scenes/flicker_random.h"
#include "scenes/scene_data.h"
#include "scenes/scene_fixture.h"

namespace yule {
namespace {

using testing::cycle;

// True when sprite `sprite` of test picture `picture` stands whole on the screen at byte column
// `col`, row `row` (rows `rows` of it, all when 0); reports the first pixel that differs.
::testing::AssertionResult spriteOnScreen(int picture, int sprite, int col, int row, int rows = 0) {
  const testpics::SpriteSize size = testpics::sprites(picture)[sprite - 1];
  const int h = rows > 0 ? rows : size.rows;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < 4 * size.bytes; ++x) {
      const int want = testpics::pixel(sprite, size, x, y);
      const int got = pc().pixel(4 * col + x, row + y);
      if (want != got) {
        return ::testing::AssertionFailure() << "sprite " << sprite << " pixel (" << x << ", " << y
                                             << "): screen has " << got << ", sprite " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// True when the rectangle of byte columns and rows is all colour 0.
bool clearOnScreen(int col1, int row1, int col2, int row2) {
  for (int y = row1; y <= row2; ++y) {
    for (int x = 4 * col1; x < 4 * (col2 + 1); ++x) {
      if (pc().pixel(x, y) != 0) return false;
    }
  }
  return true;
}

class ScenesTest : public testing::SceneTest {};

TEST_F(ScenesTest, OpeningScene) {
  setUpScene1();
  EXPECT_EQ(events.at(0).text, std::string(kOpeningCarol[0]) + kOpeningCarol[1]);
  EXPECT_TRUE(g.carol[1].empty());
  EXPECT_TRUE(g.carol[2].empty());
  EXPECT_TRUE(g.carol[9].empty());
  EXPECT_EQ(g.carol[8], kOpeningCarol[7]);
  playScene1();

  std::vector<int> want = {11, 12, 13, 14, 1};
  for (int pass = 0; pass < 4; ++pass)
    want.insert(want.end(), {7, 8, 9, 10});
  want.insert(want.end(), {2, 3, 4, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5});
  EXPECT_EQ(placed(), want);
  std::vector<int> wantPauses(21, 8000);
  wantPauses.insert(wantPauses.end(), {10000, 10900, 11800, 12475, 13150, 13600, 14050, 14275});
  wantPauses.insert(wantPauses.end(), 5, 32000);
  EXPECT_EQ(pauses(), wantPauses);
  // The empty carol(9) is played (and queues nothing); the scene ends on waitTune.
  EXPECT_LT(findPlay(""), events.size());
  EXPECT_EQ(events.back().text, "MFP8");

  // The border pieces are drawn whole at the screen's edges, outside the picture area.
  EXPECT_TRUE(spriteOnScreen(1, 11, 0, 0));
  EXPECT_TRUE(spriteOnScreen(1, 12, 77, 11));
  EXPECT_TRUE(spriteOnScreen(1, 13, 0, 189));
  EXPECT_TRUE(spriteOnScreen(1, 14, 0, 11));
  EXPECT_EQ(g.noClip, kFalse);
  // The top pair: sprite 5 was drawn last, over sprite 6's first columns.
  EXPECT_TRUE(spriteOnScreen(1, 5, 11, 12));

  // The scene returns when its carol has sounded: only waitTune's own eighth pause is left.
  Speaker& speaker = pc().speaker();
  EXPECT_EQ(speaker.waiting(pc().now()), 0);
  EXPECT_LE(speaker.queueEnd() - pc().now(), 68 * kTicksPerSpeakerUnit);
}

TEST_F(ScenesTest, SceneOfPicture2) {
  setUpScene2();
  // The old snow is wiped away in a window beyond the screen, then the window comes back.
  ASSERT_GE(events.size(), 17u);
  EXPECT_EQ(events[0].args, (std::array<int, 7>{1000, 12, 306, 186}));
  EXPECT_EQ(count(ScriptCall::snowFrame, 1, 16), 15);
  EXPECT_EQ(events[16].args, (std::array<int, 7>{12, 12, 306, 186}));
  EXPECT_TRUE(g.pictureName.empty());
  playScene2();

  const std::size_t sweep = find(ScriptCall::sweep);
  const std::size_t frame = find(ScriptCall::frame);
  const std::size_t reveal5 = find(ScriptCall::reveal);
  const std::size_t reveal9 = find(ScriptCall::reveal, reveal5 + 1);
  ASSERT_LT(reveal9, events.size());
  EXPECT_EQ(placed(sweep, frame), cycle({2, 3, 4}, 50));
  // The closing frame goes on with 4, 2, 3, ... and leaves the cycle where it found it.
  EXPECT_EQ(placed(frame, reveal5), cycle({4, 2, 3}, 10));
  EXPECT_EQ(placed(reveal5, reveal9), cycle({6, 7, 8}, 30));
  EXPECT_EQ(events[reveal9].args, (std::array<int, 7>{9, 70, 40, 130, kTrue}));

  // The snow stops from the top down: 18 windows with tops 12, 22, ..., 182.
  std::vector<int> tops;
  for (std::size_t i = reveal9; i < events.size(); ++i) {
    if (events[i].call != ScriptCall::snowWindow) continue;
    EXPECT_EQ(events[i].args[0], 12);
    EXPECT_EQ(events[i].args[2], 307);
    EXPECT_EQ(events[i].args[3], 187);
    tops.push_back(events[i].args[1]);
  }
  std::vector<int> wantTops;
  for (int t = 12; t <= 182; t += 10)
    wantTops.push_back(t);
  EXPECT_EQ(tops, wantTops);

  EXPECT_EQ((std::array<int, 4>{g.snowLeft, g.snowTop, g.snowRight, g.snowBottom}),
            (std::array<int, 4>{12, 192, 307, 187}));
  const SnowState& snow = snowState();
  EXPECT_EQ((std::array<int, 4>{snow.x1, snow.y1, snow.x2, snow.y2}),
            (std::array<int, 4>{12, 182, 307, 187}));
  EXPECT_EQ(g.cycleSprite, 1);
}

TEST_F(ScenesTest, SceneOfPicture3Phases) {
  setUpScene3();
  playScene3();
  const std::size_t start = findPlay(kPicture3Carol[5]) + 1;
  const std::size_t reveal = find(ScriptCall::reveal, start);
  const std::size_t end = findPlay("MFP8", reveal);
  ASSERT_LT(end, events.size());
  EXPECT_EQ(events[reveal].args, (std::array<int, 7>{11, 100, 40, 100, kFalse}));

  // A step is everything up to and including its pause.
  struct Step {
    std::vector<int> sprites;
    int snowFrames = 0;
    int pause = 0;
    std::size_t endIndex = 0;
  };
  auto steps = [&](std::size_t from, std::size_t to) {
    std::vector<Step> out(1);
    for (std::size_t i = from; i < to; ++i) {
      const ScriptEvent& e = events[i];
      if (e.call == ScriptCall::place) out.back().sprites.push_back(e.args[0]);
      if (e.call == ScriptCall::snowFrame) ++out.back().snowFrames;
      if (e.call == ScriptCall::pause) {
        out.back().pause = e.args[0];
        out.back().endIndex = i;
        out.emplace_back();
      }
    }
    out.pop_back();
    return out;
  };

  // The first phase: what the rules give, pass by pass (0 for the empty slot).
  const std::vector<Step> first = steps(start, reveal);
  ASSERT_EQ(first.size(), 160u);
  const std::vector<int> carousels[3] = {{6, 7, 8, 9}, {10, 0, 6, 7}, {8, 9, 10, 0}};
  for (int pass = 0; pass < 8; ++pass) {
    const std::vector<int>& carousel = carousels[pass % 3];
    for (int step = 1; step <= 20; ++step) {
      const Step& s = first[pass * 20 + step - 1];
      std::vector<int> want;
      int pause = 1000;
      if (step % 5 == 0 && carousel[step / 5 - 1] != 0) {
        want.push_back(carousel[step / 5 - 1]);
        pause -= 150;
      }
      if (step % 10 == 0) {
        want.push_back(step == 10 ? 4 : 5);
        pause -= 600;
      }
      EXPECT_EQ(s.sprites, want) << "pass " << pass + 1 << " step " << step;
      EXPECT_EQ(s.pause, pause) << "pass " << pass + 1 << " step " << step;
      EXPECT_EQ(s.snowFrames, step % 4 == 0 ? 1 : 0) << "pass " << pass + 1 << " step " << step;
    }
  }
  // The carol's last two strings go after pass 5, and only then.
  const std::size_t last = findPlay(std::string(kPicture3Carol[6]) + kPicture3Carol[7]);
  EXPECT_GT(last, first[99].endIndex);
  EXPECT_LT(last, first[100].endIndex);

  // The second phase: the carousel of 14 to 20, the pair 12 and 13, the flicker; no snow.
  const std::vector<Step> second = steps(reveal + 1, end);
  ASSERT_EQ(second.size(), 140u);
  const std::vector<int> carousels2[2] = {{14, 15, 16, 17}, {18, 19, 20, 0}};
  for (int pass = 0; pass < 7; ++pass) {
    for (int step = 1; step <= 20; ++step) {
      const Step& s = second[pass * 20 + step - 1];
      std::vector<int> want;
      int pause = 2000;
      if (step % 5 == 0 && carousels2[pass % 2][step / 5 - 1] != 0) {
        want.push_back(carousels2[pass % 2][step / 5 - 1]);
        pause -= 150;
      }
      if (step % 10 == 0) {
        want.push_back(step == 10 ? 12 : 13);
        pause -= 600;
      }
      if (step % 2 == 0) {
        ASSERT_FALSE(s.sprites.empty());
        EXPECT_GE(s.sprites.back(), 21);
        EXPECT_LE(s.sprites.back(), 23);
        want.push_back(s.sprites.back());
        pause -= 150;
      }
      EXPECT_EQ(s.sprites, want) << "pass " << pass + 1 << " step " << step;
      EXPECT_EQ(s.pause, pause) << "pass " << pass + 1 << " step " << step;
      EXPECT_EQ(s.snowFrames, 0);
    }
  }
}

TEST_F(ScenesTest, SceneOfPicture4Wipe) {
  setUpScene4();
  playScene4();
  // Behind the wipe, sprite 10 grows a column at a time within its own 60 columns; sprite 11
  // is attempted at every column from 42 on, 35 times.
  std::vector<int> widths10, widths11;
  for (const ScriptEvent& e : events) {
    if (e.call != ScriptCall::place) continue;
    if (e.args[0] == 10) widths10.push_back(e.args[5]);
    if (e.args[0] == 11) widths11.push_back(e.args[5]);
  }
  std::vector<int> want10, want11;
  for (int c = 3; c <= 62; ++c)
    want10.push_back(c - 2);
  for (int c = 42; c <= 76; ++c)
    want11.push_back(c - 41);
  EXPECT_EQ(widths10, want10);
  EXPECT_EQ(widths11, want11);
  EXPECT_EQ(g.lastCol10, 62);
  // The top band shows sprite 10 whole, and the stripe's cleared columns beyond it.
  EXPECT_TRUE(spriteOnScreen(4, 10, 3, 12, 63));
  EXPECT_TRUE(clearOnScreen(63, 12, 76, 74));
  // The walk leaves its pieces' columns where the last cycle put them.
  EXPECT_EQ(g.spriteCol[7], -1);
  EXPECT_EQ(g.spriteCol[8], -4);
  EXPECT_EQ(g.spriteCol[9], 0);
}

TEST_F(ScenesTest, SceneOfPicture5) {
  setUpScene5();
  playScene5();
  const std::size_t second = findPlay("MFP8");
  ASSERT_LT(second, events.size());

  // The parade's leader, column by column, and the lower pieces in turn from 13.
  std::vector<std::pair<int, int>> leaders, wantLeaders;
  std::vector<int> lower;
  for (std::size_t i = second; i < events.size(); ++i) {
    const ScriptEvent& e = events[i];
    if (e.call != ScriptCall::place) continue;
    if (e.args[0] >= 22) leaders.emplace_back(e.args[0], e.args[1]);
    if (e.args[0] == 13 || e.args[0] == 14) lower.push_back(e.args[0]);
  }
  for (int p = -50; p <= 76; p += 2) {
    int leader = 22;
    if (p == -2 || p == 0 || p == 6 || p == 8 || p == 16 || p == 18 || p == 20 || p == 24) {
      leader = 25;
    } else if (p == 12 || p == 26) {
      leader = 23;
    } else if (p == 14 || p == 28) {
      leader = 24;
    }
    wantLeaders.emplace_back(leader, p + 25);
  }
  EXPECT_EQ(leaders, wantLeaders);
  EXPECT_EQ(lower, cycle({13, 14}, 64));
  EXPECT_EQ(g.paradeSwitch, 1);

  // The strip at the right edge is cleared once in the walk, after the placement at column 50.
  int edgeClears = 0;
  for (std::size_t i = 2; i < events.size(); ++i) {
    if (events[i].call == ScriptCall::clear &&
        events[i].args == (std::array<int, 7>{304, 100, 307, 175})) {
      ++edgeClears;
      EXPECT_EQ(events[i - 1].args[0], 11000);
      EXPECT_EQ(events[i - 2].args[0], 4);
      EXPECT_EQ(events[i - 2].args[1], 50);
    }
  }
  EXPECT_EQ(edgeClears, 1);

  // The wipe plays carol(9) at column 50 and carol(10) at column 10.
  auto columnBefore = [&](std::size_t at) {
    while (at > 0 && !(events[at].call == ScriptCall::place && events[at].args[0] == 21))
      --at;
    return events[at].args[1];
  };
  std::size_t wipe = 0;
  while (wipe < events.size() &&
         !(events[wipe].call == ScriptCall::place && events[wipe].args[0] == 21)) {
    ++wipe;
  }
  EXPECT_EQ(columnBefore(findPlay(kPicture5FirstCarol[8], wipe)), 50);
  EXPECT_EQ(columnBefore(findPlay(kPicture5FirstCarol[9], wipe)), 10);
  // The clearing after sprite 4 (128 bits wide, at column -5) runs from x = 34 leftward.
  bool found = false;
  for (const ScriptEvent& e : events) {
    found =
        found || (e.call == ScriptCall::clear && e.args == (std::array<int, 7>{34, 96, 2, 181}));
  }
  EXPECT_TRUE(found);

  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(g.carol[i], kPicture5SecondCarol[i - 1]) << i;
  EXPECT_EQ(g.carol[10], kPicture5FirstCarol[9]);
}

TEST_F(ScenesTest, ClosingScene) {
  setUpFinale();
  playFinale();
  const std::size_t reveal9 = find(ScriptCall::reveal);
  const std::size_t reveal5 = find(ScriptCall::reveal, reveal9 + 1);
  const std::size_t reveal1 = find(ScriptCall::reveal, reveal5 + 1);
  const std::size_t frame = find(ScriptCall::frame, reveal1);
  ASSERT_LT(frame, events.size());

  // carol(8) and carol(9) go once, after the 15th pause of the snow.
  const std::string late = std::string(kPicture2Carol[7]) + kPicture2Carol[8];
  const std::size_t latePlay = findPlay(late);
  EXPECT_EQ(findPlay(late, latePlay + 1), events.size());
  EXPECT_EQ(static_cast<int>(pauses(reveal9, latePlay).size()), 15);
  EXPECT_EQ(count(ScriptCall::snowFrame, reveal9, latePlay), 15);

  EXPECT_EQ(placed(reveal5, reveal1), cycle({6, 7, 8}, 40));
  // The 200 steps: the pair every tenth step from 10, the three images every fifth.
  std::vector<int> pair, images;
  for (int s : placed(reveal1, frame))
    (s >= 10 ? pair : images).push_back(s);
  EXPECT_EQ(pair, cycle({10, 11}, 20));
  EXPECT_EQ(images, cycle({2, 3, 4}, 40));
  EXPECT_EQ(g.twinkleSprite, 11);
  EXPECT_EQ(placed(frame), std::vector<int>{10});

  const SnowState& snow = snowState();
  EXPECT_EQ((std::array<int, 4>{snow.x1, snow.y1, snow.x2, snow.y2}),
            (std::array<int, 4>{1000, 18, 273, 73}));
}

TEST_F(ScenesTest, LastSceneEndsAsItsLastNoteSounds) {
  playScene7();
  EXPECT_EQ(events.at(find(ScriptCall::reveal)).args, (std::array<int, 7>{1, 100, 50, 60, kFalse}));
  EXPECT_TRUE(spriteOnScreen(7, 1, 6, 48));
  // Foreground music: the last entry has started and is still sounding.
  Speaker& speaker = pc().speaker();
  EXPECT_EQ(speaker.waiting(pc().now()), 0);
  EXPECT_GT(speaker.queueEnd(), pc().now());
}

TEST(FlickerRandom, RepeatsFromItsSeedAndPicksTheThreeImagesAsTheRoundingSays) {
  resetProgram(MachineConfig{});
  std::vector<float> first;
  for (int i = 0; i < 8; ++i)
    first.push_back(nextFlickerRandom());
  resetProgram(MachineConfig{});
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(nextFlickerRandom(), first[i]);

  int picks[3] = {0, 0, 0};
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    const float r = nextFlickerRandom();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    const int sprite = toInt16(2.0f * r + 21.0f);
    ASSERT_GE(sprite, 21);
    ASSERT_LE(sprite, 23);
    ++picks[sprite - 21];
  }
  EXPECT_NEAR(picks[0] / double(n), 0.25, 0.01);
  EXPECT_NEAR(picks[1] / double(n), 0.50, 0.01);
  EXPECT_NEAR(picks[2] / double(n), 0.25, 0.01);
}

}  // namespace
}  // namespace yule
