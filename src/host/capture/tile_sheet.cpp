/*
 * Draws captioned screens into one palette image, row by row from the top left. The sheet is sized
 * from the tile count, filled with the ground colour, and then each tile's screen and caption are
 * drawn over it.
 */
#include "host/capture/tile_sheet.h"

#include <algorithm>

#include "pc/font8x8.h"
#include "pc/screen.h"

namespace yule {

namespace {

constexpr int kGap = 6;       // pixels between tiles and around the sheet
constexpr int kCaption = 12;  // the caption strip under each tile
// Indices of the two greys that tileSheet() appends after the screen's colours 0 to 3.
constexpr std::uint8_t kGround = 4, kInk = 5;
static_assert(kSheetTileWidth == kScreenWidth, "a tile shows whole screen rows");

}  // namespace

IndexedImage tileSheet(const std::vector<SheetTile>& tiles, int columns, const Palette& palette) {
  columns = std::max(1, columns);
  const int count = int(tiles.size());
  // Rounds up: 7 tiles in 3 columns take 3 rows. With no tiles the sheet still has room for one.
  const int rows = std::max(1, (count + columns - 1) / columns);
  const int cols = std::max(1, std::min(columns, count));
  IndexedImage img;
  img.width = kGap + cols * (kSheetTileWidth + kGap);
  img.height = kGap + rows * (kSheetTileHeight + kCaption + kGap);
  img.pixels.assign(std::size_t(img.width) * img.height, kGround);
  img.palette.assign(palette.begin(), palette.end());
  img.palette.push_back(0x303030);
  img.palette.push_back(0xE0E0E0);
  for (int t = 0; t < count; ++t) {
    const int ox = kGap + (t % columns) * (kSheetTileWidth + kGap);
    const int oy = kGap + (t / columns) * (kSheetTileHeight + kCaption + kGap);
    const ScreenBuffer& screen = tiles[std::size_t(t)].screen;
    for (int y = 0; y < kSheetTileHeight; ++y) {
      // Each screen row is shown 1.2 rows high, the way the monitor stretched it.
      const int sy = y * kScreenHeight / kSheetTileHeight;
      // Writes a full screen row through a bare pointer, hence the assertion on the tile width.
      decodeRow(screen, sy, &img.pixels[std::size_t(oy + y) * img.width + ox]);
    }
    const std::string& caption = tiles[std::size_t(t)].caption;
    // Captions are cut at what fits the tile, 8 pixels a character.
    const int maxChars = kSheetTileWidth / 8;
    for (int i = 0; i < int(caption.size()) && i < maxChars; ++i) {
      const unsigned char ch = static_cast<unsigned char>(caption[std::size_t(i)]);
      // Bytes from 128 up are drawn as a question mark.
      const std::uint8_t* glyph = kFont8x8[ch < 128 ? ch : '?'];
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx)
          if (glyph[gy] & (0x80u >> gx))
            img.pixels[std::size_t(oy + kSheetTileHeight + 2 + gy) * img.width + ox + 8 * i + gx] =
                kInk;
    }
  }
  return img;
}

}  // namespace yule
