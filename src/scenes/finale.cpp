// The closing scene, on picture 2 again: three pieces opening up with snow, the animations of
// the first scene of the show, and a frame closing in on the pair at the top.
#include "anim/placement.h"
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "scenes/script.h"

namespace yule {

void setUpFinale() {
  // No frame here: the first frame that runs erases the flakes on the screen.
  g.snowLeft = 1000;
  setSnowWindow();
  loadScenePicture("ZEVA2.QPC");
  readPositionTable(kPicture2Positions.data(), kPicture2Positions.size());
  storeCarol2();
  play(g.carol[1] + g.carol[2]);
  play(g.carol[3]);
  clearPutParameters();
}

void playFinale() {
  play(g.carol[4] + g.carol[5]);
  reveal(9, 70, 40, 130, true);
  play(g.carol[6] + g.carol[7]);
  for (int step = 1; step <= 25; ++step) {
    snowFrame();
    pause(5000);
    if (step == 15) play(g.carol[8] + g.carol[9]);
  }

  g.cycleSprite = 1;
  play(g.carol[1]);
  play(g.carol[2]);
  reveal(5, 70, 40, 126, true);
  for (int step = 1; step <= 40; ++step) {
    snowFrame();
    pause(5000);
    place(g.cycleSprite + 5);
    ++g.cycleSprite;
    if (g.cycleSprite == 4) g.cycleSprite = 1;
  }

  play(g.carol[3]);
  reveal(1, 70, 56, 100, true);
  g.cycleSprite = 1;
  g.twinkleSprite = 11;
  for (int step = 1; step <= 200; ++step) {
    if (step % 10 == 0) {
      g.twinkleSprite = static_cast<std::int16_t>(21 - g.twinkleSprite);
      place(g.twinkleSprite);
      snowFrame();
      ++g.cycleSprite;
      place(g.cycleSprite);
      if (g.cycleSprite == 4) g.cycleSprite = 1;
    } else if (step % 5 == 0) {
      snowFrame();
      ++g.cycleSprite;
      place(g.cycleSprite);
      if (g.cycleSprite == 4) g.cycleSprite = 1;
    }
    pause(1300);
  }

  // The frame closes in on the pair at the top, which goes on taking turns.
  g.frameMode = 2;
  g.snowLeft = 128;
  g.snowTop = 18;
  g.snowRight = 273;
  g.snowBottom = 73;
  g.frameColour = 0;
  g.effectSteps = 35;
  closeFrameNow();

  // The last frame erases every flake.
  g.snowLeft = 1000;
  setSnowWindow();
  snowFrame();
  place(10);
  waitForCarol();
}

}  // namespace yule
