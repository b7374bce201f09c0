/*
 * Each drawing or snow call is reported to the installed observer first and carried out second, so
 * the observer finds the screen as it was before that call. Without an observer only the call
 * itself is made.
 */
#include "anim/effect_trace.h"

#include "anim/placement.h"
#include "anim/show_observer.h"
#include "gfx/snow.h"
#include "gfx/sprite_put.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule {

namespace {

// `args` is filled from the front in the order EffectEvent lists. Slots a call does not use are 0,
// so an observer has to read them by `call`.
void tell(EffectCall call, std::array<int, 7> args) {
  if (ShowObserver* o = showObserver()) o->effectStep(EffectEvent{call, args});
}

}  // namespace

namespace effect {

void put(const std::int16_t& column, const std::int16_t& row, const std::int32_t& record,
         const std::int16_t& left, const std::int16_t& top, const std::int16_t& count,
         const std::int16_t& rows) {
  tell(EffectCall::put, {column, row, static_cast<int>(record), left, top, count, rows});
  BLKPUT(column, row, record, left, top, count, rows);
}

void fill(int x1, int y1, int x2, int y2, int colour) {
  tell(EffectCall::fill, {x1, y1, x2, y2, colour, 0, 0});
  pc().fillRect(x1, y1, x2, y2, colour);
}

void place() {
  tell(EffectCall::place, {g.spriteNo, 0, 0, 0, 0, 0, 0});
  placeSprite();
}

void snowWindow(const std::int16_t& x1, const std::int16_t& y1, const std::int16_t& x2,
                const std::int16_t& y2) {
  tell(EffectCall::snowWindow, {x1, y1, x2, y2, 0, 0, 0});
  SNOWWIN(x1, y1, x2, y2);
}

void snowFrame() {
  tell(EffectCall::snowFrame, {});
  SNOWFALL(g.snowStep);
}

}  // namespace effect

}  // namespace yule
