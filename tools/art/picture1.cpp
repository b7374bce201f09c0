// Picture 1, the opening: a border around the screen and a Christmas tree that grows from its
// foot to a twinkling star, with a jack-in-the-box popping up at its foot.
#include <cmath>

#include "common.h"
#include "picture.h"

namespace yule::art {

namespace {

constexpr int kCx = 160;  // the tree's axis

struct Tier {
  int top, bottom, halfTop, halfBottom;
};
constexpr Tier kTiers[] = {
    {27, 56, 2, 22}, {46, 80, 7, 34}, {68, 106, 12, 46}, {94, 134, 18, 58}, {120, 154, 24, 70}};

// The lower edge of a tier: branch tips hanging down every 12 pixels.
int droop(int dx, int half) {
  const double phase = std::fmod(std::abs(dx) + 6.0, 12.0) / 12.0;
  const double lift = 3.0 * std::sin(phase * 3.14159265);
  return int(std::lround(lift * std::min(1.0, (half - std::abs(dx) + 4) / 8.0)));
}

void drawTier(Canvas& c, const Tier& t, int index) {
  // Body: cyan, darker towards the right and under the tier above.
  for (int y = t.top; y <= t.bottom + 1; ++y) {
    const double f = double(y - t.top) / (t.bottom - t.top);
    const int half = int(std::lround(t.halfTop + f * (t.halfBottom - t.halfTop)));
    for (int dx = -half; dx <= half; ++dx) {
      if (y > t.bottom - droop(dx, half)) continue;
      const int x = kCx + dx;
      int level = 16;  // full cyan
      if (dx > half / 3) level = 16 - 8 * (dx - half / 3) / std::max(1, half - half / 3);
      if (y < t.top + 5 && index > 0) level = std::min(level, 7);
      c.set(x, y, dither(kBlack, kCyan, level)(x, y));
    }
  }
  // Snow along the drooping lower edge and on the left flank.
  for (int dx = -t.halfBottom; dx <= t.halfBottom; ++dx) {
    const int y = t.bottom - droop(dx, t.halfBottom);
    c.set(kCx + dx, y, kWhite);
    if (dx < t.halfBottom / 2) c.set(kCx + dx, y - 1, kWhite);
  }
  for (int y = t.top; y <= t.bottom; y += 1) {
    const double f = double(y - t.top) / (t.bottom - t.top);
    const int half = int(std::lround(t.halfTop + f * (t.halfBottom - t.halfTop)));
    c.set(kCx - half, y, kWhite);
  }
}

void bauble(Canvas& c, int x, int y, std::uint8_t col) {
  c.disc(x, y, 2, col);
  c.set(x - 1, y - 1, kWhite);
  c.set(x, y - 3, kWhite);
}

void drawTree(Canvas& c) {
  // Trunk and a red tub.
  c.fill(kCx - 7, 150, kCx + 7, 160, dither(kRed, kBlack, 7));
  c.polygon({{kCx - 16, 158}, {kCx + 16, 158}, {kCx + 12, 175}, {kCx - 12, 175}}, kRed);
  c.hline(kCx - 16, kCx + 16, 158, kWhite);
  c.hline(kCx - 14, kCx + 14, 164, kWhite);
  c.hline(kCx - 12, kCx + 12, 175, kWhite);
  for (int i = 4; i >= 0; --i)
    drawTier(c, kTiers[i], i);
  // A garland of red beads swinging across each tier, and baubles and lights.
  Rng rng(7);
  for (int i = 0; i < 5; ++i) {
    const Tier& t = kTiers[i];
    for (int dx = -t.halfBottom + 6; dx <= t.halfBottom - 6; dx += 3) {
      const double f = double(dx + t.halfBottom) / (2 * t.halfBottom);
      const int y = t.top + (t.bottom - t.top) * 2 / 3 - 3 + int(f * 6) +
                    int(std::lround(3 * std::sin(f * 3.14159)));
      if (c.get(kCx + dx, y) != kWhite) c.set(kCx + dx, y, kRed);
    }
    const int n = 2 + i;
    for (int k = 0; k < n; ++k) {
      const int y = rng.range(t.top + 8, t.bottom - 5);
      const double f = double(y - t.top) / (t.bottom - t.top);
      const int half = int(t.halfTop + f * (t.halfBottom - t.halfTop)) - 5;
      if (half < 3) continue;
      const int x = kCx + rng.range(-half, half);
      bauble(c, x, y, k % 3 == 2 ? kWhite : kRed);
    }
    for (int k = 0; k < 4 + 2 * i; ++k) {
      const int y = rng.range(t.top + 4, t.bottom - 2);
      const double f = double(y - t.top) / (t.bottom - t.top);
      const int half = int(t.halfTop + f * (t.halfBottom - t.halfTop)) - 2;
      if (half < 2) continue;
      const int x = kCx + rng.range(-half, half);
      if (c.get(x, y) != kRed) c.set(x, y, kWhite);
    }
  }
}

void drawStar(Canvas& c, bool bright) {
  const int cy = 22;
  if (bright) {
    for (int i = 11; i <= 26; ++i) {
      const std::uint8_t col = i < 20 ? kWhite : kCyan;
      c.set(kCx - i, cy, col);
      c.set(kCx + i, cy, col);
    }
    for (int i = 10; i <= 10; ++i)
      c.set(kCx, cy - i, kWhite);
    for (int i = 6; i <= 13; ++i) {
      const std::uint8_t col = i < 10 ? kWhite : kCyan;
      c.set(kCx - i, cy - i * 5 / 6, col);
      c.set(kCx + i, cy - i * 5 / 6, col);
    }
    star5(c, kCx, cy + 1, 11, 5, kCyan);
    star5(c, kCx, cy + 1, 9, 4, kWhite);
    c.disc(kCx, cy + 1, 1, kRed);
    glint(c, kCx - 40, 17, 3);
    glint(c, kCx + 38, 30, 3);
    glint(c, kCx - 24, 36, 2);
    glint(c, kCx + 27, 14, 2);
    glint(c, kCx - 92, 25, 2);
    glint(c, kCx + 96, 19, 2);
    c.set(kCx - 70, 34, kWhite);
    c.set(kCx + 74, 37, kCyan);
    c.set(kCx - 108, 15, kCyan);
    c.set(kCx + 106, 32, kWhite);
  } else {
    star5(c, kCx, cy + 1, 8, 4, kRed);
    star5(c, kCx, cy + 1, 6, 3, kWhite);
    for (int i = 7; i <= 16; ++i) {
      const std::uint8_t col = i < 12 ? kWhite : kCyan;
      c.set(kCx - i, cy - i * 5 / 6 + 1, col);
      c.set(kCx + i, cy - i * 5 / 6 + 1, col);
      c.set(kCx - i, cy + i * 5 / 6 + 1, col);
      c.set(kCx + i, cy + i * 5 / 6 + 1, col);
    }
    glint(c, kCx - 36, 24, 2);
    glint(c, kCx + 40, 21, 2);
    glint(c, kCx - 18, 14, 1);
    glint(c, kCx + 30, 35, 1);
    c.set(kCx - 70, 34, kWhite);
    c.set(kCx + 74, 37, kCyan);
  }
}

void drawGround(Canvas& c) {
  // A drift of snow around the foot of the tree.
  c.ellipse(kCx, 178, 78, 9,
            [](int x, int y) { return y >= 184 ? dither(kWhite, kCyan, 8)(x, y) : kWhite; });
  c.ellipseOutline(kCx, 178, 78, 9, kCyan);
  // Presents on the right.
  c.fill(184, 160, 206, 178, kRed);
  c.fill(193, 160, 196, 178, kWhite);
  c.fill(184, 167, 206, 169, kWhite);
  c.frame(184, 160, 206, 178, kBlack);
  c.ellipse(190, 157, 4, 2, kWhite);
  c.ellipse(199, 157, 4, 2, kWhite);
  c.fill(209, 168, 227, 181, dither(kCyan, kWhite, 4));
  c.fill(216, 168, 219, 181, kRed);
  c.frame(209, 168, 227, 181, kBlack);
  c.ellipse(217, 166, 3, 2, kRed);
  // A small one left of the tub.
  c.fill(122, 170, 136, 182, kWhite);
  c.fill(128, 170, 130, 182, kRed);
  c.hline(122, 136, 175, kRed);
  c.frame(122, 170, 136, 182, kBlack);
}

// The jack-in-the-box: `pop` is how far the jack stands out of his box (0 = lid shut).
void drawJack(Canvas& c, int pop) {
  const int bx0 = 86, bx1 = 110, by0 = 156, by1 = 180;
  c.fill(bx0, by0, bx1, by1,
         [](int x, int y) { return (((x - 86) / 6) + ((y - 156) / 6)) % 2 ? kRed : kWhite; });
  c.frame(bx0, by0, bx1, by1, kBlack);
  c.frame(bx0 + 1, by0 + 1, bx1 - 1, by1 - 1, kCyan);
  // The crank on the right side.
  c.hline(bx1 + 1, bx1 + 3, 168, kWhite);
  c.vline(bx1 + 3, 164, 168, kWhite);
  c.disc(bx1 + 3, 163, 1, kRed);
  const int mid = (bx0 + bx1) / 2;
  if (pop == 0) {
    c.fill(bx0 - 1, by0 - 3, bx1 + 1, by0, kRed);
    c.hline(bx0 - 1, bx1 + 1, by0 - 3, kWhite);
    c.hline(bx0 - 1, bx1 + 1, by0, kBlack);
    c.disc(mid, by0 - 4, 1, kWhite);
    return;
  }
  // The lid, flung open and standing up at the left.
  c.fill(bx0 - 3, by0 - 24, bx0 - 1, by0, kRed);
  c.vline(bx0 - 4, by0 - 24, by0, kWhite);
  c.fill(bx0 - 1, by0 - 1, bx1 + 1, by0 - 1, kBlack);
  // The spring: a white zigzag from the box to the jack's collar.
  const int headY = by0 - pop;
  const int collar = headY + 9;
  const int turns = std::max(2, (by0 - collar) / 4);
  for (int i = 0; i < turns; ++i) {
    const int ya = collar + (by0 - collar) * i / turns;
    const int yb = collar + (by0 - collar) * (i + 1) / turns;
    c.line(mid - 5, ya, mid + 5, (ya + yb) / 2, i % 2 ? kCyan : kWhite);
    c.line(mid + 5, (ya + yb) / 2, mid - 5, yb, kWhite);
  }
  // Collar, face and jester's hat.
  c.ellipse(mid, collar, 8, 2, kRed);
  for (int x = mid - 8; x <= mid + 8; x += 3)
    c.set(x, collar + 2, kWhite);
  c.disc(mid, headY + 2, 6, kWhite);
  c.vline(mid - 2, headY, headY + 1, kBlack);
  c.vline(mid + 2, headY, headY + 1, kBlack);
  c.disc(mid, headY + 3, 1, kRed);
  c.hline(mid - 2, mid + 2, headY + 6, kRed);
  c.set(mid - 3, headY + 5, kRed);
  c.set(mid + 3, headY + 5, kRed);
  c.polygon({{mid - 7, headY - 2},
             {mid + 7, headY - 2},
             {mid + 10, headY - 8},
             {mid, headY - 4},
             {mid - 10, headY - 8}},
            kRed);
  c.polygon({{mid - 1, headY - 3}, {mid + 1, headY - 3}, {mid, headY - 8}}, kCyan);
  c.disc(mid - 10, headY - 8, 1, kWhite);
  c.disc(mid + 10, headY - 8, 1, kWhite);
  c.set(mid, headY - 9, kWhite);
}

}  // namespace

Picture drawPicture1(const Stamps&) {
  Picture pic{"ZEVA1.QPC", {}};

  // The finished picture with the bright star, and the same with the dimmer star.
  Canvas base(320, 200, kBlack);
  drawGround(base);
  drawTree(base);
  Canvas bright = base, dim = base;
  drawStar(bright, true);
  drawStar(dim, false);
  blackRing(bright);
  blackRing(dim);

  // Tree pieces, stacked from the foot upward; each holds everything in its rows.
  Canvas shut = bright;
  drawJack(shut, 0);
  pic.cut(1, shut, 20, 114, 40, 75, "foot of the tree with the jack's box shut");
  pic.cut(2, bright, 22, 94, 36, 20, "tree, fourth tier");
  pic.cut(3, bright, 23, 70, 34, 24, "tree, third tier");
  pic.cut(4, bright, 18, 42, 44, 28, "tree, second tier");
  pic.cut(5, bright, 11, 12, 58, 30, "top of the tree, star shining");
  pic.cut(6, dim, 19, 12, 42, 30, "top of the tree, star twinkling");

  // The jack-in-the-box, four images at column 20. Images 8 and 9 start at row 120, 10 at
  // row 128 and 7 at row 132; what a shorter image leaves above it shows the rest position,
  // so image 9 keeps rows 120..127 clear of the jack and image 10 rows 120..131.
  const int pops[4] = {0, 27, 19, 12};
  const int rows[4] = {132, 120, 120, 128};
  for (int i = 0; i < 4; ++i) {
    Canvas c = bright;
    drawJack(c, pops[i]);
    blackRing(c);
    static const char* kRole[4] = {"jack: lid shut", "jack: popped up high", "jack: bouncing",
                                   "jack: sinking back"};
    pic.cut(7 + i, c, 20, rows[i], 10, 182 - rows[i], kRole[i]);
  }

  // The border.
  Canvas border(320, 200, kBlack);
  drawBorder(border);
  pic.cut(11, border, 0, 0, 80, 11, "border, top");
  pic.cut(12, border, 77, 11, 3, 178, "border, right");
  pic.cut(13, border, 0, 189, 80, 11, "border, bottom");
  pic.cut(14, border, 0, 11, 3, 178, "border, left");
  return pic;
}

}  // namespace yule::art
