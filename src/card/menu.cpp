#include "card/menu.h"

#include "anim/placement.h"
#include "anim/show_observer.h"
#include "card/greeting.h"
#include "gfx/picture.h"
#include "pc/machine.h"
#include "program/globals.h"
#include "scenes/scene_data.h"
#include "scenes/script.h"

namespace yule {

namespace {

void drawMenuScreen() {
  reveal(4, 100, 40, 100, false);
  clearRect(12, 185, 307, 186);
  clearPutParameters();
  place(5);
}

}  // namespace

void runMenu() {
  Machine& m = pc();
  g.pictureName = "ZEVA7.QPC";
  loadPicture(g.menuLoadStatus);  // from 0, whatever the last load left in it
  readPositionTable(kMenuPositions.data(), kMenuPositions.size());
  for (;;) {
    drawMenuScreen();
    if (ShowObserver* o = showObserver()) o->menuShown();
    for (;;) {
      m.flushKeys();  // keys typed during the show are thrown away
      g.keyText = std::string(1, m.waitKey());
      if (g.keyText == "1") {
        choiceOneScene();
        return;
      }
      if (g.keyText == "2") {
        makeCard();
        break;  // the menu screen again, without loading the picture
      }
      if (g.keyText == "E" || g.keyText == "e") m.endProgram();
      place(4);
      pause(10000);
      place(5);
    }
  }
}

void choiceOneScene() {
  g.snowLeft = 29;
  g.snowTop = 101;
  g.snowRight = 132;
  g.snowBottom = 182;
  placeRowByRow(6);
  setSnowWindow();
  for (int i = 0; i < 50; ++i) {
    snowFrame();
    pause(5000);
  }
}

}  // namespace yule
