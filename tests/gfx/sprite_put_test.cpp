#include "gfx/sprite_put.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfx/picture_fixture.h"

namespace yule {
namespace {

using testing::loadSprites;
using testing::patternSprite;
using testing::recordOf;
using testing::screenByte;
using testing::spriteByte;
using testing::TestSprite;

class SpritePutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgram(MachineConfig{});
    sprite_ = patternSprite(10, 6);  // B = 10, H = 6
    loadSprites({sprite_});
    record_ = recordOf(1);
  }
  void put(int column, int row, int left, int top, int count, int rows) {
    const auto c = static_cast<std::int16_t>(column), r = static_cast<std::int16_t>(row);
    const auto l = static_cast<std::int16_t>(left), t = static_cast<std::int16_t>(top);
    const auto n = static_cast<std::int16_t>(count), m = static_cast<std::int16_t>(rows);
    BLKPUT(c, r, record_, l, t, n, m);
  }
  int nonZeroBytes() const {
    int n = 0;
    for (std::uint8_t b : pc().screen())
      n += b != 0;
    return n;
  }

  TestSprite sprite_;
  std::int32_t record_ = 0;
};

// Which sprite bytes land where: screen rows row..row+rows-1 get sprite rows top.., columns
// column..column+bytes-1 get sprite bytes left..; nothing else is drawn.
TEST_F(SpritePutTest, SkipAndCountRules) {
  struct Case {
    const char* what;
    int column, row, left, top, count, rows;
    int bytes, drawnRows;  // what the put must draw
  };
  const Case cases[] = {
      {"whole sprite", 20, 40, 0, 0, 0, 0, 10, 6},
      {"count equal to the width is the rest of the row", 20, 40, 2, 0, 10, 0, 8, 6},
      {"count 3 moves three bytes", 20, 40, 0, 0, 3, 0, 3, 6},
      {"left skip with count 0", 20, 40, 7, 0, 0, 0, 3, 6},
      {"top skip and row count", 20, 40, 0, 2, 0, 3, 10, 3},
      {"top skip alone runs to the last row", 20, 40, 0, 4, 0, 0, 10, 2},
      {"odd first row", 20, 11, 1, 1, 5, 4, 5, 4},
      {"row count 0 with top skip H draws nothing", 20, 40, 0, 6, 0, 0, 0, 0},
      {"count 0 with left skip B draws nothing", 20, 40, 10, 0, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    put(c.column, c.row, c.left, c.top, c.count, c.rows);
    EXPECT_EQ(nonZeroBytes(), c.bytes * c.drawnRows);
    for (int r = 0; r < c.drawnRows; ++r) {
      for (int j = 0; j < c.bytes; ++j) {
        ASSERT_EQ(screenByte(c.row + r, c.column + j), spriteByte(sprite_, c.top + r, c.left + j))
            << "row " << r << " byte " << j;
      }
    }
  }
}

TEST_F(SpritePutTest, OddFirstRowLandsOnItsOwnLineThenTheNextEven) {
  put(5, 11, 0, 0, 0, 2);
  EXPECT_EQ(pc().screen()[rowOffset(11) + 5], spriteByte(sprite_, 0, 0));
  EXPECT_EQ(pc().screen()[rowOffset(12) + 5], spriteByte(sprite_, 1, 0));
  EXPECT_EQ(rowOffset(11), 8192 + 400);
  EXPECT_EQ(rowOffset(12), 480);
}

TEST_F(SpritePutTest, RowsRunOnPastTheirEndIntoTheRecord) {
  // Left skip 8 with 4 bytes: bytes 8, 9 of each row and then 0, 1 of the row below it.
  put(0, 0, 8, 0, 4, 2);
  EXPECT_EQ(screenByte(0, 2), spriteByte(sprite_, 1, 0));
  EXPECT_EQ(screenByte(1, 3), spriteByte(sprite_, 2, 1));
}

TEST_F(SpritePutTest, CopiesWholeBytesAndIsIdempotent) {
  pc().screen().fill(0xFF);
  loadSprites({TestSprite{3, 2, std::vector<std::uint8_t>(6, 0)}});
  put(10, 10, 0, 0, 0, 0);
  for (int r = 10; r < 12; ++r) {
    for (int c = 10; c < 13; ++c)
      EXPECT_EQ(screenByte(r, c), 0);
  }
  EXPECT_EQ(screenByte(10, 13), 0xFF);
  loadSprites({sprite_});
  put(30, 50, 1, 1, 4, 3);
  const ScreenBuffer once = pc().screen();
  put(30, 50, 1, 1, 4, 3);
  EXPECT_EQ(std::memcmp(once.data(), pc().screen().data(), kScreenBytes), 0);
}

// Arguments that reach outside the screen or the table: what is drawn is left open, but nothing
// outside the buffer is written and nothing outside the table read (the sanitizer build and the
// fuzz target check the memory; here the parts that are on the screen must be right).
TEST_F(SpritePutTest, ArgumentsBeyondTheScreenAndTable) {
  put(78, 0, 0, 0, 0, 1);  // runs on into the next bytes of the buffer
  EXPECT_EQ(pc().screen()[78], spriteByte(sprite_, 0, 0));
  EXPECT_EQ(pc().screen()[87], spriteByte(sprite_, 0, 9));
  SetUp();
  put(-3, 0, 0, 0, 0, 1);  // bytes before the buffer are left out
  EXPECT_EQ(pc().screen()[0], spriteByte(sprite_, 0, 3));
  SetUp();
  put(0, -1, 0, 0, 0, 2);  // row -1 is off the screen; the next row is row 0
  EXPECT_EQ(screenByte(0, 0), spriteByte(sprite_, 1, 0));
  SetUp();
  put(0, 199, 0, 0, 0, 0);  // rows below 199 fall into the gap and the end of the buffer
  EXPECT_EQ(screenByte(199, 0), spriteByte(sprite_, 0, 0));
  const int extremes[] = {-32768, -8193, -1, 1, 79, 199, 8191, 32767};
  for (int a : extremes) {
    for (int b : extremes) {
      put(a, b, a, b, a, b);
      put(b, a, 0, 0, b, a);
      put(a, a, b, b, 0, 0);
    }
  }
  for (std::int32_t place : {-1, 0, kSpriteTableWords - 2, kSpriteTableWords - 1, 1 << 20}) {
    spriteTable()[kSpriteTableWords - 2] = 32760;
    spriteTable()[kSpriteTableWords - 1] = 32767;
    record_ = place;
    put(0, 0, 0, 0, 0, 0);
    put(0, 0, -32768, -32768, 32767, 32767);
  }
}

}  // namespace
}  // namespace yule
