// Picture 4: a room at dusk. A rocking chair rocks and presents pile up; someone carries a box
// of decorations across the room and out; night falls over the windows and the fire is lit;
// they come back, hang a wreath, and the tree goes up and is trimmed.
//
// The person walks across the middle band of the room (rows 75 to 175) in byte steps, with
// the wall shown around them in their pieces; that wall is a pattern that repeats every 4
// pixels across, so the pieces match it wherever they stand. Their upper piece holds the whole
// figure standing; the two leg pieces then put a stride under it.
#include <algorithm>
#include <cmath>

#include "common.h"
#include "figures.h"
#include "picture.h"

namespace yule::art {

namespace {

constexpr int kFloor = 176;  // first row of the carpet

// The wallpaper: dotted cyan pinstripes 4 pixels apart; below the dado rail a red panelling.
std::uint8_t wallpaper(int x, int y) {
  if (y >= 140 && y <= 141) return y == 140 ? kWhite : kCyan;   // dado rail
  if (y >= 171 && y < kFloor) return y == 171 ? kWhite : kRed;  // skirting board
  if (y == 89 || y == 97) return (x % 4 < 2) ? kRed : kBlack;   // a frieze with a dark band
  if (y >= 90 && y <= 96) return kBlack;
  if (y < 140) return (x % 4 == 1 && y % 2 == 0) ? kCyan : kBlack;
  if (y % 6 == 2) return kBlack;
  return ((x + y) & 1) ? kRed : kBlack;
}

// A pale carpet (the same pattern as the snow outside in picture 5, whose walking Santa carries
// it across this floor).
void carpet(Canvas& c) {
  for (int y = kFloor; y <= 187; ++y)
    for (int x = 13; x <= 306; ++x)
      c.set(x, y,
            y == kFloor ? kWhite : dither(kWhite, kCyan, std::min(9, 2 + (y - kFloor)))(x, y));
}

void roomWindow(Canvas& c, int x0, int x1, bool night) {
  const int y0 = 20, y1 = 64;
  if (night) {
    c.fill(x0, y0, x1, y1, kBlack);
    starField(c, x0 + 1, y0 + 1, x1 - 1, y1 - 12, (x1 - x0) / 4, x0, true);
    if (x0 < 100) moon(c, x0 + 20, y0 + 12, 6, true);
  } else {
    c.fill(x0, y0, x1, y1, vgradient(kBlack, kCyan, y0, 10, y1, 2));
  }
  // Snowy roofs outside.
  for (int x = x0; x <= x1; ++x) {
    const int h = y1 - 8 - int(std::lround(4 * std::fabs(std::sin(x * 0.09))));
    for (int y = h; y <= y1; ++y)
      c.set(x, y, y == h ? kWhite : dither(kBlack, kCyan, night ? 3 : 6)(x, y));
  }
  if (night) {
    for (int x = x0 + 6; x < x1; x += 13)
      c.fill(x, y1 - 5, x + 1, y1 - 4, kRed);
  }
  c.frame(x0, y0, x1, y1, kWhite);
  c.vline((x0 + x1) / 2, y0, y1, kWhite);
  c.hline(x0, x1, (y0 + y1) / 2 - 4, kWhite);
  c.fill(x0 - 3, y1 + 1, x1 + 3, y1 + 3, kWhite);
  // Curtains.
  for (int s : {0, 1}) {
    for (int y = y0 - 4; y <= y1 + 2; ++y) {
      const double f = double(y - y0 + 4) / (y1 - y0 + 6);
      const int w = int(std::lround(9 - 10 * std::sin(f * 3.14159) * 0.6));
      for (int k = 0; k < w; ++k) {
        const int x = s ? x1 + 2 - k : x0 - 2 + k;
        c.set(x, y, (k % 3 == 0) ? kBlack : kRed);
      }
    }
  }
  c.fill(x0 - 6, y0 - 6, x1 + 6, y0 - 5, kWhite);
}

// The room itself, as it stands before anything happens in it.
void room(Canvas& c, bool night) {
  for (int y = 12; y <= 175; ++y)
    for (int x = 13; x <= 306; ++x)
      c.set(x, y, wallpaper(x, y));
  // Picture rail at the foot of the top band.
  c.hline(13, 306, 72, kCyan);
  c.hline(13, 306, 73, kWhite);
  c.hline(13, 306, 74, kBlack);
  roomWindow(c, 36, 104, night);
  roomWindow(c, 150, 218, night);
  // The doorway on the right.
  c.fill(272, 70, 306, 175, kBlack);
  c.fill(266, 62, 306, 69, kWhite);
  c.hline(266, 306, 66, kCyan);
  if (night) {
    // Lamps on the wall either side of the windows.
    for (int x : {124, 244}) {
      c.fill(x - 1, 40, x + 1, 52, kWhite);
      c.polygon({{x - 6, 32}, {x + 6, 32}, {x + 4, 40}, {x - 4, 40}}, kRed);
      for (int y = 24; y <= 60; ++y)
        for (int xx = x - 12; xx <= x + 12; ++xx) {
          const double d = std::hypot((xx - x) / 12.0, (y - 38) / 18.0);
          if (d < 1 && c.get(xx, y) == kBlack)
            c.set(xx, y, dither(kBlack, kRed, int(6 * (1 - d)))(xx, y));
        }
    }
  } else {
    for (int x : {124, 244}) {
      c.fill(x - 1, 40, x + 1, 52, kWhite);
      c.polygon({{x - 6, 32}, {x + 6, 32}, {x + 4, 40}, {x - 4, 40}}, kWhite);
    }
  }
  carpet(c);
}

void rockingChair(Canvas& c, int tilt) {
  // tilt -1 rocked back, 1 rocked forward; the chair stands around x 88 on the floor.
  const double a = tilt * 0.12;
  auto P = [&](double x, double y) {
    const double ox = 88, oy = 174;
    return std::pair<int, int>(
        int(std::lround(ox + (x - ox) * std::cos(a) - (y - oy) * std::sin(a))),
        int(std::lround(oy + (x - ox) * std::sin(a) + (y - oy) * std::cos(a))));
  };
  Canvas ch(320, 200, kClear);
  auto poly = [&](std::vector<std::pair<double, double>> pts, std::uint8_t col) {
    std::vector<std::pair<int, int>> q;
    for (auto [x, y] : pts)
      q.push_back(P(x, y));
    ch.polygon(q, col);
  };
  auto L = [&](double x0, double y0, double x1, double y1, int r, std::uint8_t col) {
    const auto p = P(x0, y0), q = P(x1, y1);
    ch.thickLine(p.first, p.second, q.first, q.second, r, col);
  };
  // Rocker: a thick arc.
  for (int i = -19; i <= 19; ++i) {
    const auto p = P(88 + i, 174 - (i * i) / 70.0);
    ch.fill(p.first, p.second - 1, p.first, p.second, kRed);
  }
  L(76, 172, 77, 152, 1, kRed);                                // back leg
  L(100, 172, 99, 152, 1, kRed);                               // front leg
  poly({{74, 148}, {103, 148}, {103, 153}, {74, 153}}, kRed);  // seat
  poly({{74, 148}, {103, 148}, {102, 149}, {75, 149}}, kWhite);
  poly({{70, 118}, {80, 118}, {80, 150}, {74, 150}}, kRed);  // the back, leaning
  for (int y = 122; y < 146; y += 5)
    L(72, y, 79, y, 0, kWhite);
  L(70, 117, 81, 117, 0, kWhite);
  L(80, 136, 100, 136, 1, kRed);  // arm rest
  L(100, 136, 100, 148, 0, kRed);
  // A cushion and the cat asleep on it.
  poly({{79, 144}, {101, 144}, {101, 147}, {79, 147}}, kCyan);
  const auto cat = P(91, 140);
  ch.ellipse(cat.first, cat.second, 8, 4, kWhite);
  ch.disc(cat.first + 7, cat.second - 3, 3, kWhite);
  ch.set(cat.first + 5, cat.second - 7, kWhite);
  ch.set(cat.first + 9, cat.second - 7, kWhite);
  ch.hline(cat.first + 6, cat.first + 8, cat.second - 3, kBlack);
  ch.line(cat.first - 8, cat.second + 1, cat.first - 2, cat.second + 4, kCyan);
  c.outline(ch, 0, 0, kBlack);
  c.stamp(ch, 0, 0);
  // A ball of wool on the floor.
  c.disc(105, 171, 3, kCyan);
  c.line(102, 170, 107, 172, kWhite);
}

void presents(Canvas& c, int count) {
  // Up to three boxes stacked at x 112..151.
  if (count >= 1) {
    c.fill(114, 158, 148, 175, kRed);
    c.fill(129, 158, 133, 175, kWhite);
    c.frame(114, 158, 148, 175, kBlack);
  }
  if (count >= 2) {
    c.fill(118, 144, 142, 157, kCyan);
    c.fill(118, 149, 142, 151, kRed);
    c.frame(118, 144, 142, 157, kBlack);
  }
  if (count >= 3) {
    c.fill(123, 132, 137, 143, kWhite);
    c.fill(129, 132, 131, 143, kRed);
    c.frame(123, 132, 137, 143, kBlack);
    c.ellipse(126, 129, 3, 2, kRed);
    c.ellipse(134, 129, 3, 2, kRed);
  }
}

// The child carrying the box of decorations, facing right; x is the left of the figure's
// canvas, the child's axis 16 pixels further (the figure reaches from 2 to 43). legs: 0
// standing, 1 and 2 the two strides. The child stands below row 96 (Santa's first steps in the
// next picture clear the wall from there down), with the shoulders at row 110.
void walker(Canvas& c, int x, int legs, bool carrying = true) {
  Canvas f(48, 110, kClear);
  const int cx = 16;   // body axis within the figure
  const int top = 75;  // the figure's rows are screen rows minus this
  auto Y = [&](int y) { return y - top; };
  auto leg = [&](int footX) {
    f.thickLine(cx, Y(146), footX, Y(169), 3, kCyan);
    f.line(cx + 2, Y(148), footX + 2, Y(168), kBlack);
    f.fill(footX - 3, Y(169), footX + 4, Y(173), kBlack);
    f.hline(footX - 3, footX + 4, Y(169), kRed);
  };
  if (legs == 0) {
    leg(cx - 4);
    leg(cx + 4);
  } else if (legs == 1) {
    leg(cx - 10);
    leg(cx + 11);
  } else {
    leg(cx + 8);
    leg(cx - 7);
  }
  // Coat down to the knees.
  f.polygon({{cx - 8, Y(111)}, {cx + 8, Y(111)}, {cx + 13, Y(150)}, {cx - 13, Y(150)}}, kRed);
  f.fill(cx - 13, Y(148), cx + 13, Y(150), kWhite);
  for (int y = 116; y < 146; y += 7)
    f.set(cx + 2, Y(y), kWhite);
  // Head, a knitted hat and a scarf.
  f.disc(cx + 1, Y(104), 6, kWhite);
  f.set(cx + 4, Y(103), kBlack);
  f.set(cx + 6, Y(105), kRed);
  f.hline(cx + 3, cx + 5, Y(107), kBlack);
  f.set(cx - 1, Y(105), kRed);
  f.fill(cx - 6, Y(96), cx + 7, Y(101), [](int, int y) { return y % 2 ? kCyan : kWhite; });
  f.hline(cx - 7, cx + 8, Y(101), kWhite);
  f.fill(cx - 6, Y(110), cx + 7, Y(112), kCyan);
  f.fill(cx - 6, Y(112), cx - 3, Y(122), kCyan);
  f.hline(cx - 6, cx - 3, Y(120), kWhite);
  if (carrying) {
    // Arms round the box in front.
    f.thickLine(cx + 3, Y(114), cx + 13, Y(126), 2, kRed);
    f.fill(cx + 10, Y(120), cx + 26, Y(136), kWhite);
    f.fill(cx + 10, Y(127), cx + 26, Y(128), kRed);
    f.fill(cx + 17, Y(120), cx + 18, Y(136), kRed);
    f.disc(cx + 14, Y(118), 2, kRed);
    f.disc(cx + 22, Y(117), 2, kCyan);
    f.thickLine(cx + 13, Y(126), cx + 11, Y(131), 1, kRed);
  } else {
    f.thickLine(cx - 8, Y(114), cx - 11, Y(136), 2, kRed);
  }
  c.outline(f, x, top, kBlack);
  c.stamp(f, x, top);
}

// The child by the left wall with the wreath, its arm up (all that changes is above row 110,
// in sprites 13 and 14): arms 0 holding the wreath, 1 pressing it to the wall, 2 the wreath
// hung and a wave.
void hanging(Canvas& c, int arms) {
  const int x = 16;
  walker(c, x, 0, false);
  const int cx = x + 16;
  const int wx = 46, wy = arms == 0 ? 99 : 88;
  if (arms == 2) {
    c.thickLine(cx + 5, 111, cx + 11, 98, 1, kRed);
    c.disc(cx + 12, 96, 1, kWhite);
  } else {
    c.thickLine(cx + 5, 111, wx - 6, wy + 4, 1, kRed);
    c.disc(wx - 6, wy + 4, 1, kWhite);
  }
  // The wreath.
  c.ellipse(wx, wy, 9, 8, kCyan);
  c.ellipse(wx, wy, 4, 4, arms == 2 ? wallpaper(0, 3) : kBlack);
  for (int k = 0; k < 8; ++k) {
    const double a = k * 0.785;
    c.set(wx + int(std::lround(7 * std::cos(a))), wy + int(std::lround(6 * std::sin(a))), kRed);
  }
  c.fill(wx - 2, wy + 6, wx + 2, wy + 9, kRed);
  c.ellipseOutline(wx, wy, 9, 8, kBlack);
  if (arms == 2) {
    c.vline(wx, wy - 14, wy - 9, kWhite);
    c.set(wx, wy - 15, kCyan);
  }
  // The box, open, on the floor.
  c.fill(50, 158, 66, 175, kWhite);
  c.fill(50, 162, 66, 163, kRed);
  c.frame(50, 158, 66, 175, kBlack);
  c.polygon({{50, 158}, {44, 150}, {46, 149}, {52, 157}}, kWhite);
  c.disc(56, 156, 2, kRed);
  c.disc(61, 155, 2, kCyan);
}

void xmasTree(Canvas& c, bool trimmed) {
  const int cx = 160;
  struct T {
    int top, bottom, half;
  };
  const T tiers[4] = {{78, 98, 12}, {90, 118, 20}, {108, 140, 28}, {128, 160, 34}};
  c.fill(cx - 4, 160, cx + 4, 168, kRed);
  c.polygon({{cx - 12, 164}, {cx + 12, 164}, {cx + 9, 175}, {cx - 9, 175}}, kWhite);
  c.hline(cx - 12, cx + 12, 168, kRed);
  for (const T& t : tiers) {
    c.polygon({{cx, t.top}, {cx + t.half, t.bottom}, {cx - t.half, t.bottom}}, kCyan);
    c.polygon({{cx + 2, t.top + 6}, {cx + t.half, t.bottom}, {cx + t.half / 3, t.bottom}},
              dither(kCyan, kBlack, 7));
    c.line(cx, t.top, cx - t.half, t.bottom, kWhite);
    for (int dx = -t.half; dx <= t.half; ++dx)
      c.set(cx + dx, t.bottom - ((dx + 40) % 8 < 4 ? 0 : 1), kWhite);
  }
  if (!trimmed) return;
  Rng rng(44);
  for (const T& t : tiers) {
    for (int k = 0; k < 4; ++k) {
      const int y = rng.range(t.top + 6, t.bottom - 3);
      const int half = t.half * (y - t.top) / (t.bottom - t.top) - 3;
      if (half < 2) continue;
      const int x = cx + rng.range(-half, half);
      c.disc(x, y, 2, k % 2 ? kRed : kWhite);
      c.set(x - 1, y - 1, kWhite);
    }
    for (int dx = -t.half + 3; dx < t.half - 3; dx += 3) {
      const int y = t.top + (t.bottom - t.top) * 3 / 4 + dx / 6;
      if (c.get(cx + dx, y) == kCyan) c.set(cx + dx, y, kRed);
    }
  }
  star5(c, cx, 80, 6, 3, kWhite);
  c.set(cx, 80, kRed);
}

void fireplace(Canvas& c) {
  const int x0 = 204, x1 = 264;
  c.fill(x0, 112, x1, 175, [](int x, int y) {
    return (y % 5 == 0 || ((y / 5) % 2 ? x % 10 == 0 : x % 10 == 5)) ? kBlack : kRed;
  });
  c.fill(x0 - 4, 106, x1 + 4, 111, kWhite);
  c.hline(x0 - 4, x1 + 4, 111, kCyan);
  c.fill(214, 128, 254, 175, kBlack);
  c.ellipse(234, 128, 20, 8, kBlack);
  // Logs and a fire.
  c.fill(220, 168, 248, 171, kRed);
  c.hline(220, 248, 168, kWhite);
  static const int kH[7] = {10, 16, 12, 20, 14, 17, 9};
  for (int k = 0; k < 7; ++k) {
    const int fx = 222 + k * 4;
    for (int j = 0; j < kH[k]; ++j) {
      const int w = j < kH[k] / 2 ? 2 : (j < kH[k] - 2 ? 1 : 0);
      c.hline(fx - w, fx + w, 167 - j, j < kH[k] / 3 ? kWhite : kRed);
    }
  }
  for (int y = 128; y <= 175; ++y)
    for (int x = 214; x <= 254; ++x)
      if (c.get(x, y) == kBlack && std::hypot((x - 234) / 20.0, (y - 162) / 24.0) < 1.0)
        c.set(x, y, dither(kBlack, kRed, 3)(x, y));
}

void mantelDecorations(Canvas& c) {
  // A garland along the mantel shelf, three stockings, a picture above.
  for (int x = 202; x <= 266; ++x) {
    const int y = 111 + int(std::lround(3 * std::fabs(std::sin((x - 202) * 0.15))));
    c.set(x, y, kCyan);
    c.set(x, y + 1, kCyan);
    if ((x - 202) % 10 == 5) c.disc(x, y + 2, 1, kRed);
  }
  for (int k = 0; k < 3; ++k) {
    const int sx = 214 + k * 18;
    Canvas sock(20, 20, kClear);
    sock.fill(4, 3, 10, 13, k == 1 ? kCyan : kWhite);
    sock.fill(0, 10, 10, 16, k == 1 ? kCyan : kWhite);
    sock.fill(3, 0, 11, 3, kRed);
    sock.set(6, 7, kRed);
    sock.set(3, 13, kRed);
    c.outline(sock, sx - 4, 112, kBlack);
    c.stamp(sock, sx - 4, 112);
  }
  c.fill(216, 84, 252, 104, kWhite);
  c.fill(219, 87, 249, 101, vgradient(kBlack, kCyan, 87, 2, 101, 9));
  moon(c, 240, 92, 3, true);
  fir(c, 226, 91, 99, 5, kBlack);
  c.hline(216, 252, 104, kCyan);
  // Holly on the picture's corners, and a sprig over the doorway.
  berries(c, 214, 82);
  berries(c, 250, 82);
}

Canvas finishedRoom(Canvas room) {
  mantelDecorations(room);
  blackRing(room);
  return room;
}

// The room at each stage of the scene.
struct RoomStages {
  Canvas day, night, left[3], bare, trimmed, finished;
};

RoomStages roomStages() {
  RoomStages r;
  r.day = Canvas(320, 200, kBlack);
  room(r.day, false);
  blackRing(r.day);
  r.night = Canvas(320, 200, kBlack);
  room(r.night, true);
  fireplace(r.night);
  blackRing(r.night);
  Canvas base = r.night;
  rockingChair(base, 0);
  for (int a = 0; a < 3; ++a) {
    r.left[a] = base;
    hanging(r.left[a], a);
    blackRing(r.left[a]);
  }
  r.bare = r.left[2];
  r.trimmed = r.left[2];
  xmasTree(r.bare, false);
  xmasTree(r.trimmed, true);
  for (Canvas* c : {&r.bare, &r.trimmed}) {
    // Presents under the tree.
    c->fill(132, 164, 148, 175, kRed);
    c->fill(139, 164, 141, 175, kWhite);
    c->frame(132, 164, 148, 175, kBlack);
    c->fill(172, 166, 190, 175, kWhite);
    c->fill(180, 166, 182, 175, kRed);
    c->frame(172, 166, 190, 175, kBlack);
  }
  r.finished = finishedRoom(r.trimmed);
  return r;
}

}  // namespace

Canvas decoratedRoom() {
  return roomStages().finished;
}

Picture drawPicture4(const Stamps&) {
  Picture pic{"ZEVA4.QPC", {}};
  const RoomStages r = roomStages();
  const Canvas& day = r.day;
  pic.cut(1, day, 3, 12, 74, 177, "the room at dusk");

  for (int t = 0; t < 2; ++t) {
    Canvas c = day;
    rockingChair(c, t ? 1 : -1);
    pic.cut(2 + t, c, 17, 110, 10, 66, t ? "rocking chair forward" : "rocking chair back");
  }
  for (int n = 1; n <= 3; ++n) {
    Canvas c = day;
    presents(c, n);
    pic.cut(3 + n, c, 28, 110, 10, 66, std::to_string(n) + " present" + (n > 1 ? "s" : ""));
  }

  // The person: the upper piece holds the whole figure standing, with 4 bytes of wall before
  // it; the leg pieces hold the strides (from row 110), with 4 bytes of wall before them too.
  Canvas wall(320, 200, kBlack);
  for (int y = 75; y <= 175; ++y)
    for (int x = 0; x < 320; ++x)
      wall.set(x, y, wallpaper(x, y));
  wall.hline(0, 319, 75, wallpaper(0, 75));
  {
    Canvas c = wall;
    walker(c, 20 + 16, 0);
    pic.add(7, c.crop(16, 75, 64, 101), 7, 75, "person with a box, standing (the whole figure)");
  }
  for (int s = 1; s <= 2; ++s) {
    Canvas c = wall;
    walker(c, 20 + 16, s);
    pic.add(7 + s, c.crop(20, 110, 60, 66), s == 1 ? 8 : 12, 110,
            s == 1 ? "the person's legs, one stride" : "the person's legs, the other stride");
  }

  // Night: the top band and the right half with the fire lit.
  pic.cut(10, r.night, 3, 12, 74, 64, "top band at night");
  pic.cut(11, r.night, 42, 99, 35, 90, "the fireplace lit, the doorway, the floor");

  // Decorating: the left wall with the person and the wreath, the tree going up and trimmed.
  pic.cut(12, r.left[0], 3, 75, 35, 101, "the person with the wreath, the chair");
  pic.cut(13, r.left[1], 7, 75, 7, 35, "holding the wreath up");
  pic.cut(14, r.left[2], 7, 75, 7, 35, "the wreath hung");
  pic.cut(15, r.bare, 31, 75, 18, 15, "tree top");
  pic.cut(16, r.bare, 32, 90, 16, 25, "tree middle");
  pic.cut(17, r.trimmed, 31, 115, 18, 61, "tree foot with presents");
  pic.cut(18, r.trimmed, 32, 90, 16, 25, "tree middle trimmed");
  pic.cut(19, r.trimmed, 31, 75, 18, 15, "tree top with its star");
  pic.cut(20, r.finished, 42, 83, 26, 45, "garland, stockings and a picture over the fire");
  return pic;
}

}  // namespace yule::art
