// Picture 6, a quiet night: small framed pictures come first (a candle lit in a window, the
// sky filling with stars until a great star shines), then the whole night opens up around
// them: a cottage in the snow under the star, its candle in the window.
#include <cmath>

#include "common.h"
#include "picture.h"

namespace yule::art {

namespace {

// The great star with long rays; `glow` 0 none (not yet risen), 1 faint, 2 full.
void greatStar(Canvas& c, int x, int y, int glow) {
  if (glow == 0) return;
  const int r = glow == 2 ? 18 : 9;
  for (int y2 = y - r; y2 <= y + r; ++y2)
    for (int x2 = x - r; x2 <= x + r; ++x2) {
      const double d = std::hypot((x2 - x) / double(r), (y2 - y) / (r * 0.85));
      if (d < 1.0 && c.get(x2, y2) == kBlack)
        c.set(x2, y2, dither(kBlack, kCyan, int(std::lround(7 * (1 - d))))(x2, y2));
    }
  for (int i = 1; i <= r + 6; ++i) {
    const std::uint8_t col = i < r / 2 + 3 ? kWhite : kCyan;
    c.set(x - i, y, col);
    c.set(x + i, y, col);
    if (i < r) {
      c.set(x, y - i * 5 / 6, col);
      c.set(x, y + i * 6 / 5, col);
    }
    if (i < r / 2) {
      c.set(x - i, y - i, kCyan);
      c.set(x + i, y - i, kCyan);
      c.set(x - i, y + i, kCyan);
      c.set(x + i, y + i, kCyan);
    }
  }
  star5(c, x, y, glow == 2 ? 5 : 3, 2, kWhite);
}

void candleWindow(Canvas& c, int x0, int y0, int x1, int y1, bool lit) {
  // Glass, dark or warm.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!lit) {
        c.set(x, y, dither(kBlack, kCyan, 1)(x, y));
        continue;
      }
      const double d = std::hypot((x - (x0 + x1) / 2.0) / 18.0, (y - (y0 + y1) / 2.0 - 4) / 18.0);
      c.set(x, y, dither(kBlack, kRed, int(std::lround(std::max(0.0, 12 - 10 * d))))(x, y));
    }
  const int cx = (x0 + x1) / 2, base = y1 - 3;
  // The candle in its holder with a sprig of holly.
  c.fill(cx - 2, base - 14, cx + 2, base, kWhite);
  c.vline(cx + 2, base - 14, base, kCyan);
  c.fill(cx - 6, base, cx + 6, base + 1, kRed);
  c.ellipse(cx - 8, base - 1, 3, 1, kCyan);
  c.ellipse(cx + 8, base - 1, 3, 1, kCyan);
  c.set(cx - 5, base - 2, kRed);
  c.vline(cx, base - 16, base - 15, kBlack);
  if (lit) {
    c.ellipse(cx, base - 20, 2, 4, kWhite);
    c.set(cx, base - 25, kCyan);
    c.set(cx, base - 18, kRed);
  }
  c.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, kWhite);
  c.vline(cx - 11, y0, y1, kWhite);
  c.vline(cx + 11, y0, y1, kWhite);
  c.hline(x0, x1, (y0 + y1) / 2 - 8, kWhite);
  c.fill(x0 - 3, y1 + 2, x1 + 3, y1 + 4, kWhite);
}

void night(Canvas& c) {
  starField(c, 13, 12, 306, 120, 150, 81);
  greatStar(c, 64, 36, 2);
  // Hills and the snowfield.
  hills(c, 13, 306, 126, 6, 0.027, 0.4, 187, dither(kBlack, kCyan, 5), dither(kBlack, kCyan, 3), 6);
  hills(c, 13, 306, 146, 7, 0.019, 2.2, 187, solid(kWhite), dither(kWhite, kCyan, 5), 14);
  for (int x : {26, 44, 130, 150, 176, 206})
    fir(c, x, 124 + (x * 7) % 13, 150 + (x * 3) % 9, 7 + (x % 4));
  fir(c, 104, 132, 176, 14);
  // The cottage with the candle in its window.
  c.fill(234, 84, 306, 174, dither(kBlack, kCyan, 3));
  for (int y = 88; y < 174; y += 5)
    c.hline(234, 306, y, kBlack);
  c.vline(234, 84, 174, kCyan);
  c.polygon({{226, 86}, {272, 50}, {314, 86}}, kWhite);
  c.polygon({{232, 84}, {272, 54}, {310, 84}}, dither(kWhite, kCyan, 4));
  c.hline(226, 306, 86, kRed);
  for (int x = 229; x < 306; x += 4)
    c.vline(x, 87, 87 + (x * 3) % 4, kWhite);
  candleWindow(c, 257, 92, 294, 120, true);
  c.fill(240, 132, 254, 174, kRed);
  c.frame(240, 132, 254, 174, kWhite);
  c.disc(251, 153, 1, kWhite);
  c.fill(238, 174, 256, 176, kWhite);
  // A snowman by the path.
  c.disc(196, 170, 8, kWhite);
  c.disc(196, 157, 6, kWhite);
  c.circle(196, 170, 8, kCyan);
  c.set(194, 155, kBlack);
  c.set(198, 155, kBlack);
  c.hline(196, 199, 158, kRed);
  c.fill(191, 148, 201, 150, kBlack);
  c.fill(193, 142, 199, 148, kBlack);
  c.hline(190, 202, 162, kRed);
  c.line(188, 160, 182, 154, kRed);
  c.line(204, 160, 210, 155, kRed);
  // Footprints to the door.
  for (int k = 0; k < 8; ++k)
    c.fill(150 + k * 11, 180 - k, 151 + k * 11, 180 - k, kCyan);
}

// A small framed picture: a double frame with the picture of `scene` inside.
Canvas vignette(const Canvas& scene, int x0, int y0, int x1, int y1) {
  Canvas c = scene;
  c.frame(x0, y0, x1, y1, kBlack);
  c.frame(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kWhite);
  c.frame(x0 + 2, y0 + 2, x1 - 2, y1 - 2, kBlack);
  c.frame(x0 + 3, y0 + 3, x1 - 3, y1 - 3, kCyan);
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {x0 + 1, y0 + 1}, {x1 - 1, y0 + 1}, {x0 + 1, y1 - 1}, {x1 - 1, y1 - 1}})
    glint(c, x, y, 2, kWhite, kWhite);
  return c;
}

}  // namespace

Picture drawPicture6(const Stamps&) {
  Picture pic{"ZEVA6.QPC", {}};
  Canvas full(320, 200, kBlack);
  night(full);
  blackRing(full);

  // The window vignette: the candle waiting, then lit.
  for (int lit = 0; lit < 2; ++lit) {
    Canvas c(320, 200, kBlack);
    c.fill(252, 74, 299, 129, dither(kBlack, kCyan, 3));
    for (int y = 78; y < 129; y += 5)
      c.hline(252, 299, y, kBlack);
    candleWindow(c, 258, 86, 293, 116, lit == 1);
    c.fill(256, 120, 295, 129, kBlack);
    snowGround(c, 256, 295, 124, 125);
    pic.add(1 + lit, vignette(c, 252, 74, 299, 129).crop(252, 74, 48, 56), 63, 74,
            lit ? "framed: the candle lit" : "framed: a candle in a window");
  }
  // The sky vignette: a few stars; more; the great star.
  for (int k = 0; k < 3; ++k) {
    Canvas c(320, 200, kBlack);
    starField(c, 32, 16, 95, 59, 12 + 14 * k, 90 + k * 0, true);
    if (k >= 1) glint(c, 84, 22, 2);
    if (k >= 1) glint(c, 40, 52, 2);
    greatStar(c, 62, 36, k);
    static const char* kRole[3] = {"framed: stars", "framed: more stars", "framed: the great star"};
    pic.add(3 + k, vignette(c, 28, 12, 99, 63).crop(28, 12, 72, 52), 7, 12, kRole[k]);
  }
  pic.cut(6, full, 3, 12, 74, 177, "the cottage under the star");
  return pic;
}

}  // namespace yule::art
