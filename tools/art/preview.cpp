/*
 * Lays out every picture's sprites on one labelled sheet per picture and writes each as a palette
 * PNG. For each picture, every sprite is stamped on its own black screen, the screens are scaled
 * into a captioned grid, and the grid is saved. A failed write ends the run with an exception,
 * leaving the sheets already written.
 */
#include "preview.h"

#include <stdexcept>

#include "host/capture/png_file.h"
#include "lettering.h"

namespace yule::art {

namespace {

namespace fs = std::filesystem;

yule::IndexedImage sheet(const std::vector<std::pair<std::string, Canvas>>& tiles, int perRow,
                         const std::vector<std::uint32_t>& palette) {
  // Tiles at 2 x 2.4 (4:3), with a caption strip under each.
  const int tw = 640, th = 480, cap = 20, pad = 8;
  // Rounds up, so 7 tiles at 5 a row give (7 + 4) / 5 = 2 rows; no tiles give 0 rows and an image
  // only 8 pixels high.
  const int rows = (int(tiles.size()) + perRow - 1) / perRow;
  yule::IndexedImage img;
  img.width = pad + perRow * (tw + pad);
  img.height = pad + rows * (th + cap + pad);
  img.pixels.assign(std::size_t(img.width) * img.height, 4);
  img.palette = palette;
  // Exactly four entries must come first, so that the grey pushed next is entry 4, the number the
  // gaps were filled with above.
  img.palette.resize(4);
  img.palette.push_back(0x404040);
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    const int ox = pad + int(t % perRow) * (tw + pad),
              oy = pad + int(t / perRow) * (th + cap + pad);
    const Canvas& c = tiles[t].second;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        // Takes the nearest pixel: for a tile 200 rows high, output rows 0 to 2 show row 0, and
        // rows 3 and 4 show row 1.
        const int sx = x * c.width() / tw, sy = y * c.height() / th;
        img.pixels[std::size_t(oy + y) * img.width + ox + x] = c.get(sx, sy);
      }
    // Only the width is clipped. The mask must stay within 26 rows (the strip less 2, plus the
    // padding) to remain inside the image on the last row.
    Canvas text = textMask(tiles[t].first, Lettering::kLarge);
    for (int y = 0; y < text.height(); ++y)
      for (int x = 0; x < text.width() && x < tw; ++x)
        if (text.get(x, y) != kClear)
          img.pixels[std::size_t(oy + th + 2 + y) * img.width + ox + x] = 3;
  }
  return img;
}

void save(const fs::path& path, const yule::IndexedImage& img) {
  if (const yule::Status written = yule::writeIndexedPng(path, img); !written)
    throw std::runtime_error(written.reason());
}

}  // namespace

void writeSpriteSheets(const std::vector<Picture>& pics, const fs::path& dir) {
  fs::create_directories(dir);
  const std::vector<std::uint32_t> pc = {0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF};
  for (std::size_t i = 0; i < pics.size(); ++i) {
    std::vector<std::pair<std::string, Canvas>> tiles;
    for (std::size_t n = 0; n < pics[i].sprites.size(); ++n) {
      // Every tile is a full 320 x 200 screen, so all sprites appear at one scale and their sizes
      // can be compared.
      Canvas tile(320, 200, kBlack);
      const Sprite& s = pics[i].sprites[n];
      tile.stamp(s.image, 0, 0);
      tiles.push_back({std::to_string(n + 1) + " " + s.role, tile});
    }
    save(dir / ("sprites_" + std::to_string(i + 1) + ".png"), sheet(tiles, 5, pc));
  }
}

}  // namespace yule::art
