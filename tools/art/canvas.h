#pragma once
// A picture being drawn: one colour number (0 to 3) a pixel, or kClear where a stamp leaves the
// pixel below it alone. The pictures are drawn on full-screen canvases and the sprites are cut
// out of them, so that every piece matches what lies around it on the screen.
#include <cstdint>
#include <functional>
#include <vector>

namespace yule::art {

inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kCyan = 1;
inline constexpr std::uint8_t kRed = 2;
inline constexpr std::uint8_t kWhite = 3;
inline constexpr std::uint8_t kClear = 255;

// A fill: the colour of pixel (x, y) in screen coordinates, so that patterns line up across
// pieces drawn at different times.
using Paint = std::function<std::uint8_t(int x, int y)>;

Paint solid(std::uint8_t c);
// Ordered (Bayer 4 x 4) dither from `a` (level 0) to `b` (level 16).
Paint dither(std::uint8_t a, std::uint8_t b, int level);
// Dither whose level runs from `levelTop` at row y0 to `levelBottom` at row y1.
Paint vgradient(std::uint8_t a, std::uint8_t b, int y0, int levelTop, int y1, int levelBottom);
Paint checker(std::uint8_t a, std::uint8_t b);

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h, std::uint8_t fill = kBlack);

  int width() const { return w_; }
  int height() const { return h_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  std::uint8_t get(int x, int y) const { return inside(x, y) ? px_[y * w_ + x] : kClear; }
  void set(int x, int y, std::uint8_t c) {
    if (c != kClear && inside(x, y)) px_[y * w_ + x] = c;
  }
  void set(int x, int y, const Paint& p) { set(x, y, p(x, y)); }

  // Rectangles are inclusive of both corners, which may come in either order.
  void fill(int x0, int y0, int x1, int y1, const Paint& p);
  void fill(int x0, int y0, int x1, int y1, std::uint8_t c) { fill(x0, y0, x1, y1, solid(c)); }
  void frame(int x0, int y0, int x1, int y1, std::uint8_t c);
  void hline(int x0, int x1, int y, std::uint8_t c) { fill(x0, y, x1, y, c); }
  void vline(int x, int y0, int y1, std::uint8_t c) { fill(x, y0, x, y1, c); }
  void line(int x0, int y0, int x1, int y1, std::uint8_t c);
  // Thick line: a disc of radius r stamped along it.
  void thickLine(int x0, int y0, int x1, int y1, int r, std::uint8_t c);
  void disc(int cx, int cy, int r, const Paint& p) { ellipse(cx, cy, r, r, p); }
  void disc(int cx, int cy, int r, std::uint8_t c) { disc(cx, cy, r, solid(c)); }
  void ellipse(int cx, int cy, int rx, int ry, const Paint& p);
  void ellipse(int cx, int cy, int rx, int ry, std::uint8_t c) {
    ellipse(cx, cy, rx, ry, solid(c));
  }
  void ellipseOutline(int cx, int cy, int rx, int ry, std::uint8_t c);
  void circle(int cx, int cy, int r, std::uint8_t c) { ellipseOutline(cx, cy, r, r, c); }
  // Filled polygon (even-odd rule, pixel centres).
  void polygon(const std::vector<std::pair<int, int>>& pts, const Paint& p);
  void polygon(const std::vector<std::pair<int, int>>& pts, std::uint8_t c) {
    polygon(pts, solid(c));
  }
  void polyline(const std::vector<std::pair<int, int>>& pts, std::uint8_t c);

  // Copies `src` with its top left corner at (x, y); kClear pixels leave the canvas alone.
  void stamp(const Canvas& src, int x, int y);
  // Stamps `src` with each of its drawn pixels replaced by colour c (silhouettes, shadows).
  void stampColour(const Canvas& src, int x, int y, std::uint8_t c);
  // Puts colour c on every clear or black pixel next to a drawn pixel of `src` (an outline).
  void outline(const Canvas& src, int x, int y, std::uint8_t c);
  // The rectangle (x, y, w, h) as a new canvas.
  Canvas crop(int x, int y, int w, int h) const;
  Canvas mirrored() const;
  // Replaces colour `from` by `to` inside the rectangle.
  void recolour(int x0, int y0, int x1, int y1, std::uint8_t from, std::uint8_t to);

  const std::vector<std::uint8_t>& pixels() const { return px_; }

 private:
  int w_ = 0;
  int h_ = 0;
  std::vector<std::uint8_t> px_;
};

}  // namespace yule::art
