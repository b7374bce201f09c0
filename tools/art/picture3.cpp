// Picture 3: over the village square a bow with two bells comes down from the top and the
// bells swing while carollers gather one by one; then the church on the hill, its bell swinging
// in the tower, more carollers, and a fire flickering in a cottage window.
#include <cmath>

#include "common.h"
#include "figures.h"
#include "picture.h"

namespace yule::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A red ribbon streamer from (x, y0) down to y1, waving, with a forked end.
void streamer(Canvas& c, int x, int y0, int y1, double phase) {
  for (int y = y0; y <= y1; ++y) {
    const int cx = x + int(std::lround(3 * std::sin((y - y0) * 0.12 + phase)));
    c.hline(cx - 3, cx + 3, y, kRed);
    c.set(cx - 4, y, kBlack);
    c.set(cx + 4, y, kBlack);
    c.set(cx - 2, y, kWhite);
  }
  const int cx = x + int(std::lround(3 * std::sin((y1 - y0) * 0.12 + phase)));
  for (int k = 0; k < 4; ++k)
    c.hline(cx - k, cx + k, y1 - 3 + k, kBlack);
}

void bow(Canvas& c) {
  // The ribbon it hangs from, the two loops and the knot.
  c.fill(157, 12, 163, 30, kRed);
  c.vline(158, 12, 30, kWhite);
  c.vline(156, 12, 30, kBlack);
  c.vline(164, 12, 30, kBlack);
  for (int s : {-1, 1}) {
    const int lx = 160 + s * 17;
    c.ellipse(lx, 28, 17, 9, kBlack);
    c.ellipse(lx, 28, 15, 7, kRed);
    c.ellipse(lx + s * 2, 28, 8, 3, kBlack);
    c.ellipse(lx - s * 4, 24, 7, 2, kWhite);
    c.ellipse(lx - s * 4, 25, 6, 1, kRed);
  }
  c.ellipse(160, 29, 6, 6, kBlack);
  c.ellipse(160, 29, 4, 5, kRed);
  c.vline(159, 25, 32, kWhite);
}

void hollySwags(Canvas& c) {
  // Holly along a garland from the top corners of the decoration to the bow.
  for (int s : {-1, 1}) {
    for (int i = 0; i <= 10; ++i) {
      const double t = i / 10.0;
      const int x = int(std::lround(160 + s * (22 + 80 * t)));
      const int y = int(std::lround(36 + 16 * std::sin(t * kPi) - 20 * t));
      hollyLeaf(c, x, y, 13, s * (0.5 - t) + (i % 2 ? 0.9 : -0.6));
    }
    berries(c, 160 + s * 40 - 2, 44);
    berries(c, 160 + s * 72 - 2, 38);
    berries(c, 160 + s * 100 - 2, 16);
    streamer(c, 160 + s * 92, 22, 104, s * 1.3);
  }
}

void bells(Canvas& c, double swing) {
  drawBell(c, 160, 32, 22, 0.32 + swing, 24);
  drawBell(c, 160, 32, 22, -0.32 + swing, 24);
  // The knot again, over the ropes.
  c.ellipse(160, 29, 6, 6, kBlack);
  c.ellipse(160, 29, 4, 5, kRed);
  c.vline(159, 25, 32, kWhite);
}

// The carollers who gather in the square; `second` is the second image of the little one.
void squareCarollers(Canvas& c, bool second) {
  Caroller child;
  child.cx = 127;
  child.feet = 158;
  child.height = 36;
  child.coat = kCyan;
  child.hat = Hat::kBobble;
  child.holding = Holding::kNothing;
  child.singing = second;
  child.sway = second ? 1 : 0;
  drawCaroller(c, child);
  Caroller a{145, 159, 40, kRed, kWhite, Hat::kHood, Holding::kBook, true, 0, 0, false};
  Caroller b{162, 158, 42, kCyan, kWhite, Hat::kBobble, Holding::kBook, false, 0, 0, false};
  Caroller d{183, 160, 54, kRed, kWhite, Hat::kBonnet, Holding::kBookHigh, true, 0, 0, false};
  Caroller e{207, 160, 55, kCyan, kWhite, Hat::kTopHat, Holding::kBook, true, 0, 0, false};
  Caroller f{229, 161, 50, kRed, kWhite, Hat::kHood, Holding::kLantern, false, 0, 0, false};
  drawCaroller(c, a);
  drawCaroller(c, b);
  drawCaroller(c, d);
  drawCaroller(c, e);
  drawCaroller(c, f);
}

void fireWindow(Canvas& c, int phase) {
  const int x0 = 228, y0 = 89, x1 = 259, y1 = 112;
  // The room lit red by the fire.
  for (int y = y0 + 2; y <= y1 - 2; ++y)
    for (int x = x0 + 2; x <= x1 - 2; ++x) {
      const double d = std::hypot((x - 244) / 15.0, (y - 110) / 17.0);
      c.set(x, y, dither(kBlack, kRed, int(std::lround(std::max(0.0, 14 - 12 * d - phase))))(x, y));
    }
  // The hearth: a dark opening with logs, and flames that leap in turn.
  c.fill(233, 97, 255, 110, kBlack);
  c.hline(232, 256, 96, kWhite);
  c.fill(236, 108, 252, 109, kRed);
  c.hline(236, 252, 110, kWhite);
  static const int kH[3][6] = {{5, 10, 7, 11, 6, 4}, {8, 6, 12, 7, 9, 5}, {4, 9, 10, 6, 11, 7}};
  for (int k = 0; k < 6; ++k) {
    const int fx = 237 + k * 3;
    const int h = kH[phase][k];
    for (int j = 0; j < h; ++j) {
      const int y = 107 - j;
      const int w = j < h / 3 ? 2 : (j < 2 * h / 3 ? 1 : 0);
      const int lean = j > h / 2 ? (phase + k) % 3 - 1 : 0;
      c.hline(fx - w + lean, fx + w + lean, y, kRed);
    }
    for (int j = 0; j < h / 2; ++j)
      c.set(fx, 107 - j, kWhite);
  }
  // Frame and bars.
  c.frame(x0, y0, x1, y1, kWhite);
  c.frame(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kCyan);
  c.vline(243, y0, y0 + 7, kWhite);
  c.hline(x0, x1, 96, kWhite);
}

void churchScene(Canvas& c, double bellSwing, int firePhase) {
  starField(c, 13, 12, 306, 110, 80, 61);
  moon(c, 276, 32, 12, true);
  // The hill the church stands on, and the lane.
  hills(c, 13, 306, 142, 4, 0.02, 0.5, 187, solid(kWhite), dither(kWhite, kCyan, 4), 14);
  // Tower: a pointed roof, the belfry with its bell, a clock, a long wall.
  const int tx0 = 56, tx1 = 96;
  c.fill(tx0, 26, tx1, 150, dither(kBlack, kCyan, 4));
  for (int y = 30; y < 150; y += 6)
    c.hline(tx0 + 1, tx1 - 1, y, kBlack);
  c.vline(tx0, 26, 150, kCyan);
  c.vline(tx1, 26, 150, kBlack);
  c.polygon({{tx0 - 3, 27}, {76, 12}, {tx1 + 3, 27}}, kWhite);
  c.polygon({{tx0 + 1, 26}, {76, 15}, {tx1 - 1, 26}}, dither(kWhite, kCyan, 5));
  c.hline(tx0 - 3, tx1 + 3, 27, kRed);
  c.fill(63, 32, 89, 62, kBlack);
  c.ellipse(76, 38, 13, 8, kBlack);
  c.frame(62, 38, 90, 63, kWhite);
  c.ellipseOutline(76, 38, 14, 8, kWhite);
  c.fill(62, 30, 90, 37, [&](int x, int y) {
    return std::hypot((x - 76) / 14.0, (y - 38) / 8.0) <= 1.05 ? c.get(x, y)
                                                               : dither(kBlack, kCyan, 4)(x, y);
  });
  c.hline(62, 90, 63, kWhite);
  drawBell(c, 76, 33, 4, bellSwing, 18);
  c.fill(63, 30, 89, 33, [&](int x, int y) {
    return std::hypot((x - 76) / 13.0, (y - 38) / 8.0) <= 1.0 ? c.get(x, y)
                                                              : dither(kBlack, kCyan, 4)(x, y);
  });
  c.disc(76, 80, 7, kWhite);
  c.circle(76, 80, 7, kBlack);
  c.line(76, 80, 76, 75, kBlack);
  c.line(76, 80, 80, 82, kBlack);
  // Nave: a snowy roof, three tall lit windows, a door.
  c.fill(97, 76, 204, 150, dither(kBlack, kCyan, 3));
  for (int y = 80; y < 150; y += 6)
    c.hline(97, 204, y, kBlack);
  c.polygon({{94, 78}, {150, 50}, {208, 78}}, kWhite);
  c.polygon({{99, 76}, {150, 54}, {202, 76}}, dither(kWhite, kCyan, 4));
  c.hline(94, 208, 78, kRed);
  for (int i = 0; i < 3; ++i) {
    const int wx = 118 + i * 32;
    c.fill(wx - 5, 90, wx + 5, 124, [](int x, int y) {
      return ((x + y) % 4 == 0) ? kCyan : (((x - y) % 6 == 0) ? kWhite : kRed);
    });
    c.ellipse(wx, 90, 5, 4, kRed);
    c.frame(wx - 5, 90, wx + 5, 124, kWhite);
    c.vline(wx, 86, 124, kWhite);
  }
  c.fill(100, 128, 112, 150, kRed);
  c.frame(100, 128, 112, 150, kWhite);
  // The cottage on the right with the fire in its window.
  c.fill(214, 84, 306, 172, dither(kBlack, kCyan, 3));
  for (int y = 88; y < 172; y += 5)
    c.hline(214, 306, y, kBlack);
  c.vline(214, 84, 172, kCyan);
  c.polygon({{208, 86}, {262, 52}, {312, 86}}, kWhite);
  c.polygon({{214, 84}, {262, 56}, {306, 84}}, dither(kWhite, kCyan, 4));
  c.hline(208, 306, 86, kRed);
  c.fill(282, 58, 292, 76, kRed);
  c.hline(280, 294, 57, kWhite);
  for (int k = 0; k < 3; ++k)
    c.ellipse(286 - k * 6, 50 - k * 7, 3 + k, 2 + k / 2, dither(kBlack, kCyan, 6 - k));
  fireWindow(c, firePhase);
  c.fill(274, 128, 294, 172, kRed);
  c.frame(274, 128, 294, 172, kWhite);
  c.disc(289, 150, 1, kWhite);
  // Snow in front, a fence, a fir.
  snowGround(c, 13, 306, 168, 187);
  for (int x = 214; x <= 306; x += 6)
    c.fill(x, 160, x + 1, 170, kWhite);
  c.hline(214, 306, 163, kWhite);
  fir(c, 30, 96, 160, 16);
  fir(c, 200, 118, 160, 9);
}

void churchCarollers(Canvas& c, int round) {
  // round 0: first images (14, 17, 19); 1: second images (15, 18, 20).
  Caroller lantern{
      69,  172, 55, kCyan, kWhite, Hat::kHood, Holding::kLantern, round == 1, 0, round ? 1 : -1,
      true};
  Caroller kid1{92, 172, 40, kRed, kWhite, Hat::kBobble, Holding::kBook, round == 0, 0, 0, false};
  Caroller kid2{111, 171, 42, kCyan, kWhite, Hat::kBonnet, Holding::kBook, round == 1, 0, 0, false};
  Caroller mid{143, 172, 53, kRed, kWhite, Hat::kBobble, Holding::kBookHigh, true, 0, 0, false};
  Caroller tall{
      182, 172,  57, kCyan, kWhite, Hat::kTopHat, Holding::kBook, round == 0, round ? 2 : -1,
      0,   false};
  drawCaroller(c, lantern);
  drawCaroller(c, kid1);
  drawCaroller(c, kid2);
  drawCaroller(c, mid);
  drawCaroller(c, tall);
}

}  // namespace

Picture drawPicture3(const Stamps&) {
  Picture pic{"ZEVA3.QPC", {}};

  // First the decoration over the square, hanging straight, then swung to either side.
  Canvas deco = villageSquare();
  bow(deco);
  hollySwags(deco);
  bells(deco, 0.0);
  bow(deco);
  blackRing(deco);
  pic.cut(1, deco, 25, 11, 30, 40, "bow coming down from the top");
  pic.cut(2, deco, 22, 11, 36, 70, "bow with the bells");
  pic.cut(3, deco, 14, 12, 52, 99, "bow, bells, holly and streamers");
  for (int s = 0; s < 2; ++s) {
    Canvas swung = villageSquare();
    bow(swung);
    hollySwags(swung);
    bells(swung, s == 0 ? -0.28 : 0.28);
    bow(swung);
    blackRing(swung);
    pic.cut(4 + s, swung, 28, 16, 24, 84, s == 0 ? "bells swung left" : "bells swung right");
  }
  // The carollers gather.
  for (int s = 0; s < 2; ++s) {
    Canvas withSingers = deco;
    squareCarollers(withSingers, s == 1);
    blackRing(withSingers);
    if (s == 0) {
      pic.cut(6, withSingers, 30, 110, 4, 50, "little caroller");
    } else {
      pic.cut(7, withSingers, 30, 110, 4, 50, "little caroller singing");
      pic.cut(8, withSingers, 34, 109, 9, 52, "two children singing");
      pic.cut(9, withSingers, 43, 101, 6, 60, "caroller in a bonnet");
      pic.cut(10, withSingers, 49, 100, 12, 62, "carollers with a top hat and a lantern");
    }
  }

  // The church on the hill.
  Canvas church(320, 200, kBlack);
  churchScene(church, 0.0, 0);
  blackRing(church);
  pic.cut(11, church, 3, 12, 74, 177, "the church on the hill");
  for (int s = 0; s < 2; ++s) {
    Canvas c(320, 200, kBlack);
    churchScene(c, s == 0 ? -0.45 : 0.45, 0);
    blackRing(c);
    pic.cut(12 + s, c, 13, 12, 12, 60, s == 0 ? "tower bell swung left" : "tower bell swung right");
  }
  Canvas sing[2];
  for (int r = 0; r < 2; ++r) {
    sing[r] = church;
    churchCarollers(sing[r], r);
    blackRing(sing[r]);
  }
  pic.cut(14, sing[0], 20, 129, 11, 44, "two children, first image");
  pic.cut(15, sing[1], 20, 129, 11, 44, "two children, second image");
  pic.cut(16, sing[0], 31, 118, 10, 55, "caroller with a raised book");
  pic.cut(17, sing[0], 41, 114, 9, 59, "tall caroller, first image");
  pic.cut(18, sing[1], 42, 114, 8, 59, "tall caroller, second image");
  pic.cut(19, sing[0], 13, 117, 7, 56, "caroller with a lantern, first image");
  pic.cut(20, sing[1], 13, 117, 7, 56, "caroller with a lantern, second image");
  for (int p = 0; p < 3; ++p) {
    Canvas c = church;
    fireWindow(c, p);
    pic.cut(21 + p, c, 57, 89, 8, 24, "fire in the cottage window, image " + std::to_string(p + 1));
  }
  return pic;
}

}  // namespace yule::art
