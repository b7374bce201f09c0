// The band sweep: 40 bands, each a small window sliding leftward 7 pixels a frame and painting
// the sprite's own pixels behind it; the bottom band sets off first, each band above it one
// frame later.
#include <cmath>

#include "anim/effect_trace.h"
#include "anim/effects.h"
#include "anim/sprite_lookup.h"
#include "pc/machine.h"
#include "program/globals.h"
#include "program/numbers.h"

namespace yule {

void sweepReveal() {
  Machine& m = pc();
  const Costs& cost = m.cost();

  g.recordPlace = recordPlaceOf(g.spriteNo);
  g.bandX[41] = g.snowRight;
  float rowValue = static_cast<float>(g.snowTop - 4);
  g.leftCol = wrap16(g.snowLeft / 4);
  // Band 1 is the top band and starts furthest right; each band below starts 7 pixels nearer.
  for (int k = 1; k <= 40; ++k) {
    m.charge(cost.sweepSetUpBand);
    g.bandDone[k] = 0;
    g.bandX[41 - k] = wrap16(g.bandX[42 - k] + 7);
    rowValue = rowValue + 4.375f;
    g.bandY[k] = toInt16(std::floor(rowValue));
  }

  std::int16_t zero = 0;
  for (int frame = 1; frame <= 100; ++frame) {
    for (int k = 1; k <= 40; ++k) {
      m.charge(cost.sweepBand);
      g.bandX[k] = wrap16(g.bandX[k] - 7);
      g.skipRows = wrap16(g.bandY[k] - g.snowTop);
      if (g.bandDone[k] == 1) continue;
      if (g.bandX[k] < g.snowLeft) {
        // The window has reached the left edge: the band's first bytes complete it. The bands
        // below are all complete already, so the frame ends here.
        g.bandDone[k] = 1;
        m.charge(cost.sweepWindow);
        effect::put(g.leftCol, g.bandY[k], g.recordPlace, zero, g.skipRows, g.bandBytes,
                    g.bandRows);
        break;
      }
      if (g.bandX[k] <= g.snowRight) {
        m.charge(cost.sweepWindow);
        std::int16_t column = wrap16(g.bandX[k] / 4);
        g.skipBytes = wrap16(column - g.leftCol);
        effect::put(column, g.bandY[k], g.recordPlace, g.skipBytes, g.skipRows, g.bandBytes,
                    g.bandRows);
      }
    }
  }

  // The whole sprite once more completes whatever the windows did not reach.
  m.charge(cost.sweepFinish);
  std::int16_t column = wrap16(g.snowLeft / 4);
  effect::put(column, g.snowTop, g.recordPlace, zero, zero, zero, zero);
  g.skipRows = 0;
}

}  // namespace yule
