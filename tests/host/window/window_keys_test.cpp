/*
 * Tests the window rules that need no open window: which chords the window keeps for itself, how
 * speed, volume and title behave, and where the window is placed. The tests call plain functions
 * and compare the results, mostly row by row from tables. The key table kWindowKeys is checked
 * against the README, the key list and windowAction, so a key added or renamed has to change in
 * all of them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/window/hotkeys.h"
#include "host/window/window_fit.h"

namespace yule {
namespace {

TEST(WindowKeysTest, OnlyTheWindowsOwnChordsAreKeptFromThePc) {
  // The fields are Ctrl, Alt and Shift in that order. Shift counts only for a key that has a chord
  // with it: Ctrl+Shift+F5 records, but Ctrl+Shift+F6 acts as Ctrl+F6. An extra Alt is not
  // overlooked, so Ctrl+Alt+F5 goes to the PC.
  const Modifiers none{}, ctrl{true, false, false}, alt{false, true, false},
      ctrlAlt{true, true, false}, ctrlShift{true, false, true};
  struct Case {
    HostKey key;
    Modifiers mods;
    WindowAction action;
  } cases[] = {
      {HostKey::kF1, ctrl, WindowAction::kListKeys},
      {HostKey::kF2, ctrl, WindowAction::kPause},
      {HostKey::kPause, alt, WindowAction::kPause},
      {HostKey::kF5, ctrl, WindowAction::kScreenshot},
      {HostKey::kF5, ctrlShift, WindowAction::kRecord},
      // Shift is let be where no chord of the key names it.
      {HostKey::kF6, ctrlShift, WindowAction::kVolumeDown},
      {HostKey::kF9, ctrlShift, WindowAction::kQuit},
      {HostKey::kF6, ctrl, WindowAction::kVolumeDown},
      {HostKey::kF7, ctrl, WindowAction::kVolumeUp},
      {HostKey::kF8, ctrl, WindowAction::kMute},
      {HostKey::kF9, ctrl, WindowAction::kQuit},
      {HostKey::kF11, ctrl, WindowAction::kSlower},
      {HostKey::kF12, ctrl, WindowAction::kFaster},
      {HostKey::kF11, none, WindowAction::kFullscreen},
      {HostKey::kEnter, alt, WindowAction::kFullscreen},
      // The PC's own: function keys alone, Enter, Ctrl+Pause (Break), and anything else.
      {HostKey::kF1, none, WindowAction::kNone},
      {HostKey::kF5, none, WindowAction::kNone},
      {HostKey::kF9, alt, WindowAction::kNone},
      {HostKey::kF5, ctrlAlt, WindowAction::kNone},
      {HostKey::kEnter, none, WindowAction::kNone},
      {HostKey::kPause, ctrl, WindowAction::kNone},
      {HostKey::kPause, none, WindowAction::kNone},
      {HostKey::kOther, ctrl, WindowAction::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windowAction(c.key, c.mods), c.action)
        << static_cast<int>(c.key) << " ctrl " << c.mods.ctrl << " alt " << c.mods.alt;
  }
}

// The key list, --help and the README's table all name the keys of one table.
TEST(WindowKeysTest, TheListAndTheReadmeNameEveryKeyOfTheTable) {
  const std::string list = windowKeysText();
  std::ifstream readme(std::string(YULE_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme);
  std::vector<std::string> rows;  // the first column of the README's table of keys
  bool inTable = false;
  // The header line starts the table, the dashed line under it is passed over, and the first other
  // line that is no row ends it.
  for (std::string line; std::getline(readme, line);) {
    if (line == "| key | what it does |") {
      inTable = true;
    } else if (inTable && line.rfind("| ", 0) == 0) {
      rows.push_back(line.substr(2, line.find(" |", 2) - 2));
    } else if (inTable && line.rfind("|---", 0) != 0) {
      break;
    }
  }
  // A wrong count must stop the test here, as the loop below indexes rows by the table's count.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kWindowKeyCount) + 1);  // and the PC's Break
  for (int i = 0; i < kWindowKeyCount; ++i) {
    const WindowKey& k = kWindowKeys[i];
    EXPECT_EQ(rows[i], k.keys);
    // The space after the name keeps Ctrl+F1 from being found inside Ctrl+F11.
    EXPECT_NE(list.find(std::string(k.keys) + " "), std::string::npos) << k.keys;
    EXPECT_NE(list.find(k.what), std::string::npos) << k.keys;
    for (int c = 0; c < k.chordCount; ++c)
      EXPECT_EQ(windowAction(k.chords[c].key, k.chords[c].mods), k.chords[c].action) << k.keys;
  }
  EXPECT_EQ(rows.back().rfind("Ctrl+Break", 0), 0u) << rows.back();
}

// A step past either end stays at the end: 0.25 and 16 for speed, 0 and 100 for volume. The title
// leaves the speed out at 1.
TEST(WindowKeysTest, SpeedVolumeAndTitleStayInTheirRanges) {
  EXPECT_EQ(fasterRunSpeed(1), 2);
  EXPECT_EQ(fasterRunSpeed(16), 16);
  EXPECT_EQ(slowerRunSpeed(0.5), 0.25);
  EXPECT_EQ(slowerRunSpeed(0.25), 0.25);
  EXPECT_EQ(raiseVolume(95), 100);
  EXPECT_EQ(lowerVolume(5), 0);
  EXPECT_EQ(windowTitle(false, 1), "Yulecard");
  EXPECT_EQ(windowTitle(true, 1), "Yulecard - paused");
  EXPECT_EQ(windowTitle(true, 0.25), "Yulecard - 0.25x - paused");
  EXPECT_EQ(windowTitle(false, 16), "Yulecard - 16x");
}

TEST(WindowFitTest, TheWindowFitsTheScreenItOpensOn) {
  // The borders are 4 at the sides and bottom and 32 at the top, and x and y place the area inside
  // them. 960 x 720 on 1024 x 768 is 968 x 756 with borders, which leaves 56 and 12 to halve, so x
  // is 28 + 4 = 32 and y is 6 + 32 = 38.
  const WindowFrame frame{4, 4, 32, 4};
  const std::vector<PixelRect> small{{0, 0, 1024, 768}};
  const std::vector<PixelRect> two{{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
  // A request is scale, width, height, whether a place is remembered, then x and y; scale 0 asks
  // for no scale. A note is expected when an asked-for scale is cut down, but not when a
  // remembered size is.
  struct Case {
    const char* name;
    WindowRequest request;
    std::vector<PixelRect> displays;
    int width, height, x, y;
    bool note;
  } cases[] = {
      {"largest that fits", {}, small, 960, 720, 32, 38, false},
      {"largest on a 1080p panel", {}, two, 1280, 960, 320, 59, false},
      {"16x is reduced", {16}, small, 960, 720, 32, 38, true},
      {"2x as asked", {2}, small, 640, 480, 192, 158, false},
      {"remembered size and place",
       {0, 800, 600, true, 2000, 100},
       two,
       800,
       600,
       2000,
       100,
       false},
      {"remembered place off every display",
       {0, 800, 600, true, 5000, 100},
       two,
       800,
       600,
       560,
       239,
       false},
      {"title bar above the screen", {0, 800, 600, true, 100, 0}, small, 800, 600, 112, 98, false},
      {"remembered size too big for the screen", {0, 1600, 1200}, small, 976, 732, 24, 32, false},
  };
  for (const Case& c : cases) {
    const WindowPlacement p = placeWindow(c.request, c.displays, frame);
    EXPECT_EQ(p.width, c.width) << c.name;
    EXPECT_EQ(p.height, c.height) << c.name;
    EXPECT_EQ(p.x, c.x) << c.name;
    EXPECT_EQ(p.y, c.y) << c.name;
    EXPECT_EQ(!p.note.empty(), c.note) << c.name << ": " << p.note;
  }
}

}  // namespace
}  // namespace yule
