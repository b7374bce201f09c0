// The first scene of the show, on picture 2: a band sweep, two three-image animations, a frame
// closing in on the first, two pieces opening up with snow inside them, and the snow stopping
// from the top down.
#include "anim/placement.h"
#include "gfx/snow.h"
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "scenes/script.h"

namespace yule {

void storeCarol2() {
  for (int i = 1; i <= 9; ++i) {
    g.carol[i] = kPicture2Carol[i - 1];
  }
}

void setUpScene2() {
  // A window beyond the screen: the frames erase every flake and draw none.
  g.snowLeft = 1000;
  g.snowTop = 12;
  g.snowRight = 306;
  g.snowBottom = 186;
  setSnowWindow();
  for (int frame = 1; frame <= 15; ++frame) {
    snowFrame();
  }
  g.snowLeft = 12;
  setSnowWindow();
  loadScenePicture("ZEVA2.QPC");
  readPositionTable(kPicture2Positions.data(), 9);
  storeCarol2();
  clearPutParameters();
  g.pictureName.clear();
}

void playScene2() {
  play(g.carol[1] + g.carol[2]);
  play(g.carol[3]);

  // Sprite 1 painted in from the right; the snow window itself stays as it is.
  g.bandBytes = 2;
  g.bandRows = 5;
  g.snowLeft = 12;
  g.snowTop = 11;
  g.snowRight = 300;
  g.snowBottom = 187;
  g.spriteNo = 1;
  sweepNow();

  play(g.carol[4] + g.carol[5]);
  snowFrame();
  g.cycleSprite = 1;
  g.carol[4].clear();
  g.carol[5].clear();
  play(g.carol[6] + g.carol[7]);
  play(g.carol[8] + g.carol[9]);

  // The first animation: sprites 2, 3, 4 in turn, with snow.
  for (int step = 1; step <= 50; ++step) {
    ++g.cycleSprite;
    place(g.cycleSprite);
    if (g.cycleSprite == 4) g.cycleSprite = 1;
    snowFrame();
    pause(4000);
  }
  play(g.carol[1]);
  play(g.carol[2] + g.carol[3]);

  // The picture closes in on the animation, which goes on inside.
  g.frameMode = 1;
  g.snowLeft = 165;
  g.snowRight = 248;
  g.snowTop = 89;
  g.snowBottom = 156;
  g.frameColour = 0;
  g.effectSteps = 25;
  closeFrameNow();
  for (int step = 1; step <= 10; ++step) {
    g.spriteNo = static_cast<std::int16_t>(g.cycleSprite + 1);
    snowFrame();
    place(g.spriteNo);
    pause(5000);
    ++g.cycleSprite;
    if (g.cycleSprite == 4) g.cycleSprite = 1;
  }

  // Sprite 5 opens up with snow inside it; the second animation runs over it.
  reveal(5, 70, 56, 126, true);
  for (int step = 1; step <= 30; ++step) {
    g.spriteNo = static_cast<std::int16_t>(g.cycleSprite + 5);
    snowFrame();
    pause(5000);
    place(g.spriteNo);
    ++g.cycleSprite;
    if (g.cycleSprite == 4) g.cycleSprite = 1;
  }

  // Sprite 9 opens up over it, still in 70 steps.
  g.spriteNo = 9;
  g.revealCol = 40;
  g.revealRow = 130;
  g.revealSnow = kTrue;
  revealNow();
  for (int step = 1; step <= 25; ++step) {
    snowFrame();
    pause(5000);
  }

  // The snow stops from the top down, ten rows at a time; the end is read once.
  const std::int16_t lastTop = g.snowBottom;
  for (g.snowTop = 12; g.snowTop <= lastTop;
       g.snowTop = static_cast<std::int16_t>(g.snowTop + 10)) {
    setSnowWindow();
    snowFrame();
    pause(5000);
  }
  waitForCarol();
}

}  // namespace yule
