/*
 * Turns each script step into writes to the shared globals followed by one call to the drawing,
 * snow, sound or delay code. The step is reported to the observer, if one is set, just before it
 * runs. The Now forms use the globals as they stand, so callers must fill them first.
 */
#include "scenes/script.h"

#include "anim/effects.h"
#include "anim/placement.h"
#include "anim/show_observer.h"
#include "anim/sprite_lookup.h"
#include "gfx/picture.h"
#include "gfx/snow.h"
#include "pc/machine.h"
#include "pc/music.h"
#include "program/globals.h"
#include "program/pacing.h"

namespace yule {

namespace {

// Arguments a step does not give reach the observer as zeros: a pause fills the first of the seven
// and leaves six at 0.
void tell(ScriptCall call, std::array<int, 7> args, const std::string& text = {}) {
  if (ShowObserver* o = showObserver()) o->scriptStep(ScriptEvent{call, args, text});
}

}  // namespace

void loadScenePicture(const char* name) {
  g.pictureName = name;
  loadPicture(g.loadStatus);
}

void place(int sprite) {
  g.spriteNo = static_cast<std::int16_t>(sprite);
  placeNow();
}

void placeNow() {
  tell(ScriptCall::place, {g.spriteNo, spriteColOf(g.spriteNo), spriteRowOf(g.spriteNo),
                           g.skipBytes, g.skipRows, g.drawBytes, g.drawRows});
  placeSprite();
}

void placeRowByRow(int sprite) {
  const std::int16_t top = g.snowTop;
  const std::int16_t last = g.snowBottom;
  // With top 12, the pass for r = 15 skips 3 rows and draws one at row 15. The sprite's table row
  // is overwritten and ends at the last row drawn.
  for (std::int16_t r = top; r <= last; ++r) {
    g.skipRows = static_cast<std::int16_t>(r - top);
    g.drawRows = 1;
    g.spriteRow[sprite] = r;
    place(sprite);
    pause(250);
  }
}

void pause(int count) {
  // The count is narrowed to 16 bits, so it must not exceed 32767; longer waits are made of
  // repeated calls.
  g.pauseCount = static_cast<std::int16_t>(count);
  tell(ScriptCall::pause, {g.pauseCount});
  paceDelay();
}

void play(const std::string& text) {
  tell(ScriptCall::play, {}, text);
  playMusic(text);
}

void snowFrame() {
  tell(ScriptCall::snowFrame, {});
  SNOWFALL(g.snowStep);
}

void setSnowWindow() {
  tell(ScriptCall::snowWindow, {g.snowLeft, g.snowTop, g.snowRight, g.snowBottom});
  SNOWWIN(g.snowLeft, g.snowTop, g.snowRight, g.snowBottom);
}

void reveal(int sprite, int steps, int col, int row, bool snow) {
  g.spriteNo = static_cast<std::int16_t>(sprite);
  g.effectSteps = static_cast<std::int16_t>(steps);
  g.revealCol = static_cast<std::int16_t>(col);
  g.revealRow = static_cast<std::int16_t>(row);
  g.revealSnow = snow ? kTrue : kFalse;
  revealNow();
}

void revealNow() {
  tell(ScriptCall::reveal, {g.spriteNo, g.effectSteps, g.revealCol, g.revealRow, g.revealSnow});
  revealSprite();
}

void sweepNow() {
  tell(ScriptCall::sweep, {g.spriteNo});
  sweepReveal();
}

void closeFrameNow() {
  tell(ScriptCall::frame, {g.frameMode, g.effectSteps});
  closeFrame();
}

void clearRect(int x1, int y1, int x2, int y2) {
  tell(ScriptCall::clear, {x1, y1, x2, y2});
  pc().fillRect(x1, y1, x2, y2, 0);
}

std::int16_t spriteWidthBits(int sprite) {
  return tableWordAt(recordPlaceOf(static_cast<std::int16_t>(sprite)));
}

void waitForCarol() {
  // Reported before the tune, because play may hold the script until the carol has sounded.
  scriptDone();
  play(g.waitTune);
}

void scriptDone() {
  if (ShowObserver* o = showObserver()) o->scriptDone();
}

}  // namespace yule
