#include "common.h"

#include <algorithm>
#include <cmath>

namespace yule::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One stretch of the twisted candy rope: `along` counts pixels along the rope, `across` from
// its outer edge (0) to its inner edge (6).
std::uint8_t ropePixel(int along, int across) {
  if (across == 0 || across == 6) return kCyan;
  return ((along + across) / 3) % 2 ? kRed : kWhite;
}

// A holly sprig in a corner square of 12 x 11 pixels with its top left at (x, y); `flip`
// mirrors it for the right-hand corners.
void cornerHolly(Canvas& c, int x, int y, bool flip) {
  static const char* kArt[11] = {
      "..cc....cc..",  //
      ".cccc..cccc.",  //
      "cccccccccccc",  //
      ".cccrrrrccc.",  //
      "..crrwrrrc..",  //
      "..rrrrrrrr..",  //
      "..crrrrwrc..",  //
      ".cccrrrrccc.",  //
      "cccccccccccc",  //
      ".cccc..cccc.",  //
      "..cc....cc..",  //
  };
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 12; ++i) {
      const char ch = kArt[j][flip ? 11 - i : i];
      const std::uint8_t col = ch == 'c' ? kCyan : ch == 'r' ? kRed : ch == 'w' ? kWhite : kBlack;
      c.set(x + i, y + j, col);
    }
}

}  // namespace

void drawBorder(Canvas& c) {
  // Top and bottom bands: rows 0..10 and 189..199, the rope on rows 2..8 and 191..197.
  for (int x = 0; x < 320; ++x)
    for (int t = 0; t < 7; ++t) {
      c.set(x, 2 + t, ropePixel(x, t));
      c.set(x, 197 - t, ropePixel(x + 3, t));
    }
  // Left and right bands: columns 0..11 and 308..319, the rope on x 2..8 and 311..317.
  for (int y = 11; y <= 188; ++y)
    for (int t = 0; t < 7; ++t) {
      c.set(2 + t, y, ropePixel(y, t));
      c.set(317 - t, y, ropePixel(y + 3, t));
    }
  cornerHolly(c, 0, 0, false);
  cornerHolly(c, 308, 0, true);
  cornerHolly(c, 0, 189, false);
  cornerHolly(c, 308, 189, true);
}

void blackRing(Canvas& c) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (x <= kAreaLeft || x >= kAreaRight || y <= kAreaTop || y >= kAreaBottom)
        c.set(x, y, kBlack);
}

void starField(Canvas& c, int x0, int y0, int x1, int y1, int count, std::uint32_t seed,
               bool onlyOnBlack) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const int x = rng.range(x0, x1), y = rng.range(y0, y1);
    const int kind = rng.range(0, 9);
    if (onlyOnBlack && c.get(x, y) != kBlack) continue;
    if (kind < 6) {
      c.set(x, y, kind < 2 ? kCyan : kWhite);
    } else if (kind < 9) {
      c.set(x, y, kWhite);
      if (kind == 8) c.set(x + 1, y, kCyan);
    } else {
      bool clear = true;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (onlyOnBlack && c.get(x + dx, y + dy) != kBlack) clear = false;
      if (clear) glint(c, x, y, 2);
    }
  }
}

void glint(Canvas& c, int x, int y, int r, std::uint8_t core, std::uint8_t arms) {
  for (int i = 1; i <= r; ++i) {
    const std::uint8_t a = i == r ? kCyan : arms;
    c.set(x - i, y, a);
    c.set(x + i, y, a);
    c.set(x, y - i, a);
    c.set(x, y + i, a);
  }
  c.set(x, y, core);
}

void star5(Canvas& c, int cx, int cy, int rOuter, int rInner, std::uint8_t fill, double turn) {
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + turn + i * kPi / 5;
    const double r = (i % 2) ? rInner : rOuter;
    // Pixels are taller than wide on the screen, so the star is squeezed a little in height.
    pts.emplace_back(int(std::lround(cx + r * std::cos(a))),
                     int(std::lround(cy + r * std::sin(a) * 0.84)));
  }
  c.polygon(pts, fill);
}

void fir(Canvas& c, int cx, int top, int bottom, int halfWidth, std::uint8_t body) {
  const int tiers = std::max(2, (bottom - top) / 9);
  const int h = bottom - top;
  for (int t = 0; t < tiers; ++t) {
    const int ty = top + h * t / tiers;
    const int by = top + h * (t + 1) / tiers + 2;
    const int hw = halfWidth * (t + 1) / tiers;
    const int hwTop = std::max(1, hw / 4);
    c.polygon({{cx - hwTop, ty}, {cx + hwTop, ty}, {cx + hw, by}, {cx - hw, by}}, body);
    // Snow on the tier's lower edge and on its left flank.
    c.hline(cx - hw + 1, cx + hw - 1, by, kWhite);
    for (int y = ty; y < by; ++y) {
      const int e = cx - hwTop - (hw - hwTop) * (y - ty) / std::max(1, by - ty);
      c.set(e, y, kWhite);
    }
  }
  c.set(cx, top - 1, kWhite);
  // The trunk.
  c.fill(cx - 1, bottom + 3, cx + 1, bottom + 5, kRed);
}

void window(Canvas& c, int x0, int y0, int x1, int y1, const Paint& glass) {
  c.fill(x0, y0, x1, y1, glass);
  c.frame(x0, y0, x1, y1, kWhite);
  c.vline((x0 + x1) / 2, y0, y1, kWhite);
  c.hline(x0, x1, (y0 + y1) / 2, kWhite);
}

void cottage(Canvas& c, int x0, int y0, int x1, int y1, int roof, bool litWindows,
             std::uint32_t seed) {
  Rng rng(seed);
  // Wall: dark, with a dim cyan texture of boards.
  c.fill(x0, y0, x1, y1, kBlack);
  for (int y = y0 + 2; y <= y1; y += 3) c.hline(x0, x1, y, kBlack);
  c.fill(x0, y0, x1, y1, dither(kBlack, kCyan, 3));
  c.vline(x0, y0, y1, kCyan);
  c.vline(x1, y0, y1, kCyan);
  // Roof: a white snow slab over a red edge.
  const int mid = (x0 + x1) / 2;
  c.polygon({{x0 - 4, y0}, {mid, y0 - roof}, {x1 + 4, y0}}, kWhite);
  c.line(x0 - 4, y0, mid, y0 - roof, kWhite);
  c.hline(x0 - 4, x1 + 4, y0, kRed);
  c.polygon({{x0 - 1, y0 - 1}, {mid, y0 - roof + 3}, {x1 + 1, y0 - 1}},
            dither(kWhite, kCyan, 5));
  // Windows.
  const int w = x1 - x0;
  const int n = std::max(1, w / 16);
  for (int i = 0; i < n; ++i) {
    const int wx = x0 + (i + 1) * w / (n + 1);
    const bool lit = litWindows && rng.range(0, 3) != 0;
    window(c, wx - 3, y0 + 4, wx + 3, y0 + 11, lit ? dither(kRed, kWhite, 6) : solid(kBlack));
  }
}

void snowGround(Canvas& c, int x0, int x1, int y, int y1) {
  for (int x = x0; x <= x1; ++x) {
    const int top = y + int(std::lround(1.5 * std::sin(x * 0.07) + std::sin(x * 0.023 + 1.0)));
    for (int yy = top; yy <= y1; ++yy) {
      const int depth = yy - top;
      std::uint8_t col = kWhite;
      if (depth > 2) col = dither(kWhite, kCyan, std::min(10, 2 + depth / 3))(x, yy);
      c.set(x, yy, col);
    }
  }
}

}  // namespace yule::art
