#include "flow/main_loop.h"

#include "card/menu.h"
#include "flow/screen_setup.h"
#include "gfx/snow.h"
#include "platform/machine.h"

namespace yule {

void runProgram() {
  setUpScreen();
  startSnowfall();
  // The opening scene takes its place here.
  for (;;) {
    runMenu();  // returns when the viewer chooses the show; the program ends from inside it
    // The show takes its place here.
  }
}

}  // namespace yule
