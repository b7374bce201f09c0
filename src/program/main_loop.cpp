#include "program/main_loop.h"

#include "anim/show_observer.h"
#include "card/menu.h"
#include "gfx/snow.h"
#include "pc/machine.h"
#include "program/screen_setup.h"
#include "scenes/scenes.h"

namespace yule {

namespace {

// One scene: its set-up (none for the last scene) and its performance, told to the observer.
void runScene(const char* name, void (*setUp)(), void (*perform)()) {
  if (ShowObserver* o = showObserver()) o->sceneStarting(name);
  if (setUp) setUp();
  perform();
  if (ShowObserver* o = showObserver()) o->sceneFinished(name);
}

// The show, from picture 2 to picture 7. Nothing clears the screen between the scenes.
void runShow() {
  runScene("scene2", setUpScene2, playScene2);
  runScene("scene3", setUpScene3, playScene3);
  runScene("scene4", setUpScene4, playScene4);
  runScene("scene5", setUpScene5, playScene5);
  runScene("scene6", setUpScene6, playScene6);
  runScene("finale", setUpFinale, playFinale);
  runScene("scene7", nullptr, playScene7);
}

}  // namespace

void runProgram() {
  setUpScreen();
  startSnowfall();
  runScene("opening", setUpScene1, playScene1);
  for (;;) {
    runMenu();  // returns when the viewer chooses the show; the program ends from inside it
    runShow();
  }
}

ProgramEnd runToEnd() {
  Machine& m = pc();
  try {
    runProgram();
  } catch (const ProgramEnd& end) {
    m.speaker().cutOff(m.now());
    return end;
  } catch (...) {
    m.speaker().cutOff(m.now());
    throw;
  }
}

}  // namespace yule
