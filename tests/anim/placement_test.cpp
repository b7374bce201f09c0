/*
 * Checks how placeSprite turns a sprite number, a column, a row and one-shot cut requests in the
 * shared state g into bytes on the emulated screen, and how readPositionTable fills those columns
 * and rows. Each case starts from a reset program with two pattern sprites loaded, sets g, makes
 * the call and then reads both g and screen memory. The reset has to come before g is set, since
 * the cases share one global state.
 */
#include "anim/placement.h"

#include <gtest/gtest.h>

#include "gfx/picture_fixture.h"

namespace yule {
namespace {

using testing::loadSprites;
using testing::patternSprite;
using testing::recordOf;
using testing::screenByte;
using testing::spriteByte;
using testing::TestSprite;

constexpr int kRow = 20;

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgram(MachineConfig{});
    // Load order gives the sprite numbers, so the cases pick narrow_ with 1 and wide_ with 2.
    // Their heights, 4 and 2 rows, are the row counts expected of uncut draws.
    narrow_ = patternSprite(10, 4);   // sprite 1: 10 bytes wide
    wide_ = patternSprite(80, 2, 3);  // sprite 2: 80 bytes wide
    loadSprites({narrow_, wide_});
  }
  // Counts over the whole screen, so a byte drawn outside the expected rectangle shows up too.
  int nonZeroBytes() const {
    int n = 0;
    for (std::uint8_t b : pc().screen())
      n += b != 0;
    return n;
  }

  TestSprite narrow_, wide_;
};

TEST_F(PlacementTest, ClippingToThePictureArea) {
  struct Case {
    const char* what;
    // Zero in drawBytes or drawRows asks for no limit: at column 10, drawBytes 4 draws 4 bytes,
    // while 11 exceeds the width of 10 and draws nothing.
    int sprite, col, skipBytes, skipRows, drawBytes, drawRows, noClip;
    int putCol, firstByte, bytes;  // bytes = 0: nothing drawn
    int firstRow, rows;
  };
  // Clipped drawing starts no further left than column 3 and is cut at column 77. At column 0 the
  // 10-byte sprite loses 3 bytes, so it starts at column 3 with its byte 3 and 7 bytes remain; at
  // column 70 it keeps 77 - 70 = 7.
  const Case cases[] = {
      {"column 0", 1, 0, 0, 0, 0, 0, kFalse, 3, 3, 7, 0, 4},
      {"column 70", 1, 70, 0, 0, 0, 0, kFalse, 70, 0, 7, 0, 4},
      {"column 76", 1, 76, 0, 0, 0, 0, kFalse, 76, 0, 1, 0, 4},
      {"column 77", 1, 77, 0, 0, 0, 0, kFalse, 77, 0, 0, 0, 0},
      {"column -20", 1, -20, 0, 0, 0, 0, kFalse, 3, 0, 0, 0, 0},
      {"column -7", 1, -7, 0, 0, 0, 0, kFalse, 3, 0, 0, 0, 0},
      {"caller's drawBytes 4", 1, 10, 0, 0, 4, 0, kFalse, 10, 0, 4, 0, 4},
      {"caller's drawBytes 11", 1, 10, 0, 0, 11, 0, kFalse, 10, 0, 0, 0, 0},
      {"caller's skipRows 5 drawRows 3", 1, 10, 0, 1, 0, 3, kFalse, 10, 0, 10, 1, 3},
      {"caller's skipBytes", 1, 10, 4, 0, 0, 0, kFalse, 10, 4, 6, 0, 4},
      {"left cut replaces the caller's skip", 1, 1, 5, 0, 0, 0, kFalse, 3, 2, 3, 0, 4},
      {"negative skip", 1, 10, -1, 0, 0, 0, kFalse, 10, 0, 0, 0, 0},
      {"80 wide at column 1", 2, 1, 0, 0, 0, 0, kFalse, 3, 2, 76, 0, 2},
      {"noClip: 80 wide at column 0", 2, 0, 0, 0, 0, 0, kTrue, 0, 0, 80, 0, 2},
      {"noClip keeps the caller's skip", 1, -2, 2, 0, 0, 0, kTrue, -2, 2, 8, 0, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    const TestSprite& s = c.sprite == 1 ? narrow_ : wide_;
    g.spriteNo = static_cast<std::int16_t>(c.sprite);
    g.spriteCol[c.sprite] = static_cast<std::int16_t>(c.col);
    g.spriteRow[c.sprite] = kRow;
    g.skipBytes = static_cast<std::int16_t>(c.skipBytes);
    g.skipRows = static_cast<std::int16_t>(c.skipRows);
    g.drawBytes = static_cast<std::int16_t>(c.drawBytes);
    g.drawRows = static_cast<std::int16_t>(c.drawRows);
    g.noClip = static_cast<std::int16_t>(c.noClip);
    // A marker that survives only if placeSprite gives up before the put.
    g.recordPlace = -1;
    placeSprite();
    EXPECT_EQ(g.putCol, c.putCol);
    // Column -7 passes the cut and hands the put a row that is used up already.
    const bool put = c.bytes > 0 || c.col == -7;
    EXPECT_EQ(g.recordPlace, put ? recordOf(c.sprite) : -1);
    // The OR is zero only when all four are. The requests last for one call and are cleared even
    // when nothing is drawn, so they can't leak into the next sprite.
    EXPECT_EQ(g.skipBytes | g.skipRows | g.drawBytes | g.drawRows, 0);
    EXPECT_EQ(g.spriteNo, c.sprite);
    // Holds only because the pattern bytes are nonzero; together with the byte comparison below it
    // shows that nothing else was touched.
    EXPECT_EQ(nonZeroBytes(), c.bytes * c.rows);
    for (int r = 0; r < (c.bytes ? c.rows : 0); ++r) {
      for (int j = 0; j < c.bytes; ++j) {
        ASSERT_EQ(screenByte(kRow + r, c.putCol + j),
                  spriteByte(s, c.firstRow + r, c.firstByte + j))
            << "row " << r << " byte " << j;
      }
    }
  }
}

TEST_F(PlacementTest, SpritesWithoutAnEntryDrawNothing) {
  struct Case {
    int sprite;
    int entry;  // written into the directory; 0 leaves it as loaded
  };
  const Case cases[] = {{1, -1}, {1, 30000}, {1, -2}, {1, 26879}, {26, 0}, {-1, 0}, {0, 0}};
  for (const Case& c : cases) {
    SetUp();
    // The zero test also keeps sprite -1 from writing in front of the table.
    if (c.entry) spriteTable()[c.sprite] = static_cast<std::int16_t>(c.entry);
    spriteTable()[26880] = 0x7FF8;  // a huge width at the table's end
    g.spriteNo = static_cast<std::int16_t>(c.sprite);
    // Sprites -1 and 26 lie outside the columns 0 to 25, so no column is set for them.
    if (c.sprite >= 0 && c.sprite < 26) g.spriteCol[c.sprite] = 10;
    g.drawRows = 3;
    placeSprite();
    EXPECT_EQ(g.drawRows, 0) << c.sprite << " " << c.entry;
    EXPECT_EQ(nonZeroBytes(), 0) << c.sprite << " " << c.entry;
  }
}

// Pixel x becomes a byte column by division by 4, so 163 gives 40, and y is taken as it is. Pair i
// belongs to sprite i + 1.
TEST_F(PlacementTest, PositionTableGivesByteColumnsAndRows) {
  const Position table[] = {{12, 11}, {308, 11}, {0, 189}, {163, 5}, {-5, 7}};
  g.spriteCol[5] = 99;
  readPositionTable(table, 4);
  const int cols[] = {3, 77, 0, 40}, rows[] = {11, 11, 189, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.spriteCol[i + 1], cols[i]);
    EXPECT_EQ(g.spriteRow[i + 1], rows[i]);
  }
  EXPECT_EQ(g.spriteCol[5], 99);  // pairs beyond the count are not read
  readPositionTable(table, 5);
  EXPECT_EQ(g.spriteCol[5], -1);  // toward zero
  Position many[30] = {};
  readPositionTable(many, 30);  // more pairs than places: the rest are ignored
  EXPECT_EQ(g.spriteCol[25], 0);
}

}  // namespace
}  // namespace yule
