#pragma once
// A box of text that a window lays over its picture (the window keys, on Ctrl+F1; what a window
// key did, for a moment). It is drawn into the window's own pixels after the screen has been
// scaled, never into the PC's screen.
#include <cstdint>
#include <string>
#include <vector>

#include "host/window/window_scaler.h"

namespace yule {

class TextOverlay {
 public:
  // In the middle (the key list), or at the top in the middle (a notice, up to twice its size).
  enum class Place { kMiddle, kTop };
  // Lays `text` (lines ending in '\n') out over a `width` x `height` output, its glyphs as
  // large as fit nine tenths of it, up to three times their size.
  void layout(const std::string& text, int width, int height, Place place = Place::kMiddle);
  const PixelRect& box() const { return box_; }
  // Paints output rows [y0, y1) of the box into `out` (row y0 is out[0], rows `pitch` apart).
  void paint(std::uint32_t* out, int pitch, int y0, int y1) const;

 private:
  std::vector<std::string> lines_;
  int scale_ = 1;
  PixelRect box_;
};

}  // namespace yule
