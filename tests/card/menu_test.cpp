// The menu: "1" into the show, "2" the card maker and back, "E" or "e" the end, any other key a
// redraw.
#include "card/menu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "anim/show_observer.h"
#include "card/card_fixture.h"
#include "pc/program_end.h"

namespace yule {
namespace {

using testing::CardTest;
using testing::FaultyPrinter;
using testing::HookHost;
using testing::runWithKeys;

class MenuTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    writePicture7();
    pc().printer().attach(&printer_);
  }
  // The virtual time a menu run takes with `keys`, which end with "1".
  VTime menuTime(const std::string& keys) {
    SetUp();
    const VTime start = pc().now();
    EXPECT_TRUE(runWithKeys(keys, runMenu)) << keys;
    return pc().now() - start;
  }
  FaultyPrinter printer_;
};

TEST_F(MenuTest, EndsOnEitherE) {
  for (const char* keys : {"E", "e"}) {
    SetUp();
    testing::setKeys(keys);
    try {
      runMenu();
      ADD_FAILURE() << keys << ": the menu returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, 0);
      EXPECT_EQ(g.keyText, keys);
      EXPECT_TRUE(pc().keyboard().scriptUsedUp());
    }
  }
}

TEST_F(MenuTest, OneReturnsAfterItsSnowScene) {
  EXPECT_TRUE(runWithKeys("1", runMenu));
  EXPECT_EQ(g.menuLoadStatus, 0);
  EXPECT_EQ(g.spriteCol[12], 45);  // the position table was read
  EXPECT_EQ(g.spriteRow[6], 182);  // sprite 6 wiped in row by row down to 182
  EXPECT_EQ(g.snowLeft, 29);
  EXPECT_EQ(g.snowTop, 101);
  EXPECT_EQ(g.snowRight, 132);
  EXPECT_EQ(g.snowBottom, 182);
  // Sprite 5 stands at its place (column 14, row 16).
  const testing::TestSprite five = testing::cardPicture()[4];
  EXPECT_EQ(pc().screen()[rowOffset(16) + 14], testing::spriteByte(five, 0, 0));
}

TEST_F(MenuTest, AnyOtherKeyRedrawsOnce) {
  const VTime direct = menuTime("1");
  const VTime redraw = menuTime("x1") - direct;
  // Sprite 4, the pause of 10,000 and sprite 5.
  EXPECT_GT(redraw, 9700 * pc().cost().pacePass);
  for (const char* keys : {"3", "{Enter}", "{Esc}", "{Up}", "{F1}", "{Space}"}) {
    // A key without a character is one redraw too: its scan code is thrown away.
    EXPECT_EQ(menuTime(std::string(keys) + "1") - direct, redraw) << keys;
  }
  EXPECT_EQ(menuTime("x{Up}1") - direct, 2 * redraw);
}

TEST_F(MenuTest, KeysTypedBeforeTheMenuAreThrownAway) {
  // "e" waits in the buffer from the show; the viewer then presses "1".
  pc().keyboard().setScript({}, false);
  pc().keyboard().press(Key::typing('e'));
  HookHost host;
  host.onSync = [](Keyboard& keyboard) {
    if (keyboard.bufferEmpty()) keyboard.press(Key::typing('1'));
  };
  pc().attach(&host);
  EXPECT_NO_THROW(runMenu());
  EXPECT_EQ(g.keyText, "1");
}

TEST_F(MenuTest, TheCardMakerComesBackWithoutALoad) {
  // Once the menu has read "2", picture 7 goes away: a second load would fail.
  HookHost host;
  host.onSync = [this](Keyboard&) {
    if (g.keyText == "2") std::filesystem::remove(dir_ / "ZEVA7.QPC");
  };
  pc().attach(&host);
  EXPECT_TRUE(runWithKeys("2{Space}Al{Enter}{Enter}{Esc}1", runMenu));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ZEVA7.QPC"));
  EXPECT_EQ(g.menuLoadStatus, 0);
  EXPECT_EQ(printer_.taken.size(), 32976u);
  // The menu screen was drawn again: sprite 5 over the card maker's cleared screen.
  const testing::TestSprite five = testing::cardPicture()[4];
  EXPECT_EQ(pc().screen()[rowOffset(16) + 14], testing::spriteByte(five, 0, 0));
}

// The menu and the card maker are made of the show's script steps, which the show's observer
// sees as it sees the scenes'.
TEST_F(MenuTest, ItsStepsAreShownToTheObserver) {
  struct Log final : ShowObserver {
    void scriptStep(const ScriptEvent& e) override { events.push_back(e); }
    std::vector<ScriptEvent> events;
  } log;
  setShowObserver(&log);
  const bool returned = runWithKeys("2{Esc}1", runMenu);
  setShowObserver(nullptr);
  ASSERT_TRUE(returned);
  const std::vector<ScriptEvent>& e = log.events;
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e[0].call, ScriptCall::reveal);
  EXPECT_EQ(e[0].args, (std::array<int, 7>{4, 100, 40, 100, kFalse}));
  EXPECT_EQ(e[1].call, ScriptCall::clear);
  EXPECT_EQ(e[1].args, (std::array<int, 7>{12, 185, 307, 186}));
  EXPECT_EQ(e[2].call, ScriptCall::place);
  EXPECT_EQ(e[2].args[0], 5);
  // The card maker's opening wipes sprite 7 in row by row, 100 to 183; choice 1 wipes sprite 6
  // in from 101 to 182, then lets the snow fall in its window.
  std::vector<int> rows7, rows6;
  int snowFrames = 0;
  std::array<int, 7> window{};
  for (const ScriptEvent& ev : e) {
    if (ev.call == ScriptCall::place && ev.args[0] == 7) rows7.push_back(ev.args[2]);
    if (ev.call == ScriptCall::place && ev.args[0] == 6) rows6.push_back(ev.args[2]);
    if (ev.call == ScriptCall::snowWindow) window = ev.args;
    snowFrames += ev.call == ScriptCall::snowFrame;
  }
  ASSERT_EQ(rows7.size(), 84u);
  EXPECT_EQ(rows7.front(), 100);
  EXPECT_EQ(rows7.back(), 183);
  ASSERT_EQ(rows6.size(), 82u);
  EXPECT_EQ(rows6.back(), 182);
  EXPECT_EQ(window, (std::array<int, 7>{29, 101, 132, 182}));
  EXPECT_EQ(snowFrames, 50);
  EXPECT_EQ(e.back().call, ScriptCall::pause);
  EXPECT_EQ(e.back().args[0], 5000);
}

TEST_F(MenuTest, AFailedEarlierLoadIsNotTheMenusLimit) {
  g.menuLoadStatus = 2;  // as a missing picture would have left it
  EXPECT_TRUE(runWithKeys("1", runMenu));
  EXPECT_EQ(g.menuLoadStatus, 0);
  const testing::TestSprite five = testing::cardPicture()[4];
  EXPECT_EQ(pc().screen()[rowOffset(16) + 14], testing::spriteByte(five, 0, 0));
}

}  // namespace
}  // namespace yule
