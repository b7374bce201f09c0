// The last scene, on picture 7: the picture opens up while the carol begins, then stands still
// while the rest of the carol plays in the foreground.
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "scenes/script.h"

namespace yule {

void playScene7() {
  loadScenePicture("ZEVA7.QPC");
  g.spriteCol[1] = 6;
  g.spriteRow[1] = 48;
  clearPutParameters();
  for (int i = 1; i <= 7; ++i) {
    g.carol[i] = kPicture7Carol[i - 1];
  }
  play(g.carol[1] + g.carol[2]);
  reveal(1, 100, 50, 60, false);
  scriptDone();
  // carol(3) switches to the foreground: each call returns once its last note has started.
  for (int i = 3; i <= 7; ++i) {
    play(g.carol[i]);
  }
}

}  // namespace yule
