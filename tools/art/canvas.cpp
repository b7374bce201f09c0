/*
 * Builds fill patterns as closures over pixel coordinates and rasterises shapes, stamps and
 * silhouettes into a flat byte grid. A shape works out which pixels it covers and passes each
 * colour, fixed or asked of a Paint, to set, which drops kClear and positions off the canvas, so
 * shapes may hang over the edges. Only the constructor, mirrored and recolour touch the grid
 * directly. Larger shapes rest on simpler ones: frame on fill, thickLine on ellipse, polyline on
 * line.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace yule::art {

namespace {

// Holds each threshold from 0 to 15 once, so level n turns n pixels of a 4 x 4 block to the second
// colour.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// In C++ -1 % 4 is -1; this gives 3. Paints do meet negative coordinates, since ellipse and
// polygon ask for a colour before set clips.
int mod(int a, int m) {
  return ((a % m) + m) % m;
}

}  // namespace

Paint solid(std::uint8_t c) {
  return [c](int, int) { return c; };
}

Paint dither(std::uint8_t a, std::uint8_t b, int level) {
  return [a, b, level](int x, int y) { return kBayer[mod(y, 4)][mod(x, 4)] < level ? b : a; };
}

Paint vgradient(std::uint8_t a, std::uint8_t b, int y0, int levelTop, int y1, int levelBottom) {
  return [=](int x, int y) {
    // Equal rows would divide by zero, so they use levelTop. Levels 0 to 16 over rows 10 to 20
    // give 8 at row 15.
    const double t = y1 == y0 ? 0.0 : std::clamp((y - y0) / double(y1 - y0), 0.0, 1.0);
    const int level = int(std::lround(levelTop + t * (levelBottom - levelTop)));
    return kBayer[mod(y, 4)][mod(x, 4)] < level ? b : a;
  };
}

Paint checker(std::uint8_t a, std::uint8_t b) {
  return [a, b](int x, int y) { return ((x + y) & 1) ? b : a; };
}

Canvas::Canvas(int w, int h, std::uint8_t fill) : w_(w), h_(h), px_(std::size_t(w) * h, fill) {}

void Canvas::fill(int x0, int y0, int x1, int y1, const Paint& p) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  for (int y = std::max(y0, 0); y <= std::min(y1, h_ - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, w_ - 1); ++x)
      set(x, y, p(x, y));
}

void Canvas::frame(int x0, int y0, int x1, int y1, std::uint8_t c) {
  hline(x0, x1, y0, c);
  hline(x0, x1, y1, c);
  vline(x0, y0, y1, c);
  vline(x1, y0, y1, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once, so both tests see the same error and one pass can step diagonally. From (0, 0)
    // to (4, 2) the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::thickLine(int x0, int y0, int x1, int y1, int r, std::uint8_t c) {
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    const int x = n ? x0 + (x1 - x0) * i / n : x0;
    const int y = n ? y0 + (y1 - y0) * i / n : y0;
    disc(x, y, r, c);
  }
}

void Canvas::ellipse(int cx, int cy, int rx, int ry, const Paint& p) {
  // A zero ry would divide by zero below, so a flat ellipse becomes a line or a single pixel.
  if (rx <= 0 || ry <= 0) {
    fill(cx - std::max(rx, 0), cy - std::max(ry, 0), cx + std::max(rx, 0), cy + std::max(ry, 0), p);
    return;
  }
  for (int dy = -ry; dy <= ry; ++dy) {
    // The extra ry in the divisor keeps the end rows from shrinking to one pixel: radius 2 gives
    // rows of 3, 5, 5, 5 and 3.
    const double t = 1.0 - (dy * dy) / (double(ry) * ry + ry);
    if (t < 0) continue;
    const int half = int(std::floor(rx * std::sqrt(t) + 0.5));
    for (int dx = -half; dx <= half; ++dx)
      set(cx + dx, cy + dy, p(cx + dx, cy + dy));
  }
}

void Canvas::ellipseOutline(int cx, int cy, int rx, int ry, std::uint8_t c) {
  Canvas shape(2 * rx + 3, 2 * ry + 3, kClear);
  shape.ellipse(rx + 1, ry + 1, rx, ry, kWhite);
  for (int y = 0; y < shape.height(); ++y)
    for (int x = 0; x < shape.width(); ++x) {
      if (shape.get(x, y) == kClear) continue;
      const bool edge = shape.get(x - 1, y) == kClear || shape.get(x + 1, y) == kClear ||
                        shape.get(x, y - 1) == kClear || shape.get(x, y + 1) == kClear;
      if (edge) set(cx - rx - 1 + x, cy - ry - 1 + y, c);
    }
}

void Canvas::polygon(const std::vector<std::pair<int, int>>& pts, const Paint& p) {
  if (pts.size() < 3) return;
  int ymin = pts[0].second, ymax = pts[0].second;
  for (const auto& q : pts) {
    ymin = std::min(ymin, q.second);
    ymax = std::max(ymax, q.second);
  }
  for (int y = ymin; y <= ymax; ++y) {
    // Corners are whole numbers, so a scan at y + 0.5 never hits one and the crossings come in
    // pairs. The row at ymax stays empty, unlike in fill: a square from 0 to 4 covers pixels 0 to
    // 3.
    const double yc = y + 0.5;
    std::vector<double> xs;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const auto [ax, ay] = pts[i];
      const auto [bx, by] = pts[(i + 1) % pts.size()];
      if ((ay <= yc && by > yc) || (by <= yc && ay > yc)) {
        xs.push_back(ax + (yc - ay) * double(bx - ax) / double(by - ay));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const int xa = int(std::ceil(xs[i] - 0.5));
      const int xb = int(std::floor(xs[i + 1] - 0.5));
      for (int x = xa; x <= xb; ++x)
        set(x, y, p(x, y));
    }
  }
}

void Canvas::polyline(const std::vector<std::pair<int, int>>& pts, std::uint8_t c) {
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    line(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second, c);
}

void Canvas::stamp(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i)
      set(x + i, y + j, src.get(i, j));
}

void Canvas::stampColour(const Canvas& src, int x, int y, std::uint8_t c) {
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i)
      if (src.get(i, j) != kClear) set(x + i, y + j, c);
}

void Canvas::outline(const Canvas& src, int x, int y, std::uint8_t c) {
  // Black does not count as drawn here, though it does in stampColour.
  auto drawn = [&](int i, int j) { return src.get(i, j) != kClear && src.get(i, j) != kBlack; };
  // Runs one pixel past each side so that shapes touching the edge of src get their outline too;
  // get answers kClear out there.
  for (int j = -1; j <= src.height(); ++j)
    for (int i = -1; i <= src.width(); ++i) {
      if (drawn(i, j)) continue;
      if (drawn(i - 1, j) || drawn(i + 1, j) || drawn(i, j - 1) || drawn(i, j + 1))
        set(x + i, y + j, c);
    }
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
  Canvas out(w, h, kBlack);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const std::uint8_t c = get(x + i, y + j);
      out.set(i, j, c == kClear ? kBlack : c);
    }
  return out;
}

Canvas Canvas::mirrored() const {
  Canvas out(w_, h_, kClear);
  for (int j = 0; j < h_; ++j)
    for (int i = 0; i < w_; ++i)
      out.px_[j * w_ + i] = px_[j * w_ + (w_ - 1 - i)];
  return out;
}

// Unlike fill, this does not swap reversed corners: they change nothing. As it bypasses set,
// `from` and `to` may be kClear.
void Canvas::recolour(int x0, int y0, int x1, int y1, std::uint8_t from, std::uint8_t to) {
  for (int y = std::max(y0, 0); y <= std::min(y1, h_ - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, w_ - 1); ++x)
      if (px_[y * w_ + x] == from) px_[y * w_ + x] = to;
}

}  // namespace yule::art
