#include "anim/placement.h"

#include "gfx/picture.h"
#include "gfx/sprite_put.h"
#include "program/globals.h"
#include "program/numbers.h"

namespace yule {

namespace {

// The picture area: byte columns 3 to 76, between the border pieces at the screen's edges.
constexpr int kFirstColumn = 3;
constexpr int kRightEdge = 77;  // the first column past the picture area
constexpr int kLastColumn = 76;

}  // namespace

void clearPutParameters() {
  g.skipBytes = 0;
  g.skipRows = 0;
  g.drawBytes = 0;
  g.drawRows = 0;
}

void readPositionTable(const Position* table, std::size_t count) {
  for (std::size_t i = 0; i < count && i + 1 < g.spriteCol.size(); ++i) {
    g.spriteCol[i + 1] = static_cast<std::int16_t>(table[i].x / 4);  // toward zero
    g.spriteRow[i + 1] = table[i].row;
  }
}

void placeSprite() {
  const int n = g.spriteNo;
  const SpriteTable& table = spriteTable();
  // A sprite number without a place, or a directory entry that leads outside the table, draws
  // nothing.
  if (n < 0 || n >= static_cast<int>(g.spriteCol.size())) {
    clearPutParameters();
    return;
  }
  const std::int32_t place = std::int32_t{table[n]} + 1;
  if (place < 0 || place >= kSpriteTableWords) {
    clearPutParameters();
    return;
  }
  const int bytesPerRow = table[place] / 8;  // toward zero
  const int col = g.spriteCol[n];

  if (g.drawBytes == 0) g.drawBytes = wrap16(bytesPerRow - g.skipBytes);
  g.putCol = static_cast<std::int16_t>(col);
  bool draw = true;
  if (g.noClip == kFalse) {
    if (col < kFirstColumn) {
      // The sprite's own left skip gives way to the cut at the picture area's left edge.
      g.skipBytes = wrap16(kFirstColumn - col);
      g.putCol = kFirstColumn;
      g.drawBytes = wrap16(g.drawBytes - g.skipBytes);
    }
    // Measured from the sprite's own column, also when the put was moved to column 3.
    if (col + g.drawBytes > kRightEdge) g.drawBytes = wrap16(kRightEdge - col);
    if (g.putCol < kFirstColumn || g.putCol > kLastColumn) draw = false;
    if (g.drawBytes + g.skipBytes > bytesPerRow || g.skipBytes < 0 || g.drawBytes < 0) {
      draw = false;
    }
  }
  if (draw) {
    g.recordPlace = place;
    BLKPUT(g.putCol, g.spriteRow[n], g.recordPlace, g.skipBytes, g.skipRows, g.drawBytes,
           g.drawRows);
  }
  clearPutParameters();
}

}  // namespace yule
