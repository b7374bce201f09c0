#pragma once
// A contact sheet: screens tiled in rows, each shown at the display's 4:3 (320 x 240, the rows
// spread out as a monitor shows them) with a caption under it, as one palette PNG image.
#include <string>
#include <vector>

#include "host/capture/png_file.h"
#include "pc/host.h"

namespace yule {

struct SheetTile {
  ScreenBuffer screen{};
  std::string caption;
};

inline constexpr int kSheetTileWidth = 320;
inline constexpr int kSheetTileHeight = 240;

// The tiles, `columns` to a row, in the colours of `palette`, on a dark grey ground with white
// captions (the program's 8 x 8 font). An empty list gives an image of the ground alone.
IndexedImage tileSheet(const std::vector<SheetTile>& tiles, int columns, const Palette& palette);

}  // namespace yule
