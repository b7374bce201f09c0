// Picture 2, the first scene of the show and the finale: a snowy town at night whose big lit
// window animates and is then framed; a moonlit valley where Santa's sleigh crosses the moon;
// the village square; and a "Merry Christmas" sign with chasing lights.
#include <algorithm>
#include <cmath>

#include "common.h"
#include "lettering.h"
#include "picture.h"

namespace yule::art {

namespace {

// The big window of the house: its frame, as the closing frame leaves it open.
constexpr int kWinL = 165, kWinT = 89, kWinR = 248, kWinB = 156;

void drawWindowInside(Canvas& c, int phase) {
  // Warm light in the room, brighter in the middle.
  for (int y = kWinT + 3; y <= kWinB - 5; ++y)
    for (int x = kWinL + 3; x <= kWinR - 3; ++x) {
      const double d = std::hypot((x - 206) / 40.0, (y - 116) / 34.0);
      c.set(x, y, dither(kBlack, kRed, int(std::lround(std::clamp(19 - 10 * d, 6.0, 16.0))))(x, y));
    }
  // The back wall's picture rail and a garland of holly along it.
  c.hline(kWinL + 3, kWinR - 3, 100, kBlack);
  for (int x = kWinL + 5; x <= kWinR - 5; x += 4) {
    const int y = 101 + int(std::lround(2 * std::sin((x - kWinL) * 0.2)));
    c.set(x, y, kCyan);
    c.set(x + 1, y, kCyan);
    c.set(x + 1, y + 1, kBlack);
  }
  // A little tree on the floor, with lights that chase along its garlands.
  const int tx = 189, tBottom = 144;
  struct TreeTier {
    int top, bottom, half;
  };
  static const TreeTier kTier[3] = {{106, 120, 8}, {114, 132, 12}, {124, 144, 16}};
  for (const TreeTier& t : kTier) {
    c.polygon({{tx, t.top}, {tx + t.half, t.bottom}, {tx - t.half, t.bottom}}, kCyan);
    c.line(tx, t.top, tx - t.half, t.bottom, kWhite);
    c.hline(tx - t.half, tx + t.half, t.bottom, kWhite);
    c.line(tx + 1, t.top + 1, tx + t.half, t.bottom, kBlack);
  }
  c.fill(tx - 2, tBottom + 1, tx + 2, tBottom + 4, kBlack);
  c.fill(tx - 6, tBottom + 4, tx + 6, kWinB - 5, kWhite);
  c.hline(tx - 6, tx + 6, tBottom + 6, kRed);
  star5(c, tx, 104, 4, 2, kWhite);
  static const std::uint8_t kLights[3] = {kRed, kWhite, kBlack};
  int i = 0;
  for (const TreeTier& t : kTier) {
    for (int k = 0; k < 5; ++k) {
      const int y = t.top + (t.bottom - t.top) * (k + 2) / 7;
      const int half = t.half * (y - t.top) / (t.bottom - t.top) - 1;
      const int x = tx - half + (2 * half) * k / 4;
      const std::uint8_t col = kLights[(i++ + 3 - phase) % 3];
      c.fill(x, y, x + 1, y + 1, col);
    }
  }
  // A present under it.
  c.fill(tx + 9, 141, tx + 17, kWinB - 5, kWhite);
  c.vline(tx + 13, 141, kWinB - 5, kRed);
  // A candle on the sill at the right, its flame flickering.
  const int cx = 230;
  c.fill(cx - 2, 134, cx + 2, kWinB - 5, kWhite);
  c.vline(cx + 2, 134, kWinB - 5, kCyan);
  c.fill(cx - 5, kWinB - 6, cx + 5, kWinB - 5, kCyan);
  static const int kFlameH[3] = {7, 5, 8};
  static const int kLean[3] = {0, -1, 1};
  const int h = kFlameH[phase] + 2;
  Canvas flame(9, 14, kClear);
  for (int k = 0; k < h; ++k) {
    const int y = 13 - k;
    const int w = k < h / 3 ? 2 : (k < 2 * h / 3 ? 1 : 0);
    const int x = 4 + (k > h / 2 ? kLean[phase] : 0);
    flame.hline(x - w, x + w, y, k >= h - 2 ? kCyan : kWhite);
  }
  c.outline(flame, cx - 4, 120, kBlack);
  c.stamp(flame, cx - 4, 120);
  c.set(cx, 133, kRed);
  // Curtains tied back on both sides.
  for (int y = kWinT + 3; y <= kWinB - 5; ++y) {
    const double f = double(y - kWinT - 3) / (kWinB - kWinT - 8);
    const int w = int(std::lround(10 - 14 * f * (1 - f) * 2.2));
    for (int x = kWinL + 3; x <= kWinL + 3 + std::max(2, w); ++x)
      c.set(x, y, ((x - kWinL) % 3 == 0) ? kRed : kWhite);
    for (int x = kWinR - 3 - std::max(2, w); x <= kWinR - 3; ++x)
      c.set(x, y, ((kWinR - x) % 3 == 0) ? kRed : kWhite);
  }
  // Frame, bars and a sill with snow on it.
  c.fill(kWinL, kWinT, kWinR, kWinT + 2, kWhite);
  c.fill(kWinL, kWinT, kWinL + 2, kWinB, kWhite);
  c.fill(kWinR - 2, kWinT, kWinR, kWinB, kWhite);
  c.vline(206, kWinT, kWinB - 5, kWhite);
  c.vline(207, kWinT, kWinB - 5, kCyan);
  c.hline(kWinL, kWinR, 121, kWhite);
  c.hline(kWinL, kWinR, 122, kCyan);
  c.fill(kWinL, kWinB - 4, kWinR, kWinB, kWhite);
  c.hline(kWinL, kWinR, kWinB - 4, kCyan);
  for (int x = kWinL + 4; x < kWinR; x += 7)
    c.set(x, kWinB, kCyan);
}

void drawTown(Canvas& c) {
  starField(c, 13, 12, 306, 100, 70, 21);
  moon(c, 54, 36, 14, true);
  // Far hills and the roofs of the lower town.
  hills(c, 13, 150, 128, 5, 0.05, 0.3, 187, dither(kBlack, kCyan, 5), dither(kBlack, kCyan, 3), 6);
  church(c, 28, 58, 112, 134, 70);
  cottage(c, 64, 138, 104, 166, 14, true, 3);
  cottage(c, 16, 142, 52, 170, 12, true, 5);
  fir(c, 118, 122, 160, 10);
  streetLamp(c, 136, 104, 176);
  // The big house: a dark boarded wall, a snowy roof with icicles and a smoking chimney.
  c.fill(150, 84, 306, 178, kBlack);
  for (int y = 86; y <= 178; y += 4)
    c.hline(150, 306, y, kBlack);
  for (int y = 88; y <= 176; y += 5)
    for (int x = 150; x <= 306; ++x)
      if ((x + y * 3) % 7 != 0) c.set(x, y, dither(kBlack, kCyan, 5)(x, y));
  c.vline(150, 84, 178, kCyan);
  c.fill(258, 38, 272, 70, [](int x, int y) {
    return ((y / 4) % 2 ? (x / 4) % 2 : ((x + 2) / 4) % 2) || y % 4 == 0 ? kBlack : kRed;
  });
  c.fill(256, 36, 274, 39, kWhite);
  for (int k = 0; k < 4; ++k)
    c.ellipse(262 - k * 9, 28 - k * 5, 4 + k, 3 + k / 2, dither(kBlack, kCyan, 6 - k));
  c.polygon({{140, 86}, {226, 38}, {312, 86}}, kWhite);
  c.polygon({{146, 84}, {226, 44}, {306, 84}}, [](int x, int y) {
    return ((x + y) % 9 == 0) ? kCyan : dither(kWhite, kCyan, 3)(x, y);
  });
  c.hline(140, 306, 86, kRed);
  c.hline(140, 306, 87, kRed);
  for (int x = 143; x < 306; x += 5)
    c.vline(x, 88, 88 + (x * 7) % 5, kWhite);
  // A round attic window under the gable.
  c.disc(226, 66, 7, kWhite);
  c.disc(226, 66, 5, dither(kBlack, kRed, 7));
  c.hline(221, 231, 66, kWhite);
  c.vline(226, 61, 71, kWhite);
  // The door with a wreath.
  c.fill(262, 116, 292, 178, kRed);
  c.frame(260, 114, 294, 178, kWhite);
  for (int x = 266; x <= 288; x += 6)
    c.vline(x, 118, 176, kBlack);
  c.ellipseOutline(277, 132, 9, 8, kCyan);
  c.ellipseOutline(277, 132, 8, 7, kCyan);
  c.ellipseOutline(277, 132, 7, 6, kWhite);
  for (int a = 0; a < 360; a += 45) {
    const int x = 277 + int(std::lround(8 * std::cos(a * 0.01745))),
              y = 132 + int(std::lround(7 * std::sin(a * 0.01745)));
    c.set(x, y, kRed);
  }
  c.fill(274, 139, 280, 142, kRed);
  c.set(290, 150, kWhite);
  // Snow on the ground.
  snowGround(c, 13, 306, 176, 187);
  c.fill(256, 176, 298, 179, kWhite);
  for (int x = 30; x < 150; x += 9)
    c.fill(x, 181 + (x % 2), x + 2, 181 + (x % 2), kCyan);
}

void drawSleighAcrossMoon(Canvas& c, const Stamps& st, int stride) {
  static const char* kDeer[3] = {"reindeer_1", "reindeer_2", "reindeer_3"};
  const int bob = stride == 1 ? -1 : 0;
  // Reins from the sleigh to the deer.
  c.line(84, 38 + bob, 93, 40, kBlack);
  c.line(106, 40, 116, 40, kBlack);
  c.stamp(st["sleigh"], 60, 33 + bob);
  c.stamp(st[kDeer[(stride + 1) % 3]], 86, 33);
  c.stamp(st[kDeer[stride]], 109, 31);
}

void drawValley(Canvas& c, const Stamps& st, int stride) {
  starField(c, 13, 12, 306, 110, 90, 33);
  moon(c, 97, 48, 40, false, false);
  c.ellipse(80, 62, 12, 6, dither(kWhite, kCyan, 5));
  c.ellipse(108, 68, 14, 5, dither(kWhite, kCyan, 6));
  c.ellipse(118, 56, 6, 3, dither(kWhite, kCyan, 4));
  c.ellipse(74, 24, 6, 2, dither(kWhite, kCyan, 4));
  drawSleighAcrossMoon(c, st, stride);
  // Layered hills: a dim far range, then bright snowfields.
  hills(c, 13, 306, 112, 8, 0.03, 1.0, 187, dither(kBlack, kCyan, 6), dither(kBlack, kCyan, 4), 4);
  hills(c, 13, 306, 130, 10, 0.021, 2.5, 187, solid(kWhite), dither(kWhite, kCyan, 6), 8);
  hills(c, 13, 306, 158, 9, 0.028, 4.2, 187, solid(kWhite), dither(kWhite, kCyan, 3), 12);
  // The village in the valley, its windows lit.
  church(c, 236, 268, 128, 146, 96);
  cottage(c, 200, 134, 228, 150, 10, true, 9);
  cottage(c, 274, 136, 302, 152, 10, true, 11);
  for (int x : {30, 48, 150, 172, 188})
    fir(c, x, 128 + (x % 13), 156 + (x % 11), 7 + x % 5);
  fir(c, 62, 146, 178, 12);
  fir(c, 286, 150, 180, 10);
}

void drawSquare(Canvas& c) {
  starField(c, 13, 12, 306, 120, 80, 45);
  moon(c, 270, 30, 10, true);
  // The church far off in the middle, behind the square.
  hills(c, 13, 306, 132, 3, 0.04, 0.0, 187, dither(kBlack, kCyan, 4), dither(kBlack, kCyan, 4), 4);
  church(c, 140, 184, 112, 140, 66);
  // Houses along both sides.
  cottage(c, 14, 92, 58, 160, 22, true, 13);
  cottage(c, 62, 118, 96, 162, 14, true, 15);
  cottage(c, 232, 116, 262, 162, 14, true, 17);
  cottage(c, 266, 94, 306, 160, 22, true, 19);
  streetLamp(c, 110, 118, 168);
  streetLamp(c, 216, 118, 168);
  fir(c, 200, 120, 152, 9);
  // The snowy square.
  snowGround(c, 13, 306, 160, 187);
  for (int x = 40; x < 290; x += 11)
    c.set(x, 172 + (x * 5) % 9, kCyan);
}

// The sign: a board edged with light bulbs and lettered "Merry Christmas". `phase` 0 or 1
// swaps the colours of the bulbs.
void drawSign(Canvas& c, int phase) {
  const int x0 = 128, y0 = 18, x1 = 271, y1 = 73;
  c.fill(x0, y0, x1, y1, kBlack);
  c.frame(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kCyan);
  c.frame(x0 + 3, y0 + 7, x1 - 3, y1 - 7, kRed);
  int i = 0;
  auto bulb = [&](int x, int y) {
    const bool lit = ((i++ + phase) % 2) == 0;
    c.fill(x - 1, y - 1, x + 1, y + 1, lit ? kWhite : kRed);
    if (lit) {
      c.set(x - 2, y, kCyan);
      c.set(x + 2, y, kCyan);
      c.set(x, y - 2, kCyan);
      c.set(x, y + 2, kCyan);
    }
  };
  // Lights along the top and the bottom of the board.
  for (int x = x0 + 6; x <= x1 - 4; x += 7)
    bulb(x, y0 + 4);
  for (int x = x1 - 6; x >= x0 + 4; x -= 7)
    bulb(x, y1 - 4);
  drawTextCentred(c, 200, 25, "Merry", Lettering::kLargeBold, kWhite, -1, kRed);
  drawTextCentred(c, 200, 43, "Christmas", Lettering::kLarge, kWhite, -1, kRed, 15);
  // Sprigs of holly in the lower corners, inside the frame.
  for (int s = 0; s < 2; ++s) {
    const int hx = s ? x1 - 14 : x0 + 14;
    c.ellipse(hx - 4, 32, 4, 2, kCyan);
    c.ellipse(hx + 4, 32, 4, 2, kCyan);
    c.disc(hx, 31, 1, kRed);
    c.set(hx - 1, 33, kRed);
  }
}

}  // namespace

Canvas finaleEnd() {
  // The closing frame leaves only the sign's rectangle (128, 18)-(273, 73) open.
  Canvas end(320, 200, kBlack);
  drawSign(end, 0);
  blackRing(end);
  return end;
}

Canvas villageSquare() {
  Canvas square(320, 200, kBlack);
  drawSquare(square);
  blackRing(square);
  return square;
}

Picture drawPicture2(const Stamps& st) {
  Picture pic{"ZEVA2.QPC", {}};

  Canvas town(320, 200, kBlack);
  drawTown(town);
  Canvas windows[3];
  for (int p = 0; p < 3; ++p) {
    windows[p] = town;
    drawWindowInside(windows[p], p);
    // The window's sprites begin one pixel left of its frame; that column is dark wall.
    windows[p].vline(164, 94, 156, kBlack);
    blackRing(windows[p]);
  }
  // Outside the window the sign's corner columns (x 272, 273) stay black for the finale.
  Canvas full = windows[0];
  full.fill(272, 18, 273, 73, kBlack);
  pic.cut(1, full, 3, 11, 74, 178, "the town at night, painted by the band sweep");
  pic.cut(2, windows[1], 41, 94, 21, 63, "the lit window, lights and candle, image 1");
  pic.cut(3, windows[2], 41, 94, 21, 63, "the lit window, image 2");
  pic.cut(4, windows[0], 41, 94, 21, 63, "the lit window, image 3");

  Canvas valley(320, 200, kBlack);
  drawValley(valley, st, 0);
  blackRing(valley);
  pic.cut(5, valley, 3, 12, 74, 177, "moonlit valley, Santa's sleigh across the moon");
  for (int s = 0; s < 3; ++s) {
    Canvas v(320, 200, kBlack);
    drawValley(v, st, s);
    pic.cut(6 + s, v, 15, 24, 19, 28, "sleigh across the moon, stride " + std::to_string(s + 1));
  }

  pic.cut(9, villageSquare(), 3, 12, 74, 177, "the village square");

  Canvas signA = full, signB = full;
  drawSign(signA, 0);
  drawSign(signB, 1);
  pic.cut(10, signA, 32, 18, 36, 56, "sign \"Merry Christmas\", lights A");
  pic.cut(11, signB, 39, 18, 29, 56, "sign, right part, lights B");
  return pic;
}

}  // namespace yule::art
