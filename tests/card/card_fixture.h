#pragma once
// What the card maker's tests share: a printer that records what it is sent and can fail at a
// chosen byte, a small picture 7, runs under a key script, and a look at text on the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "anim/placement.h"
#include "gfx/picture_fixture.h"
#include "pc/font8x8.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/printer.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "support/scratch_dir.h"

namespace yule::testing {

// A printer that takes every byte, except that byte number `failAt` (from 0) answers
// `failStatus`; the bytes after it are taken again. Every byte offered is recorded.
class FaultyPrinter final : public PrinterTarget {
 public:
  explicit FaultyPrinter(long failAt = -1, std::uint8_t failStatus = 0)
      : failAt_(failAt), failStatus_(failStatus) {}
  std::uint8_t print(std::uint8_t byte) override {
    const long index = static_cast<long>(offered.size());
    offered.push_back(byte);
    if (index == failAt_) return failStatus_;
    taken.push_back(byte);
    return printer_status::kReady;
  }
  std::vector<std::uint8_t> offered;
  std::vector<std::uint8_t> taken;

 private:
  long failAt_;
  std::uint8_t failStatus_;
};

// The sizes of picture 7's twelve sprites in the tests (bytes wide, rows). Sprite 6 and 7 are
// as tall as their row-by-row wipes; sprite 12 lies under both names.
inline std::vector<TestSprite> cardPicture() {
  const int sizes[12][2] = {{4, 4},  {4, 4}, {10, 8}, {20, 30}, {6, 6}, {3, 82},
                            {3, 84}, {8, 4}, {3, 8},  {8, 4},   {3, 8}, {35, 80}};
  std::vector<TestSprite> sprites;
  for (int i = 0; i < 12; ++i)
    sprites.push_back(patternSprite(sizes[i][0], sizes[i][1], i + 1));
  return sprites;
}

// Reads a key script into the keyboard; a read after its last key ends the run.
inline void setKeys(const std::string& script) {
  std::vector<Keyboard::Key> keys;
  std::string error;
  ASSERT_TRUE(Keyboard::parseScript(script, keys, error)) << error;
  pc().keyboard().setScript(std::move(keys), true);
}

// Runs `op` under the key script. True if it returned; false if the script ran out first (the
// run then stops at that read, with the screen as it was).
inline bool runWithKeys(const std::string& script, const std::function<void()>& op) {
  setKeys(script);
  try {
    op();
  } catch (const ProgramEnd&) {
    return false;
  }
  return true;
}

// True when the text cells from (row, col) show `text` as writeText draws it.
inline bool textAt(int row, int col, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* glyph = kFont8x8[static_cast<std::uint8_t>(text[i]) & 0x7F];
    const int x0 = 8 * (col - 1 + static_cast<int>(i)), y0 = 8 * (row - 1);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int want = (glyph[y] >> (7 - x)) & 1 ? 3 : 0;
        if (pc().pixel(x0 + x, y0 + y) != want) return false;
      }
    }
  }
  return true;
}

// A host that runs `onSync` at every sync, for tests that act while the program runs.
class HookHost final : public Host {
 public:
  std::function<void(Keyboard&)> onSync;
  std::function<void(const ScreenBuffer&)> onPresent;
  void present(const ScreenBuffer& screen, const Palette&) override {
    if (onPresent) onPresent(screen);
  }
  void sound(const SoundSpan&) override {}
  void pumpInput(Keyboard& keyboard) override {
    if (onSync) onSync(keyboard);
  }
  void pace(VTime) override {}
  void report(std::string_view text) override { reports.emplace_back(text); }
  std::vector<std::string> reports;
};

// A fresh program whose pictures are read from a folder of its own, holding picture 7.
class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::freshTestDir("yule_card");
    MachineConfig config;
    config.picturesDir = dir_;
    resetProgram(config);
    g.speedFactor = 1.0f;
    g.snowStep = 1;
    pc().setGraphicsMode();
  }
  void TearDown() override {
    pc().attach(nullptr);
    pc().printer().attach(nullptr);
    std::filesystem::remove_all(dir_);
  }

  // Writes picture 7 into the folder.
  void writePicture7() {
    const std::vector<std::uint8_t> bytes = pictureFile(cardPicture());
    std::ofstream(dir_ / "ZEVA7.QPC", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Picture 7 in the sprite table and its positions, as the menu leaves them.
  static void menuState() {
    loadSprites(cardPicture());
    readPositionTable(kMenuPositions.data(), kMenuPositions.size());
  }

  std::filesystem::path dir_;
};

}  // namespace yule::testing
