#include "flow/main_loop.h"

#include "flow/screen_setup.h"
#include "gfx/snow.h"
#include "platform/machine.h"

namespace yule {

void runProgram() {
  setUpScreen();
  startSnowfall();
  // The scenes and the menu take their places here as they land; until then the program ends
  // after its start-up.
  pc().endProgram();
}

}  // namespace yule
