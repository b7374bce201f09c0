// The opening scene, on picture 1: the border, the picture built piece by piece, the twinkle of
// its top pair, performed once at start-up.
#include "anim/placement.h"
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "scenes/script.h"

namespace yule {

void setUpScene1() {
  loadScenePicture("ZEVA1.QPC");
  readPositionTable(kOpeningPositions.data(), kOpeningPositions.size());
  for (int i = 1; i <= 4; ++i) {
    g.carol[i] = kOpeningCarol[i - 1];
  }
  play(g.carol[1] + g.carol[2]);
  g.carol[1].clear();
  g.carol[2].clear();
  for (int i = 5; i <= 9; ++i) {
    g.carol[i] = kOpeningCarol[i - 1];
  }
  clearPutParameters();
}

void playScene1() {
  // The border pieces stand at the screen's edges, outside the picture area.
  g.noClip = kTrue;
  for (int i = 11; i <= 14; ++i) {
    place(i);
  }
  g.noClip = kFalse;
  place(1);
  play(g.carol[3]);
  play(g.carol[4]);
  play(g.carol[5]);
  for (int pass = 1; pass <= 4; ++pass) {
    for (int i = 7; i <= 10; ++i) {
      place(i);
      pause(8000);
    }
  }
  play(g.carol[6]);
  play(g.carol[7]);
  for (int i = 2; i <= 6; ++i) {
    place(i);
    pause(8000);
  }
  g.growDelay = 10000;
  play(g.carol[8]);
  play(g.carol[9]);
  // The top pair takes turns, more slowly each time.
  for (int pass = 1; pass <= 4; ++pass) {
    for (int i = 5; i <= 6; ++i) {
      place(i);
      pause(g.growDelay);
      g.growDelay = static_cast<std::int16_t>(g.growDelay + (5 - pass) * 225);
    }
  }
  place(5);
  for (g.growDelay = 1; g.growDelay <= 5; ++g.growDelay) {
    pause(32000);
  }
  waitForCarol();
}

}  // namespace yule
