// The scene of picture 4: a piece opening up, a slow pair, a figure walking across, a wipe
// along the top band with two pieces drawn behind it, and the figure coming in again.
#include "anim/placement.h"
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "scenes/script.h"

namespace yule {

namespace {

// One cycle of the walk from walkCol: the upper piece and the two lower ones in turn.
void walkCycle() {
  g.spriteCol[7] = g.walkCol;
  place(7);
  pause(11000);
  g.spriteCol[8] = static_cast<std::int16_t>(g.walkCol + 1);
  place(8);
  pause(11000);
  g.spriteCol[7] = static_cast<std::int16_t>(g.walkCol + 4);
  place(7);
  pause(11000);
  g.spriteCol[9] = static_cast<std::int16_t>(g.walkCol + 5);
  place(9);
  pause(11000);
}

// Four walk cycles from `firstCol`, 8 columns apart.
void walk(int firstCol) {
  for (int k = 0; k < 4; ++k) {
    g.walkCol = static_cast<std::int16_t>(firstCol + 8 * k);
    walkCycle();
  }
}

}  // namespace

void setUpScene4() {
  loadScenePicture("ZEVA4.QPC");
  readPositionTable(kPicture4Positions.data(), kPicture4Positions.size());
  for (int i = 1; i <= 11; ++i) {
    g.carol[i] = kPicture4Carol[i - 1];
  }
  clearPutParameters();
}

void playScene4() {
  play(g.carol[1] + g.carol[2]);
  play(g.carol[3] + g.carol[4]);
  reveal(1, 100, 40, 127, false);
  play(g.carol[5]);
  for (int k = 1; k <= 5; ++k) {
    place(2);
    pause(15000);
    place(3);
    pause(15000);
  }
  play(g.carol[6]);
  for (int i = 4; i <= 6; ++i) {
    place(i);
    pause(25000);
  }
  play(g.carol[7]);
  play(g.carol[8]);
  walk(7);
  play(g.carol[9]);
  walk(39);
  clearRect(272, 70, 307, 180);

  // The wipe along the top band: a cleared stripe, and sprites 10 and 11 drawn behind it one
  // column more at a time.
  g.firstCol10 = g.spriteCol[10];
  g.firstCol11 = g.spriteCol[11];
  g.lastCol10 = static_cast<std::int16_t>(g.spriteCol[10] + spriteWidthBits(10) / 8 - 1);
  play(g.carol[10]);
  for (int c = 3; c <= 76; ++c) {
    clearRect(4 * c, 12, 4 * c + 3, 75);
    if (g.firstCol10 <= c && c <= g.lastCol10) {
      g.drawBytes = static_cast<std::int16_t>(c - g.spriteCol[10] + 1);
      place(10);
    }
    if (c >= g.firstCol11) {
      g.drawBytes = static_cast<std::int16_t>(c - g.spriteCol[11] + 1);
      place(11);
    }
    pause(400);
  }
  play(g.carol[11]);
  walk(-29);  // clipped at the left edge, so the figure comes in from there
  for (int i = 12; i <= 20; ++i) {
    place(i);
    pause(14000);
  }
  waitForCarol();
}

}  // namespace yule
