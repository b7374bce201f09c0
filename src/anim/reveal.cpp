// The growing box reveal: a box that starts as one byte by one row at the start point grows
// until it fills the sprite, and the four strips along its edges are painted with the sprite's
// own pixels at each step.
#include "anim/effect_trace.h"
#include "anim/effects.h"
#include "anim/placement.h"
#include "anim/sprite_lookup.h"
#include "pc/machine.h"
#include "program/globals.h"
#include "program/numbers.h"

namespace yule {

namespace {

std::int16_t r(float x) {
  return toInt16(x);
}

}  // namespace

// The strip asked for is (revealCol, revealRow), drawBytes x drawRows. The sprite's rectangle
// is snowLeft, snowTop, snowRight, snowBottom (columns in bytes).
void revealStrip() {
  pc().charge(pc().cost().revealStripTests);
  g.skipBytes = wrap16(g.revealCol - g.snowLeft);
  g.skipRows = wrap16(g.revealRow - g.snowTop);
  // A strip that reaches the right end: an upright one paints just the last byte column, a
  // lying one runs to the end of the row.
  if (g.drawBytes + g.skipBytes >= g.spriteBytes) {
    if (g.stripUpright != 0) {
      g.revealCol = wrap16(g.snowRight - 1);
      g.skipBytes = wrap16(g.spriteBytes - 1);
    }
    g.drawBytes = 0;
  }
  // A strip that reaches the last row: a lying one paints just that row, an upright one runs
  // down to it.
  if (g.drawRows + g.skipRows >= g.spriteRows) {
    if (g.stripUpright == 0) {
      g.revealRow = wrap16(g.snowBottom - 1);
      g.skipRows = wrap16(g.spriteRows - 1);
    }
    g.drawRows = 0;
  }
  // A strip above or left of the sprite moves onto its edge and keeps its size.
  if (g.skipRows < 0) {
    g.revealRow = g.snowTop;
    g.skipRows = 0;
  }
  if (g.skipBytes < 0) {
    g.revealCol = g.snowLeft;
    g.skipBytes = 0;
  }
  // Keeping its size, a strip moved there could run past the sprite's last row, or past the end
  // of that row; the put stops at the end of the record instead.
  if (g.spriteBytes > 0 && g.spriteRows > 0) {
    if (g.drawRows > 0 && g.skipRows + g.drawRows > g.spriteRows) g.drawRows = 0;
    const int bytes = (g.drawBytes == 0 || g.drawBytes == g.spriteBytes)
                          ? g.spriteBytes - g.skipBytes
                          : g.drawBytes;
    const int rows = g.drawRows == 0 ? g.spriteRows - g.skipRows : g.drawRows;
    if (bytes > 0 && rows > 0 &&
        (g.skipRows + rows - 1) * g.spriteBytes + g.skipBytes + bytes >
            g.spriteRows * g.spriteBytes)
      g.drawBytes = 0;
  }
  effect::put(g.revealCol, g.revealRow, g.recordPlace, g.skipBytes, g.skipRows, g.drawBytes,
              g.drawRows);
}

void revealSprite() {
  Machine& m = pc();
  const Costs& cost = m.cost();

  g.recordPlace = recordPlaceOf(g.spriteNo);
  g.spriteBytes = static_cast<std::int16_t>(tableWordAt(g.recordPlace) / 8);
  g.spriteRows = tableWordAt(g.recordPlace + 1);

  // The sprite's rectangle, columns in bytes.
  g.snowLeft = spriteColOf(g.spriteNo);
  g.snowTop = spriteRowOf(g.spriteNo);
  g.snowRight = wrap16(g.snowLeft + g.spriteBytes);
  g.snowBottom = wrap16(g.snowTop + g.spriteRows);

  g.boxLeft = static_cast<float>(g.revealCol);
  g.boxTop = static_cast<float>(g.revealRow);
  g.boxRight = static_cast<float>(g.revealCol + 1);
  g.boxBottom = static_cast<float>(g.revealRow + 1);

  // Every edge reaches the sprite's edge at the last step. Fewer than one step is taken as one.
  const int steps = g.effectSteps;
  const float n = static_cast<float>(steps >= 1 ? steps : 1);
  g.stepLeft = static_cast<float>(g.revealCol - g.snowLeft) / n;
  g.stepRight = static_cast<float>(g.snowRight - g.revealCol) / n;
  g.stepUp = static_cast<float>(g.revealRow - g.snowTop) / n;
  g.stepDown = static_cast<float>(g.snowBottom - g.revealRow) / n;

  // Each strip is one more than its step thick, so that strips of consecutive steps overlap.
  g.stripLeftBytes = r(g.stepLeft + 1.0f);
  g.stripRightBytes = r(g.stepRight + 1.0f);
  g.stripTopRows = r(g.stepUp + 1.0f);
  g.stripBottomRows = r(g.stepDown + 1.0f);
  m.charge(cost.revealSetUp);

  for (int t = 1; t <= steps - 1; ++t) {
    m.charge(cost.revealStep);
    // The snow falls inside the box as the previous step left it.
    if (t % 7 == 0 && g.revealSnow != 0) {
      effect::snowWindow(g.revealWinLeft, g.revealWinTop, g.revealWinRight, g.revealWinBottom);
      effect::snowFrame();
    }

    m.charge(cost.revealEdge);
    g.revealCol = r(g.boxLeft);
    g.revealRow = r(g.boxTop);
    g.drawBytes = g.stripLeftBytes;
    g.drawRows = wrap16(r(g.boxBottom - g.boxTop) + 1);
    g.stripUpright = kTrue;
    revealStrip();
    g.revealWinLeft = r(g.boxLeft * 4.0f);
    g.boxLeft = g.boxLeft - g.stepLeft;

    m.charge(cost.revealEdge);
    g.revealRow = r(g.boxTop);
    g.revealCol = r(g.boxLeft);
    g.drawBytes = wrap16(r(g.boxRight - g.boxLeft) + 1);
    g.drawRows = g.stripTopRows;
    g.stripUpright = kFalse;
    revealStrip();
    g.revealWinTop = r(g.boxTop);
    g.boxTop = g.boxTop - g.stepUp;

    m.charge(cost.revealEdge);
    g.revealCol = r(g.boxRight);
    g.revealRow = r(g.boxTop);
    g.drawBytes = g.stripRightBytes;
    g.drawRows = wrap16(r(g.boxBottom - g.boxTop) + 1);
    g.stripUpright = kTrue;
    revealStrip();
    g.revealWinRight = r(g.boxRight * 4.0f);
    g.boxRight = g.boxRight + g.stepRight;

    m.charge(cost.revealEdge);
    g.revealRow = r(g.boxBottom);
    g.revealCol = r(g.boxLeft);
    g.drawBytes = wrap16(r(g.boxRight - g.boxLeft) + 1);
    g.drawRows = g.stripBottomRows;
    g.stripUpright = kFalse;
    revealStrip();
    g.revealWinBottom = r(g.boxBottom);
    g.boxBottom = g.boxBottom + g.stepDown;
  }

  m.charge(cost.revealFinish);
  std::int16_t zero = 0;
  if (g.revealSnow == 0) {
    // The whole sprite at once.
    effect::put(g.snowLeft, g.snowTop, g.recordPlace, zero, zero, zero, zero);
  } else {
    // The strips have painted the inside; the edges are put around the last snow frames.
    effect::snowFrame();
    effect::put(g.snowLeft, g.snowTop, g.recordPlace, zero, zero, zero, g.edgeTopRows);
    effect::put(g.snowLeft, g.snowTop, g.recordPlace, zero, zero, g.edgeSideBytes, zero);
    std::int16_t bottomRow = wrap16(g.snowTop + g.spriteRows - 7);
    std::int16_t bottomSkip = wrap16(g.spriteRows - 7);
    effect::put(g.snowLeft, bottomRow, g.recordPlace, zero, bottomSkip, zero, zero);
    std::int16_t rightCol = wrap16(g.snowLeft + g.spriteBytes - 3);
    std::int16_t rightSkip = wrap16(g.spriteBytes - 3);
    effect::put(rightCol, g.snowTop, g.recordPlace, rightSkip, zero, zero, zero);
    effect::snowFrame();
    g.snowLeft = 12;
    g.snowTop = 12;
    g.snowRight = 307;
    g.snowBottom = 187;
    effect::snowWindow(g.snowLeft, g.snowTop, g.snowRight, g.snowBottom);
  }

  clearPutParameters();
}

}  // namespace yule
