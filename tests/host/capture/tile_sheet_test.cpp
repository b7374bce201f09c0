#include "host/capture/tile_sheet.h"

#include <gtest/gtest.h>

#include "pc/font8x8.h"
#include "pc/machine.h"

namespace yule {
namespace {

// A screen whose row y has colour `colourOf(y)` everywhere.
ScreenBuffer rowsScreen(std::uint8_t (*colourOf)(int)) {
  ScreenBuffer s{};
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t c = colourOf(y);
    const std::uint8_t byte = std::uint8_t(c << 6 | c << 4 | c << 2 | c);
    for (int b = 0; b < 80; ++b)
      s[rowOffset(y) + b] = byte;
  }
  return s;
}

const Palette kPalette = {0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF};

TEST(TileSheet, TilesGoInRowsWithCaptionsUnderThem) {
  std::vector<SheetTile> tiles(5);
  tiles[4].screen = rowsScreen([](int) -> std::uint8_t { return 2; });
  tiles[4].caption.assign(1, 'M');  // `= "M"` meets GCC 12's false -Wrestrict at -O3
  const IndexedImage img = tileSheet(tiles, 4, kPalette);
  // 6 pixels around and between tiles; each tile 320 x 240 with a 12-row caption strip.
  EXPECT_EQ(img.width, 6 + 4 * 326);
  EXPECT_EQ(img.height, 6 + 2 * 258);
  ASSERT_EQ(img.palette.size(), 6u);
  auto at = [&](int x, int y) { return img.pixels[std::size_t(y) * img.width + x]; };
  EXPECT_EQ(at(0, 0), 4);          // the ground
  EXPECT_EQ(at(6, 6), 0);          // first tile, black screen
  EXPECT_EQ(at(6, 264), 2);        // fifth tile: second row, first column
  EXPECT_EQ(at(6 + 326, 264), 4);  // nothing beside it
  // The caption's "M" under the fifth tile, in the ink colour, from its glyph.
  const int capY = 264 + 240 + 2;
  for (int gy = 0; gy < 8; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      EXPECT_EQ(at(6 + gx, capY + gy),
                (kFont8x8[static_cast<unsigned char>('M')][gy] & (0x80u >> gx)) ? 5 : 4);
}

TEST(TileSheet, ScreenRowsAreStretchedToFourByThree) {
  // Each screen row gets its own colour pattern; count how often each appears in the tile.
  const ScreenBuffer s = rowsScreen([](int y) -> std::uint8_t { return std::uint8_t(y % 4); });
  const IndexedImage img = tileSheet({SheetTile{s, ""}}, 1, kPalette);
  int runs = 0, previous = -1, total = 0;
  for (int y = 0; y < kSheetTileHeight; ++y) {
    const int c = img.pixels[std::size_t(6 + y) * img.width + 6];
    if (c != previous) ++runs;
    previous = c;
    ++total;
  }
  EXPECT_EQ(total, 240);
  EXPECT_EQ(runs, 200);  // every screen row shows, once or twice, none is lost
  EXPECT_EQ(img.pixels[std::size_t(6 + 239) * img.width + 6], 199 % 4);
}

TEST(TileSheet, NoTilesGiveJustTheGround) {
  const IndexedImage img = tileSheet({}, 4, kPalette);
  EXPECT_EQ(img.width, 6 + 326);
  for (std::uint8_t p : img.pixels)
    ASSERT_EQ(p, 4);
}

}  // namespace
}  // namespace yule
