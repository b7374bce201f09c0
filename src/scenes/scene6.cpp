// The scene of picture 6, the one with the longest pauses: a few pieces drawn slowly, then the
// whole picture opening up.
#include "anim/placement.h"
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "scenes/script.h"

namespace yule {

void setUpScene6() {
  // Here the positions are read before the picture is loaded.
  readPositionTable(kPicture6Positions.data(), kPicture6Positions.size());
  for (int i = 1; i <= 11; ++i) {
    g.carol[i] = kPicture6Carol[i - 1];
  }
  loadScenePicture("ZEVA6.QPC");
  clearPutParameters();
  play(g.carol[1] + g.carol[2]);
}

void playScene6() {
  play(g.carol[3] + g.carol[4]);
  play(g.carol[5]);
  play(g.carol[6] + g.carol[7]);
  place(1);
  for (int k = 1; k <= 4; ++k) {
    pause(32000);
  }
  play(g.carol[8] + g.carol[9]);
  place(3);
  for (int k = 1; k <= 3; ++k) {
    pause(25000);
  }
  place(4);
  pause(12000);
  play(g.carol[10]);
  place(2);
  for (int k = 1; k <= 2; ++k) {
    pause(30000);
  }
  play(g.carol[11]);
  place(5);
  for (int k = 1; k <= 4; ++k) {
    pause(30000);
  }
  reveal(6, 120, 60, 125, false);
  for (int k = 1; k <= 2; ++k) {
    pause(32000);
  }
  waitForCarol();
}

}  // namespace yule
