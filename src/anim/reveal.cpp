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

// One side of the box at a step: the strip along it, `thickness` thick (bytes for the upright
// sides, rows for the lying ones) and as long as the box, is painted; the snow's window takes
// the side's place (in pixels); then the side moves by `move`, outward.
void revealSide(float& side, float move, std::int16_t thickness, bool upright,
                std::int16_t& window) {
  pc().charge(pc().cost().revealEdge);
  if (upright) {
    g.revealCol = r(side);
    g.revealRow = r(g.boxTop);
    g.drawBytes = thickness;
    g.drawRows = wrap16(r(g.boxBottom - g.boxTop) + 1);
  } else {
    g.revealRow = r(side);
    g.revealCol = r(g.boxLeft);
    g.drawBytes = wrap16(r(g.boxRight - g.boxLeft) + 1);
    g.drawRows = thickness;
  }
  g.stripUpright = upright ? kTrue : kFalse;
  revealStrip();
  window = r(upright ? side * 4.0f : side);
  side = side + move;
}

// The box as one byte by one row at the start point, each side's step towards the sprite's
// edge and the thickness of its strips.
void setUpReveal() {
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
  pc().charge(pc().cost().revealSetUp);
}

// After the last step: the whole sprite at once, or, with snow, its edges around the last snow
// frames (the strips have painted the inside), and the snow back in its own window.
void finishReveal() {
  pc().charge(pc().cost().revealFinish);
  std::int16_t zero = 0;
  if (g.revealSnow == 0) {
    effect::put(g.snowLeft, g.snowTop, g.recordPlace, zero, zero, zero, zero);
    return;
  }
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
  const int steps = g.effectSteps;
  setUpReveal();
  for (int t = 1; t <= steps - 1; ++t) {
    pc().charge(pc().cost().revealStep);
    // The snow falls inside the box as the previous step left it.
    if (t % 7 == 0 && g.revealSnow != 0) {
      effect::snowWindow(g.revealWinLeft, g.revealWinTop, g.revealWinRight, g.revealWinBottom);
      effect::snowFrame();
    }
    revealSide(g.boxLeft, -g.stepLeft, g.stripLeftBytes, true, g.revealWinLeft);
    revealSide(g.boxTop, -g.stepUp, g.stripTopRows, false, g.revealWinTop);
    revealSide(g.boxRight, g.stepRight, g.stripRightBytes, true, g.revealWinRight);
    revealSide(g.boxBottom, g.stepDown, g.stripBottomRows, false, g.revealWinBottom);
  }
  finishReveal();
  clearPutParameters();
}

}  // namespace yule
