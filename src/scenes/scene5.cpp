// The scene of picture 5, with two carols: a group sliding out at the left edge, a wipe from
// right to left, a figure walking in from the right, a pair at the top; then a parade across
// the picture while a piece's lower part moves off to the right.
#include "anim/placement.h"
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "scenes/script.h"

namespace yule {

namespace {

// Which of the sprites 22 to 25 leads the parade when it stands at column `p`.
int paradeLeader(int p) {
  int leader = 22;
  if (p == 12 || p == 26) {
    leader = 23;
  } else if (p == 14 || p == 28) {
    leader = 24;
  } else if (p >= 16 && p <= 20) {
    leader = 25;
  }
  if (p == -2 || p == 0 || p == 6 || p == 8 || p == 24) leader = 25;
  return leader;
}

}  // namespace

void setUpScene5() {
  loadScenePicture("ZEVA5.QPC");
  readPositionTable(kPicture5Positions.data(), kPicture5Positions.size());
  for (int i = 1; i <= 10; ++i) {
    g.carol[i] = kPicture5FirstCarol[i - 1];
  }
  clearPutParameters();
  g.paradeSwitch = 1;
}

void walkStep() {
  g.spriteCol[g.spriteNo] = g.walkCol;
  placeNow();
  pause(11000);
  g.walkCol = static_cast<std::int16_t>(g.walkCol - 5);
  if (g.spriteNo == 4 && g.walkRepeat == 2) clearRect(304, 100, 307, 175);
}

void paradeStep() {
  const int p = g.paradeCol;
  const int leader = paradeLeader(p);
  const int leaderCol = p + 25;
  g.spriteCol[leader] = static_cast<std::int16_t>(leaderCol);
  if (leaderCol > 4 && leaderCol < 79) {
    clearRect(4 * leaderCol - 1, 100, 4 * leaderCol - 8, 129);
  }
  place(leader);

  g.spriteCol[12] = static_cast<std::int16_t>(p);
  if (p > 4) clearRect(4 * p - 1, 129, 4 * p - 12, 175);
  place(12);

  const int lower = g.paradeSwitch + 12;
  g.spriteCol[lower] = static_cast<std::int16_t>(p);
  place(lower);
  g.paradeSwitch = static_cast<std::int16_t>(3 - g.paradeSwitch);
}

void playScene5() {
  play(g.carol[1] + g.carol[2]);
  play(g.carol[3]);
  place(1);
  pause(12000);
  clearRect(124, 95, 125, 110);
  place(2);
  pause(12000);

  // The group slides out at the left edge, 5 columns a step.
  g.spriteCol[3] = 0;
  place(3);
  clearRect(70, 96, 120, 90);
  pause(6200);
  play(g.carol[4]);
  g.spriteCol[4] = static_cast<std::int16_t>(g.spriteCol[3] - 5);
  place(4);
  pause(8000);
  const int e = 4 * g.spriteCol[4] + spriteWidthBits(4) / 2 - 10;
  clearRect(e, g.spriteRow[4], e - 32, g.spriteRow[4] + 85);
  g.spriteCol[5] = static_cast<std::int16_t>(g.spriteCol[4] - 5);
  place(5);
  pause(8000);
  g.spriteCol[6] = static_cast<std::int16_t>(g.spriteCol[5] - 5);
  place(6);
  pause(8000);
  play(g.carol[5] + g.carol[6]);
  g.spriteCol[3] = static_cast<std::int16_t>(g.spriteCol[6] - 5);
  place(3);
  pause(8000);
  clearRect(12, 90, 32, 179);
  play(g.carol[7] + g.carol[8]);

  // The wipe from right to left: sprite 21 appears right of the stripe, sprite 17 travels
  // with it.
  for (int c = 76; c >= 3; --c) {
    clearRect(4 * c, 12, 4 * c + 3, 188);
    g.skipBytes = static_cast<std::int16_t>(c - 3);
    g.spriteCol[21] = static_cast<std::int16_t>(c);
    place(21);
    if (c % 3 == 0) {
      g.spriteCol[17] = static_cast<std::int16_t>(c);
      place(17);
    }
    pause(250);
    if (c == 50) {
      play(g.carol[9]);
    } else if (c == 10) {
      play(g.carol[10]);
    }
  }

  // The figure walks in from the right edge.
  g.walkCol = 75;
  for (g.walkRepeat = 1; g.walkRepeat <= 2; ++g.walkRepeat) {
    for (g.spriteNo = 3; g.spriteNo <= 6; ++g.spriteNo) {
      walkStep();
    }
  }
  for (g.spriteNo = 3; g.spriteNo <= 4; ++g.spriteNo) {
    walkStep();
  }

  clearRect(236, 102, 290, 178);
  clearRect(143, 96, 250, 101);
  place(7);
  pause(13000);
  place(8);
  pause(12000);
  place(9);
  pause(12000);
  for (int k = 1; k <= 3; ++k) {
    place(10);
    pause(9000);
    pause(5000);
    place(11);
    pause(9000);
  }
  place(18);

  // The first carol ends; the second begins.
  for (int i = 1; i <= 9; ++i) {
    g.carol[i] = kPicture5SecondCarol[i - 1];
  }
  waitForCarol();
  play(g.carol[1] + g.carol[2]);
  play(g.carol[3]);
  pause(20000);

  // The parade, 2 columns a step.
  for (g.paradeCol = -50; g.paradeCol <= 8;
       g.paradeCol = static_cast<std::int16_t>(g.paradeCol + 2)) {
    paradeStep();
    pause(8000);
    if (g.paradeCol == -40) play(g.carol[4] + g.carol[5]);
  }
  place(19);
  play(g.carol[6] + g.carol[7]);

  // Sprite 19's lower part moves off to the right with the parade.
  for (g.paradeCol = 10; g.paradeCol <= 16;
       g.paradeCol = static_cast<std::int16_t>(g.paradeCol + 2)) {
    paradeStep();
    g.skipRows = 51;
    g.spriteRow[19] = 77;
    g.spriteCol[19] = static_cast<std::int16_t>(g.paradeCol + 3);
    g.drawBytes = 21;
    clearRect(4 * g.spriteCol[19] - 1, 77, 4 * g.spriteCol[19] - 8, 127);
    place(19);
    pause(7400);
  }
  play(g.carol[8]);
  g.spriteCol[20] = static_cast<std::int16_t>(g.paradeCol + 1);
  place(20);
  play(g.carol[9]);

  // Sprite 20 takes over and moves on to the right edge.
  for (g.paradeCol = 18; g.paradeCol <= 76;
       g.paradeCol = static_cast<std::int16_t>(g.paradeCol + 2)) {
    paradeStep();
    g.spriteCol[20] = static_cast<std::int16_t>(g.paradeCol + 3);
    if (g.spriteCol[20] < 79) {
      clearRect(4 * g.spriteCol[20] - 1, g.spriteRow[20], 4 * g.spriteCol[20] - 8,
                g.spriteRow[20] + 50);
    }
    place(20);
    pause(7400);
  }
  waitForCarol();
}

}  // namespace yule
