// The closing frame: four bands of one colour move in from the edges of the picture area until
// only the target rectangle is left open, while the snow and the target's own animation go on.
#include "anim/effect_trace.h"
#include "anim/effects.h"
#include "pc/machine.h"
#include "program/globals.h"
#include "program/numbers.h"

namespace yule {

namespace {

std::int16_t r(float x) {
  return toInt16(x);
}

}  // namespace

void closeFrame() {
  Machine& m = pc();
  const Costs& cost = m.cost();

  effect::snowFrame();
  // The open area starts as the picture area.
  g.frameLeft = 13.0f;
  g.frameTop = 12.0f;
  g.frameRight = 306.0f;
  g.frameBottom = 187.0f;
  // Fewer than one step is taken as one.
  const int steps = g.effectSteps;
  const float n = static_cast<float>(steps >= 1 ? steps : 1);
  g.stepLeft = static_cast<float>(g.snowLeft - 13) / n;
  g.stepRight = static_cast<float>(306 - g.snowRight) / n;
  g.stepUp = static_cast<float>(g.snowTop - 12) / n;
  g.stepDown = static_cast<float>(187 - g.snowBottom) / n;
  m.charge(cost.closeSetUp);

  for (int t = 1; t <= steps - 2; ++t) {
    // Each band runs from its edge's old place to the new one, across the whole open area as
    // the bands before it in this step left it.
    m.charge(cost.closeBand);
    effect::fill(r(g.frameLeft), r(g.frameTop), r(g.frameLeft + g.stepLeft), r(g.frameBottom),
                 g.frameColour);
    g.frameLeft = g.frameLeft + g.stepLeft;

    m.charge(cost.closeBand);
    effect::fill(r(g.frameLeft), r(g.frameBottom), r(g.frameRight), r(g.frameBottom - g.stepDown),
                 g.frameColour);
    g.frameBottom = g.frameBottom - g.stepDown;

    m.charge(cost.closeBand);
    effect::fill(r(g.frameRight), r(g.frameTop), r(g.frameRight - g.stepRight), r(g.frameBottom),
                 g.frameColour);
    g.frameRight = g.frameRight - g.stepRight;

    m.charge(cost.closeBand);
    effect::fill(r(g.frameLeft), r(g.frameTop), r(g.frameRight), r(g.frameTop + g.stepUp),
                 g.frameColour);
    g.frameTop = g.frameTop + g.stepUp;

    // The snow falls only in what is still open.
    m.charge(cost.closeStep);
    std::int16_t x1 = r(g.frameLeft), y1 = r(g.frameTop), x2 = r(g.frameRight),
                 y2 = r(g.frameBottom);
    effect::snowWindow(x1, y1, x2, y2);

    if (g.frameMode == 2) {
      // Two images take turns every fifth step; the snow moves on every third step as well.
      if (t % 5 == 0) {
        g.spriteNo = g.twinkleSprite;
        effect::place();
        effect::snowFrame();
        g.twinkleSprite = wrap16(21 - g.twinkleSprite);
      } else if (t % 3 == 0) {
        effect::snowFrame();
      }
    } else if (t % 2 != 0) {
      // Three images take turns on the odd steps.
      g.spriteNo = wrap16(g.cycleSprite + 1);
      effect::place();
      effect::snowFrame();
      g.cycleSprite = wrap16(g.cycleSprite + 1);
      if (g.cycleSprite == 4) g.cycleSprite = 1;
    }
  }

  // The last fills close the frame exactly one pixel outside the target.
  m.charge(cost.closeFinish);
  effect::fill(r(g.frameLeft), r(g.frameTop), g.snowLeft - 1, r(g.frameBottom), g.frameColour);
  effect::fill(r(g.frameLeft), r(g.frameBottom), r(g.frameRight), g.snowBottom + 1, g.frameColour);
  effect::fill(r(g.frameRight), r(g.frameTop), g.snowRight + 1, r(g.frameBottom), g.frameColour);
  effect::fill(r(g.frameLeft), r(g.frameTop), r(g.frameRight), g.snowTop - 1, g.frameColour);
  effect::snowWindow(g.snowLeft, g.snowTop, g.snowRight, g.snowBottom);
  effect::snowFrame();
}

}  // namespace yule
