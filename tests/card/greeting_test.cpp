// The card maker's screens: the instruction screen, the card screen and the name editor.
#include "card/greeting.h"

#include <gtest/gtest.h>

#include <string>

#include "card/card_fixture.h"
#include "card/printing.h"

namespace yule {
namespace {

using testing::CardTest;
using testing::FaultyPrinter;
using testing::HookHost;
using testing::runWithKeys;
using testing::textAt;

constexpr std::size_t kCardBytes = 32976;

class GreetingTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    menuState();
    pc().printer().attach(&printer_);
    openPrinter();
  }
  // True when the cell shows sprite 12's pattern still: nothing was written there.
  static bool untouched(int row, int col) {
    const int y = 8 * (row - 1), byteCol = 2 * (col - 1);
    const testing::TestSprite card = testing::cardPicture()[11];
    for (int k = 0; k < 8; ++k) {
      for (int b = 0; b < 2; ++b) {
        if (pc().screen()[rowOffset(y + k) + byteCol + b] !=
            testing::spriteByte(card, y + k - 111, byteCol + b - 45))
          return false;
      }
    }
    return true;
  }
  FaultyPrinter printer_;
};

TEST_F(GreetingTest, TheEditorsRules) {
  struct Row {
    const char* keys;  // typed on the card screen, one name and then the other
    bool printed;
    const char* first;   // what row 15 shows from column 27
    const char* second;  // what row 24 shows from column 29
  };
  const Row rows[] = {
      {"{Enter}", false, " ", ""},             // Enter at once: nothing printed, the cursor removed
      {"Al{Enter}{Enter}", true, "Al ", " "},  // an empty second name still prints
      {"A B{Enter}x{Enter}", true, "A B ", "x "},                      // a space is a character
      {"{Backspace}{Backspace}Al{Enter}B{Enter}", true, "Al ", "B "},  // nothing to delete
      {"Ab{Backspace}c{Enter}{Enter}", true, "Ac ", " "},
      {"A{Esc}{Tab}{Up}{Left}{F1}\x7f\x01\xe9"
       "B{Enter}{Enter}",
       true, "AB ", " "},
      {"ABCDEFGHIJKL{Enter}{Enter}", true, "ABCDEFGHIJ", " "},  // ten at most
      {"ABCDEFGHIJ{Backspace}{Enter}{Enter}", true, "ABCDEFGHI ", " "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    printer_.offered.clear();
    printer_.taken.clear();
    EXPECT_TRUE(runWithKeys(r.keys, enterNames));
    EXPECT_EQ(printer_.taken.size(), r.printed ? kCardBytes : 0u);
    EXPECT_TRUE(textAt(15, 27, r.first));
    EXPECT_TRUE(textAt(24, 29, r.second));
    EXPECT_EQ(g.editMode, kFalse);
  }
}

TEST_F(GreetingTest, TenCharactersLeaveNoCursor) {
  // The run stops at the read after the tenth character, with the screen as it is then.
  EXPECT_FALSE(runWithKeys("ABCDEFGHIJ", enterNames));
  EXPECT_TRUE(textAt(15, 27, "ABCDEFGHIJ"));
  EXPECT_TRUE(untouched(15, 37));
  EXPECT_EQ(g.editCol, 37);
  // More keys are ignored, and Enter removes nothing.
  EXPECT_TRUE(runWithKeys("ABCDEFGHIJKL{Enter}{Enter}", enterNames));
  EXPECT_TRUE(untouched(15, 37));
  // With nine, the cursor stands in the tenth cell.
  EXPECT_FALSE(runWithKeys("ABCDEFGHI", enterNames));
  EXPECT_TRUE(textAt(15, 27, "ABCDEFGHI_"));
}

TEST_F(GreetingTest, KeyCodeIsLoadStatus) {
  EXPECT_TRUE(runWithKeys("Al{Enter}{Enter}", enterNames));
  EXPECT_EQ(g.loadStatus, 13);  // the last key's code
  g.keyCode() = 5;
  EXPECT_EQ(g.loadStatus, 5);
}

TEST_F(GreetingTest, TheInstructionScreen) {
  // Only Space and Esc count there; after each card it comes back.
  EXPECT_FALSE(runWithKeys("{Enter}x{Up}", showInstructions));
  EXPECT_TRUE(textAt(6, 2, "On the next screen, type your name"));
  EXPECT_TRUE(textAt(7, 2, "and the name of the person to"));
  EXPECT_TRUE(textAt(8, 2, "receive the card, then press ENTER."));
  EXPECT_TRUE(textAt(16, 7, "Press Space Bar to Continue"));
  EXPECT_TRUE(textAt(18, 12, "Press Esc to Quit"));

  EXPECT_FALSE(runWithKeys("{Enter}{Space}", showInstructions));
  EXPECT_TRUE(textAt(15, 27, "_"));  // the card screen, the cursor at the first name

  printer_.taken.clear();
  g.editMode = kFalse;  // the run above stopped inside the name editor
  EXPECT_TRUE(runWithKeys("{Space}A{Enter}{Enter}{Space}B{Enter}{Enter}{Space}{Enter}{Esc}",
                          showInstructions));
  EXPECT_EQ(printer_.taken.size(), 2 * kCardBytes);
  EXPECT_EQ(g.quitCard, kTrue);
}

TEST_F(GreetingTest, MakeCardReturnsWithTheEdgesAndTheLoadStatusCleared) {
  EXPECT_TRUE(runWithKeys("{Space}Al{Enter}{Enter}{Esc}", makeCard));
  EXPECT_EQ(printer_.taken.size(), kCardBytes);
  EXPECT_EQ(g.loadStatus, 0);
  EXPECT_TRUE(g.editText.empty());
  EXPECT_TRUE(g.lineText.empty());
  EXPECT_EQ(g.noClip, kFalse);
  // Sprite 8 at the top left corner, sprite 10 at the bottom edge.
  const testing::TestSprite top = testing::cardPicture()[7];
  const testing::TestSprite bottom = testing::cardPicture()[9];
  EXPECT_EQ(pc().screen()[rowOffset(0)], testing::spriteByte(top, 0, 0));
  EXPECT_EQ(pc().screen()[rowOffset(189) + 7], testing::spriteByte(bottom, 0, 7));
  EXPECT_TRUE(pc().printerFile().isOpen());  // it stays open for the next card maker
  for (int i = 1; i <= 16; ++i)
    EXPECT_TRUE(g.carol[i].empty());
}

TEST_F(GreetingTest, TheCursorBlinksAndNoKeyIsLost) {
  // Real keys: the host types "Alice" in one burst two seconds in, then Enter a second later.
  pc().keyboard().setScript({}, false);
  HookHost host;
  int toggles = 0;
  std::uint8_t lastCursor = 0;
  bool typed = false, entered = false;
  const VTime start = pc().now();
  host.onPresent = [&](const ScreenBuffer& screen) {
    const std::uint8_t b = screen[rowOffset(119) + 52];  // the bottom row of the cursor's cell
    if (!typed && b != lastCursor) ++toggles;
    lastCursor = b;
  };
  host.onSync = [&](Keyboard& keyboard) {
    const VTime t = pc().now() - start;
    if (!typed && t >= 2 * kTicksPerSecond) {
      for (char c : std::string("Alice"))
        keyboard.press(Key::typing(c));
      typed = true;
    }
    if (!entered && t >= 3 * kTicksPerSecond) {
      keyboard.press(Key::named("Enter"));
      entered = true;
    }
  };
  pc().attach(&host);
  g.editMode = kTrue;
  g.editRow = 15;
  g.editCol = 27;
  editLine();
  pc().attach(nullptr);
  EXPECT_EQ(g.editText, "Alice");
  // Two seconds of cursor: two to four blinks a second, each an on and an off.
  EXPECT_GE(toggles, 2 * 2 * 2);
  EXPECT_LE(toggles, 2 * 4 * 2);
}

}  // namespace
}  // namespace yule
