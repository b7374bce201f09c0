// The scene of picture 3: three pieces at the top while the snow band grows downward, a
// carousel with a twinkling pair, a piece opening up, and a second carousel with a flicker.
#include "anim/placement.h"
#include "program/globals.h"
#include "program/numbers.h"
#include "scenes/flicker_random.h"
#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "scenes/script.h"

namespace yule {

void setUpScene3() {
  // Wipe the old snow away: the right and bottom edges stay as the previous scene left them.
  g.snowLeft = 1000;
  g.snowTop = 12;
  setSnowWindow();
  for (int frame = 1; frame <= 15; ++frame) {
    snowFrame();
  }
  loadScenePicture("ZEVA3.QPC");
  g.snowLeft = 13;
  g.snowTop = 12;
  g.snowRight = 307;
  g.snowBottom = 187;
  setSnowWindow();
  snowFrame();
  readPositionTable(kPicture3Positions.data(), kPicture3Positions.size());
  for (int i = 1; i <= 8; ++i) {
    g.carol[i] = kPicture3Carol[i - 1];
  }
  clearPutParameters();
  snowFrame();
}

void playScene3() {
  play(g.carol[1] + g.carol[2] + g.carol[3]);
  g.snowBottom = 50;
  play(g.carol[4]);

  // The top pieces, while the snow band grows downward.
  for (int i = 1; i <= 3; ++i) {
    g.snowLeft = 13;
    g.snowTop = 12;
    g.snowRight = 307;
    setSnowWindow();
    g.snowBottom = static_cast<std::int16_t>(g.snowBottom + 30);
    snowFrame();
    place(i);
    pause(5000);
  }
  g.snowBottom = 186;
  g.snowLeft = 13;
  g.snowTop = 12;
  g.snowRight = 307;
  setSnowWindow();
  snowFrame();
  place(3);
  place(3);
  place(3);
  snowFrame();
  place(3);

  // First phase: the carousel of sprites 6 to 10 with an empty slot, the pair 4 and 5, snow.
  g.carouselSlot = 1;
  g.pairSwitch = 1;
  play(g.carol[5]);
  play(g.carol[6]);
  for (int pass = 1; pass <= 8; ++pass) {
    for (int step = 1; step <= 20; ++step) {
      int pauseCount = 1000;
      if (step % 5 == 0) {
        if (g.carouselSlot == 6) {
          g.carouselSlot = 1;
        } else {
          place(g.carouselSlot + 5);
          ++g.carouselSlot;
          pauseCount -= 150;
        }
      }
      if (step % 10 == 0) {
        place(g.pairSwitch + 3);
        g.pairSwitch = static_cast<std::int16_t>(3 - g.pairSwitch);
        pauseCount -= 600;
      }
      if (step % 4 == 0) snowFrame();
      pause(pauseCount);
    }
    if (pass == 5) play(g.carol[7] + g.carol[8]);
  }

  reveal(11, 100, 40, 100, false);

  // Second phase: the carousel of sprites 14 to 20, the pair 12 and 13, the flicker; no snow.
  g.carouselSlot = 1;
  g.pairSwitch = 1;
  for (int pass = 1; pass <= 7; ++pass) {
    for (int step = 1; step <= 20; ++step) {
      int pauseCount = 2000;
      if (step % 5 == 0) {
        if (g.carouselSlot == 8) {
          g.carouselSlot = 1;
        } else {
          place(g.carouselSlot + 13);
          ++g.carouselSlot;
          pauseCount -= 150;
        }
      }
      if (step % 10 == 0) {
        place(g.pairSwitch + 11);
        g.pairSwitch = static_cast<std::int16_t>(3 - g.pairSwitch);
        pauseCount -= 600;
      }
      if (step % 2 == 0) {
        const float r = nextFlickerRandom();
        place(toInt16(2.0f * r + 21.0f));
        pauseCount -= 150;
      }
      pause(pauseCount);
    }
  }
  waitForCarol();
}

}  // namespace yule
