// Picture 5: Santa leaves the decorated room, and outside under the stars he walks to his
// sleigh and its reindeer; then the parade of his helpers goes by: Rudolph with his nose aglow,
// the elves' sleigh full of presents and an elf marching with a bell.
//
// Santa walks left in steps of 5 bytes, the parade right in steps of 2: their pieces carry the
// night (black above, the snow pattern below row 176, which repeats every 4 pixels across)
// behind them, so that each step covers the one before.
#include <algorithm>
#include <cmath>

#include "common.h"
#include "figures.h"
#include "lettering.h"
#include "picture.h"

namespace yule::art {

namespace {

constexpr int kGround = 176;

std::uint8_t ground(int x, int y) {
  if (y < kGround) return kBlack;
  if (y >= 188) return kBlack;
  if (y == kGround) return kWhite;
  return dither(kWhite, kCyan, std::min(9, 2 + (y - kGround)))(x, y);
}

void paintGround(Canvas& c, int x0, int x1) {
  for (int y = kGround; y <= 187; ++y)
    for (int x = x0; x <= x1; ++x)
      c.set(x, y, ground(x, y));
}

void mountains(Canvas& c) {
  // Far snowy peaks along the skyline, their feet lost in the dark.
  for (int x = 13; x <= 306; ++x) {
    const double h =
        14 + 9 * std::sin(x * 0.043 + 0.8) + 6 * std::sin(x * 0.11 + 2.0) + 3 * std::sin(x * 0.31);
    const int top = 76 - int(std::lround(h));
    for (int y = top; y <= 76; ++y) {
      const int depth = y - top;
      std::uint8_t col = depth < 3 ? kWhite : dither(kWhite, kCyan, std::min(16, 4 + depth))(x, y);
      if (y > 66) col = dither(kBlack, kCyan, std::max(0, 8 - (y - 66)))(x, y);
      c.set(x, y, col);
    }
  }
  // A few lights of a far village.
  for (int x : {40, 47, 180, 188, 252})
    for (int k = 0; k < 2; ++k)
      c.set(x + k * 3, 72 - (x % 3), kRed);
}

void outdoors(Canvas& c) {
  starField(c, 13, 12, 306, 60, 70, 71);
  starField(c, 13, 60, 118, 160, 16, 73);
  moon(c, 286, 30, 12, true);
  mountains(c);
  // A fir and a lamp on the left, where Santa does not walk.
  fir(c, 46, 104, 168, 22);
  fir(c, 94, 136, 170, 11);
  paintGround(c, 13, 306);
}

// Rudolph, flying right, his head at the front. pose 0 leap, 1 and 2 strides, 3 nose aglow.
void rudolph(Canvas& out, int x, int y, int pose) {
  Canvas c(80, 60, kClear);
  auto L = [&](int x0, int y0, int x1, int y1, int r, std::uint8_t col) {
    c.thickLine(x0, y0, x1, y1, r, col);
  };
  // Legs: front pair and hind pair.
  struct Legs {
    int fx, fy, hx, hy;
  };
  static const Legs kLegs[4] = {
      {46, 30, 4, 28}, {38, 34, 14, 33}, {44, 33, 8, 34}, {46, 30, 4, 28}};
  const Legs& lg = kLegs[pose];
  L(34, 20, lg.fx, lg.fy, 1, kCyan);
  L(32, 20, lg.fx - 4, lg.fy + 1, 1, kCyan);
  L(14, 20, lg.hx, lg.hy, 1, kCyan);
  L(16, 20, lg.hx + 4, lg.hy + 1, 1, kCyan);
  for (auto [hx, hy] : std::vector<std::pair<int, int>>{
           {lg.fx, lg.fy}, {lg.fx - 4, lg.fy + 1}, {lg.hx, lg.hy}, {lg.hx + 4, lg.hy + 1}})
    c.fill(hx - 1, hy, hx + 1, hy + 1, kWhite);
  // Body, neck, head.
  c.ellipse(24, 17, 14, 6, kCyan);
  c.ellipse(22, 20, 10, 3, kWhite);
  L(34, 15, 40, 8, 3, kCyan);
  c.ellipse(43, 6, 5, 3, kCyan);
  c.ellipse(48, 7, 3, 2, kCyan);
  c.set(43, 4, kBlack);
  c.set(39, 3, kCyan);
  c.disc(8, 13, 2, kWhite);  // tail
  // Antlers.
  c.line(42, 3, 38, -4 + 5, kWhite);
  c.line(40, 2, 36, 0, kWhite);
  c.line(44, 3, 44, 0, kWhite);
  c.line(44, 1, 47, 0, kWhite);
  c.line(39, 1, 37, 3, kWhite);
  // Harness with bells.
  c.line(34, 11, 34, 22, kRed);
  c.hline(10, 34, 15, kRed);
  for (int bx = 14; bx <= 30; bx += 6)
    c.set(bx, 16, kWhite);
  // The red nose.
  c.disc(51, 7, 1, kRed);
  if (pose == 3) {
    c.disc(51, 7, 2, kRed);
    for (int k = 3; k <= 7; ++k) {
      c.set(51 + k, 7, k < 6 ? kWhite : kCyan);
      c.set(51 + k, 7 - k / 2, k < 6 ? kWhite : kCyan);
      c.set(51 + k, 7 + k / 2, k < 6 ? kWhite : kCyan);
    }
    c.set(51, 7, kWhite);
  }
  out.outline(c, x, y, kBlack);
  out.stamp(c, x, y);
}

// The elves' sleigh, flying right, `x` its left end; reins run on to `reinsTo`.
void elvesSleigh(Canvas& c, int x, int y, int reinsTo, int bob) {
  Canvas s(100, 60, kClear);
  // Presents piled up behind.
  s.fill(4, 10, 16, 24, kWhite);
  s.fill(9, 10, 11, 24, kRed);
  s.fill(14, 4, 26, 22, kCyan);
  s.fill(14, 12, 26, 13, kRed);
  s.fill(6, 0, 14, 10, kRed);
  s.vline(10, 0, 10, kWhite);
  // Body: a curling red shell with white trim.
  s.polygon({{2, 22}, {58, 22}, {66, 14}, {72, 16}, {66, 28}, {58, 36}, {8, 36}, {2, 30}}, kRed);
  s.hline(2, 60, 22, kWhite);
  s.line(60, 22, 66, 14, kWhite);
  s.disc(70, 15, 3, kRed);
  s.circle(70, 15, 3, kWhite);
  for (int k = 8; k < 56; k += 12)
    s.ellipse(k + 5, 29, 3, 3, kWhite);
  // Runners.
  s.line(14, 36, 14, 42, kWhite);
  s.line(50, 36, 50, 42, kWhite);
  s.hline(4, 70, 43, kWhite);
  s.line(70, 43, 76, 38, kWhite);
  s.set(76, 37, kWhite);
  // Two elves: one driving, one waving.
  drawElf(s, 44, 32, 0, false);
  drawElf(s, 28, 30, 0, false);
  s.line(48, 14, 54, 5, kCyan);
  // Reins.
  c.outline(s, x, y + bob, kBlack);
  c.stamp(s, x, y + bob);
  c.line(x + 48, y + bob + 20, reinsTo, y + 34, kRed);
}

void santaRoom(Canvas& c, int which) {
  if (which == 1) {
    drawSanta(c, 92, 175, SantaPose::kBend, false);
    // The present he is putting down.
    c.fill(108, 166, 118, 175, kCyan);
    c.vline(113, 166, 175, kWhite);
    c.frame(108, 166, 118, 175, kBlack);
  } else {
    drawSanta(c, 84, 175, SantaPose::kWave, false);
    c.fill(108, 166, 118, 175, kCyan);
    c.vline(113, 166, 175, kWhite);
    c.frame(108, 166, 118, 175, kBlack);
  }
}

// Santa's own sleigh and reindeer, waiting on the snow at the right.
void parkedSleigh(Canvas& c) {
  // Reindeer standing in their harness.
  for (int k = 0; k < 2; ++k) {
    Canvas d(80, 80, kClear);
    const int bx = 10, by = 46;
    d.ellipse(bx + 14, by, 15, 7, kCyan);
    d.ellipse(bx + 12, by + 3, 11, 3, kWhite);
    for (int lx : {bx + 2, bx + 7, bx + 21, bx + 26}) {
      d.thickLine(lx, by + 4, lx + (lx > bx + 10 ? 1 : -1), by + 18, 1, kCyan);
      d.fill(lx - 1, by + 18, lx + 2, by + 20, kWhite);
    }
    d.thickLine(bx + 25, by - 3, bx + 31, by - 11, 3, kCyan);
    d.ellipse(bx + 34, by - 13, 5, 3, kCyan);
    d.ellipse(bx + 38, by - 12, 3, 2, kCyan);
    d.set(bx + 33, by - 15, kBlack);
    d.disc(bx + 41, by - 12, 1, kBlack);
    d.line(bx + 32, by - 16, bx + 28, by - 25, kWhite);
    d.line(bx + 30, by - 21, bx + 25, by - 23, kWhite);
    d.line(bx + 34, by - 16, bx + 36, by - 25, kWhite);
    d.line(bx + 35, by - 21, bx + 39, by - 23, kWhite);
    d.disc(bx, by - 3, 2, kWhite);
    d.hline(bx, bx + 24, by - 2, kRed);
    d.line(bx + 24, by - 6, bx + 24, by + 4, kRed);
    for (int bx2 = bx + 4; bx2 <= bx + 20; bx2 += 5)
      d.set(bx2, by - 1, kWhite);
    c.outline(d, 208 + k * 40 - 10, 110, kBlack);
    c.stamp(d, 208 + k * 40 - 10, 110);
  }
  // The sleigh.
  Canvas s(100, 80, kClear);
  s.fill(8, 8, 24, 30, kWhite);
  s.fill(14, 8, 16, 30, kRed);
  s.fill(22, 2, 40, 28, kCyan);
  s.fill(22, 14, 40, 15, kRed);
  s.fill(30, 2, 31, 28, kRed);
  s.polygon({{2, 30}, {62, 30}, {70, 18}, {78, 20}, {70, 36}, {62, 48}, {10, 48}, {2, 40}}, kRed);
  s.hline(2, 64, 30, kWhite);
  s.line(64, 30, 70, 18, kWhite);
  s.disc(75, 19, 3, kRed);
  s.circle(75, 19, 3, kWhite);
  for (int k = 10; k < 60; k += 12)
    s.ellipse(k + 4, 39, 4, 4, kWhite);
  s.line(14, 48, 14, 56, kWhite);
  s.line(54, 48, 54, 56, kWhite);
  s.hline(4, 76, 57, kWhite);
  s.line(76, 57, 82, 51, kWhite);
  s.set(82, 50, kWhite);
  c.outline(s, 142, 120, kBlack);
  c.stamp(s, 142, 120);
  c.line(212, 142, 230, 148, kRed);
}

// Santa by his sleigh: standing, then turning to wave. He stays below row 100, the sparkles
// of 9 above him.
void santaBySleigh(Canvas& c, bool waving) {
  drawSanta(c, 150, 180, waving ? SantaPose::kWave : SantaPose::kStand, !waving, !waving);
}

void sparkles(Canvas& c) {
  glint(c, 120, 70, 3);
  glint(c, 160, 82, 3);
  glint(c, 138, 92, 2);
  glint(c, 114, 88, 2);
  glint(c, 152, 62, 2);
  c.set(130, 80, kWhite);
  c.set(146, 74, kCyan);
  c.set(126, 96, kCyan);
  c.set(164, 94, kWhite);
}

void balloon(Canvas& c, int state) {
  // state 0 "Ho! Ho!", 1 "Ho! Ho! Ho!" (the lower line added), 2 "Merry Christmas to all!"
  const int x0 = 88, y0 = 17, x1 = 247, y1 = 68;
  if (state == 2) {
    c.fill(84, 17, 251, 76, [&](int x, int y) { return c.get(x, y); });
  }
  const int l = state == 2 ? 86 : x0, r = state == 2 ? 249 : x1;
  c.ellipse((l + r) / 2, (y0 + y1) / 2, (r - l) / 2, (y1 - y0) / 2, kBlack);
  c.ellipse((l + r) / 2, (y0 + y1) / 2, (r - l) / 2 - 1, (y1 - y0) / 2 - 1, kWhite);
  c.ellipse((l + r) / 2, (y0 + y1) / 2, (r - l) / 2 - 3, (y1 - y0) / 2 - 3, kWhite);
  // The tail, down towards Santa.
  c.polygon({{150, 62}, {166, 62}, {148, 76}}, kWhite);
  c.line(150, 63, 148, 76, kBlack);
  c.line(166, 63, 148, 76, kBlack);
  if (state == 2) {
    drawTextCentred(c, 168, 26, "Merry Christmas", Lettering::kSmall, kRed);
    drawTextCentred(c, 168, 37, "to all, and to all", Lettering::kSmall, kBlack);
    drawTextCentred(c, 168, 48, "a good night!", Lettering::kSmall, kBlack);
  } else {
    drawTextCentred(c, 168, 26, "Ho! Ho!", Lettering::kLargeBold, kRed, kBlack);
    if (state == 1) drawTextCentred(c, 168, 46, "Ho!", Lettering::kLargeBold, kRed, kBlack);
  }
}

}  // namespace

Picture drawPicture5(const Stamps&) {
  Picture pic{"ZEVA5.QPC", {}};

  // In the room.
  Canvas room1 = decoratedRoom(), room2 = decoratedRoom();
  santaRoom(room1, 1);
  santaRoom(room2, 2);
  blackRing(room1);
  blackRing(room2);
  pic.cut(1, room1, 15, 91, 16, 85, "Santa putting down a present");
  pic.cut(2, room2, 15, 90, 17, 86, "Santa waving");

  // Santa walking left: 28 bytes, the figure in the first 11, the night behind him.
  static const SantaPose kWalk[4] = {SantaPose::kWalk0, SantaPose::kWalk1, SantaPose::kWalk2,
                                     SantaPose::kWalk3};
  for (int k = 0; k < 4; ++k) {
    Canvas c(400, 200, kBlack);
    for (int y = kGround; y < 200; ++y)
      for (int x = 0; x < 400; ++x)
        c.set(x, y, ground(x, y));
    drawSanta(c, 18, 180, kWalk[k], true);
    const int row = k == 0 ? 97 : 96;
    pic.add(3 + k, c.crop(0, row, 112, 182 - row), k == 3 ? 12 : 10, row,
            "Santa walking left, step " + std::to_string(k + 1));
  }

  Canvas night(320, 200, kBlack);
  outdoors(night);
  blackRing(night);
  Canvas scene = night;
  parkedSleigh(scene);
  pic.cut(7, scene, 35, 102, 38, 77, "Santa's sleigh and reindeer");
  Canvas waving = scene;
  santaBySleigh(waving, true);
  pic.cut(8, waving, 30, 91, 14, 91, "Santa turning to wave");
  Canvas magic = waving;
  sparkles(magic);
  pic.cut(9, magic, 27, 57, 15, 43, "sparkles over Santa");
  // The balloon: its pieces hold what is behind them.
  Canvas b0 = magic, b1 = magic, b2 = magic;
  balloon(b0, 0);
  balloon(b1, 1);
  balloon(b2, 2);
  pic.cut(10, b0, 22, 17, 40, 60, "balloon: Ho! Ho!");
  pic.cut(11, b1, 24, 49, 36, 28, "balloon: Ho! (its lower half)");

  // The parade's walking elf: the upper piece from row 129, the legs from row 165, each with
  // 2 bytes of night before the figure.
  for (int k = 0; k < 3; ++k) {
    Canvas c(320, 200, kBlack);
    for (int y = kGround; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        c.set(x, y, ground(x, y));
    drawElf(c, 8 + 12, 184, k == 0 ? 0 : k, false);
    if (k == 0) {
      pic.add(12, c.crop(0, 129, 32, 47), 8, 129, "marching elf");
    } else {
      pic.add(12 + k, c.crop(0, 165, 32, 24), 8, 165,
              "marching elf's legs, stride " + std::to_string(k));
    }
  }
  pic.add(15, Canvas(4, 1, kBlack), 48, 100, "(not drawn)");
  pic.add(16, Canvas(4, 1, kBlack), 54, 106, "(not drawn)");
  {
    Canvas c(320, 200, kBlack);
    for (int y = kGround; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        c.set(x, y, ground(x, y));
    glint(c, 5, 183, 3);
    glint(c, 12, 181, 2);
    c.set(9, 186, kWhite);
    pic.add(17, c.crop(0, 180, 16, 9), 3, 180, "sparkles riding the wipe");
  }
  pic.cut(18, b2, 21, 17, 42, 60, "balloon: Merry Christmas to all");

  // The elves' sleigh, appearing in the sky and flying off with the parade.
  Canvas sky = b2;
  for (int y = 77; y <= 127; ++y)
    for (int x = 48; x <= 131; ++x)
      sky.set(x, y, kBlack);
  elvesSleigh(sky, 52, 80, 131, 0);
  pic.cut(19, sky, 12, 26, 21, 102, "the elves' sleigh appearing");
  {
    Canvas c(320, 200, kBlack);
    elvesSleigh(c, 4, 80, 87, 1);
    pic.add(20, c.crop(0, 77, 88, 51), 19, 77, "the elves' sleigh flying");
  }
  pic.cut(21, night, 3, 12, 74, 177, "outside under the stars");
  // Rudolph leads the parade: his pieces reach down to the snow (rows 100 to 181) with 2 bytes
  // of night before him, so that he sweeps the scene behind him clean as he goes.
  for (int k = 0; k < 4; ++k) {
    Canvas c(320, 200, kBlack);
    for (int y = kGround; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        c.set(x, y, ground(x, y));
    rudolph(c, 10, 102, k);
    static const char* kRole[4] = {"Rudolph leaping", "Rudolph, stride", "Rudolph, other stride",
                                   "Rudolph's nose aglow"};
    pic.add(22 + k, c.crop(0, 100, 64, 82), 33, 100, kRole[k]);
  }
  return pic;
}

}  // namespace yule::art
