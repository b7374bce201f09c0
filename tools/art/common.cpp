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

// A red bow tying the rope in a corner square of 12 x 11 pixels with its top left at (x, y);
// `flip` mirrors it for the right-hand corners.
void cornerBow(Canvas& c, int x, int y, bool flip) {
  static const char* kArt[11] = {
      "cc........cc",  //
      "crr......rrc",  //
      ".rwrr..rrwr.",  //
      ".rrrrrrrrrr.",  //
      "..rrrrrrrr..",  //
      "...rwwwwr...",  //
      "..rrrrrrrr..",  //
      ".rrrr..rrrr.",  //
      ".rrr....rrr.",  //
      "crr......rrc",  //
      "cc........cc",  //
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
  cornerBow(c, 0, 0, false);
  cornerBow(c, 308, 0, true);
  cornerBow(c, 0, 189, false);
  cornerBow(c, 308, 189, true);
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
  // Wall: dark boards with a dim cyan grain, lit at the edges.
  c.fill(x0, y0, x1, y1, dither(kBlack, kCyan, 3));
  for (int y = y0 + 3; y <= y1; y += 4)
    c.hline(x0 + 1, x1 - 1, y, kBlack);
  c.vline(x0, y0, y1, kCyan);
  c.vline(x1, y0, y1, kBlack);
  // Roof: white snow over a red eave, a chimney on the right slope.
  const int mid = (x0 + x1) / 2;
  const int chX = mid + (x1 - mid) / 2;
  c.fill(chX - 2, y0 - roof * 3 / 4, chX + 2, y0 - roof / 3, kRed);
  c.hline(chX - 3, chX + 3, y0 - roof * 3 / 4 - 1, kWhite);
  c.polygon({{x0 - 4, y0 + 1}, {mid, y0 - roof}, {x1 + 4, y0 + 1}}, kWhite);
  c.polygon({{x0 - 1, y0 - 1}, {mid, y0 - roof + 3}, {x1 + 1, y0 - 1}}, dither(kWhite, kCyan, 4));
  c.hline(x0 - 4, x1 + 4, y0 + 1, kRed);
  for (int x = x0 - 2; x < x1 + 3; x += 3)
    c.vline(x, y0 + 2, y0 + 2 + (x * 5) % 3, kWhite);
  // Windows, in rows; a door at the foot.
  const int w = x1 - x0;
  const int n = std::max(1, w / 14);
  for (int wy = y0 + 6; wy + 9 < y1 - 12 || wy == y0 + 6; wy += 16) {
    for (int i = 0; i < n; ++i) {
      const int wx = x0 + (i + 1) * w / (n + 1);
      const bool lit = litWindows && rng.range(0, 4) != 0;
      window(c, wx - 3, wy, wx + 3, wy + 7, lit ? dither(kRed, kWhite, 5) : solid(kBlack));
    }
  }
  if (y1 - y0 > 24) {
    const int dx = x0 + w / 2 + (rng.range(0, 1) ? -w / 5 : w / 5);
    c.fill(dx - 3, y1 - 11, dx + 3, y1, kRed);
    c.frame(dx - 3, y1 - 11, dx + 3, y1, kBlack);
    c.set(dx + 2, y1 - 5, kWhite);
  }
}

void snowGround(Canvas& c, int x0, int x1, int y, int y1) {
  for (int x = x0; x <= x1; ++x) {
    const int top = y + int(std::lround(1.5 * std::sin(x * 0.07) + std::sin(x * 0.023 + 1.0)));
    for (int yy = top; yy <= y1; ++yy) {
      const int depth = yy - top;
      std::uint8_t col = kWhite;
      if (depth > 3) col = dither(kWhite, kCyan, std::min(6, 1 + depth / 4))(x, yy);
      c.set(x, yy, col);
    }
  }
}

}  // namespace yule::art

namespace yule::art {

void moon(Canvas& c, int cx, int cy, int r, bool crescent, bool seas) {
  const int ry = r * 5 / 6;
  c.ellipse(cx, cy, r, ry, kWhite);
  if (crescent) {
    c.ellipse(cx + r / 2, cy - ry / 5, r, ry, kBlack);
    return;
  }
  c.ellipseOutline(cx, cy, r, ry, kCyan);
  if (!seas) return;
  // Seas: soft cyan patches.
  c.ellipse(cx - r / 3, cy - ry / 4, r / 4, ry / 5, dither(kWhite, kCyan, 6));
  c.ellipse(cx + r / 4, cy + ry / 5, r / 3, ry / 4, dither(kWhite, kCyan, 5));
  c.ellipse(cx + r / 8, cy - ry / 2, r / 6, ry / 8, dither(kWhite, kCyan, 4));
  c.ellipseOutline(cx, cy, r, ry, kCyan);
}

void streetLamp(Canvas& c, int x, int top, int bottom) {
  c.vline(x, top + 8, bottom, kCyan);
  c.vline(x + 1, top + 8, bottom, kBlack);
  c.fill(x - 2, bottom - 1, x + 2, bottom, kCyan);
  // Halo, lantern, cap.
  for (int y = top - 8; y <= top + 14; ++y)
    for (int xx = x - 12; xx <= x + 12; ++xx) {
      const double d = std::hypot((xx - x) / 12.0, (y - top - 3) / 11.0);
      if (d < 1.0 && c.get(xx, y) == kBlack)
        c.set(xx, y, dither(kBlack, kCyan, int(5 * (1.0 - d)))(xx, y));
    }
  c.fill(x - 3, top, x + 3, top + 7, dither(kWhite, kRed, 3));
  c.frame(x - 3, top, x + 3, top + 7, kBlack);
  c.hline(x - 4, x + 4, top - 1, kWhite);
  c.hline(x - 2, x + 2, top - 2, kWhite);
  c.set(x, top - 3, kWhite);
}

void hills(Canvas& c, int x0, int x1, int base, double amp, double freq, double phase, int y1,
           const Paint& fillTop, const Paint& fillDeep, int deepAfter) {
  for (int x = x0; x <= x1; ++x) {
    const int top = base + int(std::lround(amp * std::sin(x * freq + phase)));
    for (int y = top; y <= y1; ++y)
      c.set(x, y, (y - top) < deepAfter ? fillTop(x, y) : fillDeep(x, y));
    c.set(x, top, kWhite);
  }
}

void church(Canvas& c, int x0, int x1, int wallTop, int bottom, int spireTop) {
  const int mid = (x0 + x1) / 2;
  // Nave with a snowy roof.
  c.fill(x0, wallTop, x1, bottom, dither(kBlack, kCyan, 3));
  c.polygon({{x0 - 3, wallTop}, {mid, wallTop - (x1 - x0) / 3}, {x1 + 3, wallTop}}, kWhite);
  // Tower and spire on the left end.
  const int tw = std::max(6, (x1 - x0) / 4);
  c.fill(x0, wallTop - (x1 - x0) / 3 - 6, x0 + tw, bottom, dither(kBlack, kCyan, 4));
  c.frame(x0, wallTop - (x1 - x0) / 3 - 6, x0 + tw, bottom, kCyan);
  c.polygon({{x0 - 1, wallTop - (x1 - x0) / 3 - 6},
             {x0 + tw / 2, spireTop},
             {x0 + tw + 1, wallTop - (x1 - x0) / 3 - 6}},
            kWhite);
  c.vline(x0 + tw / 2, spireTop - 4, spireTop, kWhite);
  c.hline(x0 + tw / 2 - 1, x0 + tw / 2 + 1, spireTop - 3, kWhite);
  // Lit windows: a round one in the tower, tall ones in the nave.
  c.disc(x0 + tw / 2, wallTop - (x1 - x0) / 3 + 2, 1, kRed);
  for (int x = x0 + tw + 4; x + 2 < x1; x += 6)
    c.fill(x, wallTop + 3, x + 1, wallTop + 8, kRed);
  c.fill(mid + 2, bottom - 7, mid + 5, bottom, kRed);
}

}  // namespace yule::art
