/*
 * Draws the carollers, Santa, an elf, a swinging bell and holly out of polygons, discs and lines
 * whose offsets hang on a few anchor points. Each person is painted from back to front on a clear
 * scratch canvas with the body near its middle column, then outlined in black and stamped onto the
 * target at the matching offset. Later parts hide earlier ones, so the order of the drawing calls
 * is part of the picture. The bell and the holly go straight onto the target, and the bell uses a
 * scratch canvas just to find its silhouette.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace yule::art {

namespace {

using Pts = std::vector<std::pair<int, int>>;

// Turns the points about (0, 0) by `a` radians, then moves them to (ox, oy), rounding once at the
// end. Rows grow downwards, so a positive angle looks clockwise: (0, 10) turned by -pi/2 at (50,
// 20) lands on (60, 20), to the right.
Pts rotated(const std::vector<std::pair<double, double>>& pts, double ox, double oy, double a) {
  Pts out;
  const double ca = std::cos(a), sa = std::sin(a);
  for (const auto& [x, y] : pts)
    out.emplace_back(int(std::lround(ox + x * ca - y * sa)),
                     int(std::lround(oy + x * sa + y * ca)));
  return out;
}

}  // namespace

// Sizes derive from the height. With a height of 66 and a top hat, r is 6 and hatH 10, which puts
// the head's centre 50 rows above the feet, the neck 44 and the hem 9. The hat is counted in the
// height, so a taller hat lowers the head.
void drawCaroller(Canvas& out, const Caroller& w) {
  const int H = w.height;
  Canvas c(160, 200, kClear);
  // Column cx becomes scratch column 80 while rows stay as they are. Whatever reaches beyond the
  // 160 columns of the scratch canvas is lost.
  const int ox = 80 - w.cx, oy = 0;  // draw around x 80 in the scratch canvas
  auto X = [&](int x) { return x + ox; };
  const int feet = w.feet + oy;
  const int r = std::max(3, H / 11);  // head radius
  const int hatH = w.hat == Hat::kTopHat ? r + 4 : (w.hat == Hat::kBobble ? r : r / 2);
  const int headCy = feet - H + hatH + r;
  // Only the head, scarf, hat and a held book follow the sway; coat and legs stay on cx, so the
  // figure rocks without sliding.
  const int hx = w.cx + w.sway;
  const int neck = headCy + r;
  const int hem = feet - std::max(3, H / 7);
  const int shoulder = r + r / 2 + 1;
  const int flare = r * 2 + 1;
  // Legs and boots.
  c.fill(X(w.cx - r + 1), hem, X(w.cx - 1), feet - 1, kBlack);
  c.fill(X(w.cx + 1), hem, X(w.cx + r - 1), feet - 1, kBlack);
  c.fill(X(w.cx - r), feet - 2, X(w.cx - 1), feet, kBlack);
  c.fill(X(w.cx + 1), feet - 2, X(w.cx + r), feet, kBlack);
  // Coat: an A-line with a trim at the hem and buttons.
  c.polygon({{X(w.cx - shoulder), neck + 1},
             {X(w.cx + shoulder), neck + 1},
             {X(w.cx + flare), hem},
             {X(w.cx - flare), hem}},
            w.coat);
  // Polygon leaves out its bottom row, so this line supplies row hem itself.
  c.hline(X(w.cx - flare), X(w.cx + flare), hem, w.trim);
  c.hline(X(w.cx - flare + 1), X(w.cx + flare - 1), hem - 1, w.trim);
  for (int y = neck + 5; y < hem - 3; y += 5)
    c.set(X(w.cx), y, w.trim);
  // Scarf.
  c.fill(X(hx - r), neck, X(hx + r), neck + 2, w.trim == kWhite ? kCyan : kWhite);
  // The loose end of the scarf repeats the colour choice above, which keeps the scarf distinct
  // from the trim: cyan beside white trim, white beside any other.
  c.fill(X(hx + r - 2), neck + 2, X(hx + r - 1), neck + 7, w.trim == kWhite ? kCyan : kWhite);
  // Head.
  c.disc(X(hx), headCy, r, kWhite);
  // Shifting the features by one pixel is enough to turn the head: facing right, the eyes sit at
  // hx - 1 and hx + 3.
  const int face = w.facingLeft ? -1 : 1;
  c.set(X(hx - 2 + face), headCy - 1, kBlack);
  c.set(X(hx + 2 + face), headCy - 1, kBlack);
  c.set(X(hx - 3 + face), headCy + 1, kRed);
  c.set(X(hx + 3 + face), headCy + 1, kRed);
  // A singing mouth is a plus of five pixels, a closed one a line of three.
  if (w.singing) {
    c.fill(X(hx + face), headCy + 1, X(hx + face), headCy + 3, kBlack);
    c.set(X(hx + face - 1), headCy + 2, kBlack);
    c.set(X(hx + face + 1), headCy + 2, kBlack);
  } else {
    c.hline(X(hx + face - 1), X(hx + face + 1), headCy + 2, kBlack);
  }
  // Hat.
  switch (w.hat) {
    case Hat::kHood:
      for (int dy = -r - 2; dy <= r; ++dy)
        for (int dx = -r - 2; dx <= r + 2; ++dx) {
          // The hood is what lies inside the outer circle but outside a smaller ellipse set one
          // row lower, so the face already drawn stays visible. The loop ends at row r, which
          // leaves the hood open below the chin.
          const double d = std::hypot(dx / (r + 2.0), dy / (r + 2.0));
          const double inner = std::hypot(dx / (r - 0.5), (dy - 1) / (r + 0.5));
          if (d <= 1.0 && inner > 1.0) c.set(X(hx + dx), headCy + dy, w.coat);
        }
      break;
    case Hat::kBobble: {
      // The stripes follow the absolute row, so they shift against the hat when the figure moves
      // up or down.
      const std::uint8_t coat = w.coat, trim = w.trim;
      c.polygon({{X(hx - r - 1), headCy - r / 2},
                 {X(hx + r + 1), headCy - r / 2},
                 {X(hx + 1), headCy - r - hatH},
                 {X(hx - 1), headCy - r - hatH}},
                [=](int, int y) { return (y % 3 == 0) ? trim : coat; });
      // Fills the row that the polygon leaves out at its base and gives the hat a brim.
      c.hline(X(hx - r - 1), X(hx + r + 1), headCy - r / 2, w.trim);
      c.disc(X(hx), headCy - r - hatH - 1, 1, kWhite);
      break;
    }
    case Hat::kTopHat:
      c.fill(X(hx - r - 3), headCy - r + 1, X(hx + r + 3), headCy - r + 1, kBlack);
      c.fill(X(hx - r + 1), headCy - r - hatH + 2, X(hx + r - 1), headCy - r, kBlack);
      c.hline(X(hx - r + 1), X(hx + r - 1), headCy - r - 1, kRed);
      break;
    case Hat::kBonnet:
      c.ellipse(X(hx), headCy - 1, r + 2, r + 1, w.trim);
      // The bonnet and this fresh face cover the features drawn earlier, so eyes and mouth are
      // drawn again, one row lower to match the lowered face. The cheeks are not repeated.
      c.disc(X(hx), headCy + 1, r - 1, kWhite);
      c.set(X(hx - 2 + face), headCy, kBlack);
      c.set(X(hx + 2 + face), headCy, kBlack);
      if (w.singing) {
        c.fill(X(hx + face), headCy + 2, X(hx + face), headCy + 3, kBlack);
      } else {
        c.hline(X(hx + face - 1), X(hx + face + 1), headCy + 3, kBlack);
      }
      c.line(X(hx - r), headCy + 2, X(hx - r - 1), neck + 2, w.coat);
      break;
  }
  // Arms and what the hands hold.
  const int handY = neck + (hem - neck) / 3 + (w.holding == Holding::kBookHigh ? -3 : 0);
  const std::uint8_t sleeve = w.coat;
  // Arms come after coat, scarf and head so that sleeves and props lie in front. The shoulders
  // hang on cx.
  switch (w.holding) {
    case Holding::kBook:
    case Holding::kBookHigh: {
      c.thickLine(X(w.cx - shoulder), neck + 3, X(hx - 2), handY + 1, 1, sleeve);
      c.thickLine(X(w.cx + shoulder), neck + 3, X(hx + 2), handY + 1, 1, sleeve);
      const int bw = r + 1;
      // The pages are painted over the sleeve ends, which makes the hands seem to be behind the
      // book.
      c.fill(X(hx - bw), handY - r + 1, X(hx + bw), handY + 1, kWhite);
      c.vline(X(hx), handY - r + 1, handY + 1, kCyan);
      c.hline(X(hx - bw), X(hx + bw), handY + 2, kRed);
      break;
    }
    case Holding::kLantern: {
      const int side = w.facingLeft ? -1 : 1;
      const int sx = w.cx + side * shoulder;
      const int topX = sx + side * 3, topY = neck - r - 6;
      c.thickLine(X(sx), neck + 3, X(sx + side * 2), handY, 1, sleeve);
      c.line(X(sx + side * 2), handY, X(topX), topY, kWhite);
      // The swing moves the lantern and the lower end of its cord; the pole and the hand stay
      // still.
      const int lx = topX + side * 2 + w.lanternSwing, ly = topY + 2;
      c.line(X(topX), topY, X(lx), ly, kWhite);
      c.fill(X(lx - 2), ly + 1, X(lx + 2), ly + 6, kRed);
      c.fill(X(lx - 1), ly + 2, X(lx + 1), ly + 5, kWhite);
      // Must follow the red fill, whose top row it covers with a wider black cap.
      c.hline(X(lx - 3), X(lx + 3), ly + 1, kBlack);
      c.hline(X(lx - 2), X(lx + 2), ly + 7, kBlack);
      // The free arm hangs on the side away from the lantern.
      c.thickLine(X(w.cx - side * shoulder), neck + 3, X(w.cx - side * (shoulder - 1)), handY + 2,
                  1, sleeve);
      break;
    }
    case Holding::kNothing:
      c.thickLine(X(w.cx - shoulder), neck + 3, X(w.cx - shoulder - 1), handY + 3, 1, sleeve);
      c.thickLine(X(w.cx + shoulder), neck + 3, X(w.cx + shoulder + 1), handY + 3, 1, sleeve);
      break;
  }
  // The offset -ox undoes the shift, taking scratch column 80 back to cx; both calls need the same
  // one. Black parts such as boots or a top hat grow no outline of their own.
  out.outline(c, -ox, -oy, kBlack);
  out.stamp(c, -ox, -oy);
}

// The bell is laid out hanging straight down from a pivot at (0, 0), then each part is rotated
// about (px, py) by -angle, so a positive angle swings it to the right. With size 20, s is 10: the
// mouth is 20 wide and lies 17.5 below the end of the rope.
void drawBell(Canvas& c, int px, int py, int rope, double angle, int size) {
  const double s = size / 2.0;
  // The bell in its own frame: hanging straight down from the pivot at (0, 0).
  std::vector<std::pair<double, double>> body = {
      {-s * 0.35, rope},           {s * 0.35, rope},
      {s * 0.55, rope + s * 0.5},  {s * 0.62, rope + s * 1.1},
      {s * 1.0, rope + s * 1.55},  {s * 1.0, rope + s * 1.75},
      {-s * 1.0, rope + s * 1.75}, {-s * 1.0, rope + s * 1.55},
      {-s * 0.62, rope + s * 1.1}, {-s * 0.55, rope + s * 0.5}};
  std::vector<std::pair<double, double>> shine = {{-s * 0.30, rope + s * 0.3},
                                                  {-s * 0.15, rope + s * 0.3},
                                                  {-s * 0.3, rope + s * 1.3},
                                                  {-s * 0.55, rope + s * 1.3}};
  const Pts ropePts = rotated({{0, 0}, {0, rope}}, px, py, -angle);
  c.line(ropePts[0].first, ropePts[0].second, ropePts[1].first, ropePts[1].second, kRed);
  const Pts b = rotated(body, px, py, -angle);
  // Has the same coordinates as a full screen, so the outline needs no offset. It is drawn before
  // the body and only surrounds it.
  Canvas shape(320, 200, kClear);
  shape.polygon(b, kWhite);
  c.outline(shape, 0, 0, kBlack);
  c.polygon(b, [&](int x, int y) {
    // Shaded: cyan on the right of the bell.
    const double along = (x - px) * std::cos(angle) + (y - py) * std::sin(angle);
    // Level 10 turns ten pixels in sixteen cyan. The pattern is tied to the screen, so it stays
    // put while the bell swings.
    return along > s * 0.25 ? dither(kWhite, kCyan, 10)(x, y) : kWhite;
  });
  // Goes over the shading, so the highlight stays plain white.
  c.polygon(rotated(shine, px, py, -angle), kWhite);
  const Pts rim = rotated({{-s, rope + s * 1.6}, {s, rope + s * 1.6}}, px, py, -angle);
  c.line(rim[0].first, rim[0].second, rim[1].first, rim[1].second, kCyan);
  // The clapper, which hangs straight down (it lags the swing).
  const Pts cl = rotated({{0, rope + s * 1.75}}, px, py, -angle * 0.4);
  // Turned about the same pivot by only 0.4 of the bell's angle, the clapper trails behind. Its
  // radius never falls below 1; size 20 gives 2.
  c.disc(cl[0].first, cl[0].second + 1, std::max(1, size / 9), kRed);
}

// Traces one edge from stem to tip and the other back, centred on (x, y), then turns the loop by
// the angle. The width follows a half sine, with spikes at steps 1, 4, 7 and 10. For len 20 the
// half width is 6 at step 5 and about 8.1 at the spike of step 4.
void hollyLeaf(Canvas& c, int x, int y, int len, double angle) {
  const double ca = std::cos(angle), sa = std::sin(angle);
  std::vector<std::pair<double, double>> leaf;
  const int n = 10;
  for (int i = 0; i <= n; ++i) {
    const double t = double(i) / n;
    const double w = std::sin(t * 3.14159) * len * 0.3 + ((i % 3 == 1) ? len * 0.12 : 0);
    leaf.push_back({(t - 0.5) * len, -w});
  }
  // Walks backwards so that the points form one loop. Both edges have zero width at step 0, so the
  // last point equals the first and polyline, which does not close a path, still draws a closed
  // outline.
  for (int i = n; i >= 0; --i) {
    const double t = double(i) / n;
    const double w = std::sin(t * 3.14159) * len * 0.3 + ((i % 3 == 1) ? len * 0.12 : 0);
    leaf.push_back({(t - 0.5) * len, w});
  }
  Pts pts;
  for (const auto& [lx, ly] : leaf)
    pts.emplace_back(int(std::lround(x + lx * ca - ly * sa)),
                     int(std::lround(y + lx * sa + ly * ca)));
  c.polygon(pts, kCyan);
  c.polyline(pts, kBlack);
  // The vein stops short of both ends of the leaf.
  c.line(int(std::lround(x - len * 0.45 * ca)), int(std::lround(y - len * 0.45 * sa)),
         int(std::lround(x + len * 0.4 * ca)), int(std::lround(y + len * 0.4 * sa)), kWhite);
}

void berries(Canvas& c, int x, int y) {
  // Each berry is finished before the next, so later ones overlap the rims of earlier ones. The
  // black ring replaces the rim of the disc and leaves a 3 x 3 centre, whose top left pixel
  // becomes the white glint.
  for (auto [dx, dy] : std::vector<std::pair<int, int>>{{0, 0}, {4, 1}, {2, 4}}) {
    c.disc(x + dx, y + dy, 2, kRed);
    c.circle(x + dx, y + dy, 2, kBlack);
    c.set(x + dx - 1, y + dy - 1, kWhite);
  }
}

}  // namespace yule::art

namespace yule::art {

// Measures rows upwards from the feet and columns from cx, which maps to scratch column 70.
// Bending lowers the shoulders, sack and head while hips, hem and feet stay where they are.
void drawSanta(Canvas& out, int cx, int feet, SantaPose pose, bool facingLeft, bool sack) {
  Canvas c(140, 200, kClear);
  const int ox = 70 - cx;
  auto X = [&](int x) { return x + ox; };
  // Multiplying an offset by d mirrors it. This can put the right end of a span before the left,
  // which fill, frame and hline accept.
  const int d = facingLeft ? -1 : 1;  // the way he faces
  const int F = feet;
  const bool bend = pose == SantaPose::kBend;
  const int lift = bend ? 8 : 0;  // a bent Santa's top is lower
  // Legs and boots.
  int footA = -5, footB = 5;
  // The offsets count forwards along the way he faces. The stride is widest in kWalk0 and kWalk2
  // with the feet exchanged, and the two poses between share one narrow stance, which makes a
  // four-step cycle.
  switch (pose) {
    case SantaPose::kWalk0:
      footA = -11;
      footB = 11;
      break;
    case SantaPose::kWalk1:
    case SantaPose::kWalk3:
      footA = -3;
      footB = 3;
      break;
    case SantaPose::kWalk2:
      footA = 11;
      footB = -11;
      break;
    default:
      break;
  }
  auto leg = [&](int f, std::uint8_t shade) {
    const int hipX = cx + f / 4, hipY = F - 30;
    c.thickLine(X(hipX), hipY, X(cx + d * f), F - 6, 3, shade);
    c.fill(X(cx + d * f - 4), F - 5, X(cx + d * f + 4), F, kBlack);
    c.fill(X(cx + d * f + d * 4), F - 3, X(cx + d * f + d * 6), F, kBlack);
    c.hline(X(cx + d * f - 4), X(cx + d * f + 4), F - 6, kWhite);
  };
  leg(footA, kRed);
  // Drawn second, so this leg is in front where the two cross.
  leg(footB, kRed);
  // The sack behind his back.
  const int backX = cx - d * 14;
  // The sack comes before the coat, which then covers its near side. kSackUp draws its own sack
  // above the shoulder, whatever the `sack` flag says.
  if (sack && pose != SantaPose::kSackUp) {
    c.ellipse(X(backX), F - 52 + lift, 11, 13, kWhite);
    c.ellipse(X(backX - d * 3), F - 48 + lift, 6, 8, dither(kWhite, kCyan, 6));
    c.fill(X(backX - 2), F - 67 + lift, X(backX + 2), F - 64 + lift, kRed);
    c.ellipse(X(backX + d), F - 70 + lift, 4, 2, kWhite);
  }
  // Coat with its round belly, fur hem, belt.
  c.polygon({{X(cx - 10), F - 58 + lift},
             {X(cx + 10), F - 58 + lift},
             {X(cx + 15), F - 30},
             {X(cx - 15), F - 30}},
            kRed);
  c.ellipse(X(cx + d * 3), F - 42, 15, 13, kRed);
  // The belly reaches down to F - 29, so the fur hem has to follow it to stay whole.
  c.fill(X(cx - 15), F - 31, X(cx + 15), F - 27, kWhite);
  c.fill(X(cx + d * 4), F - 56 + lift, X(cx + d * 6), F - 28, kWhite);
  c.fill(X(cx - 15), F - 44, X(cx + 17), F - 41, kBlack);
  c.frame(X(cx + d * 3), F - 45, X(cx + d * 8), F - 40, kWhite);
  // Arms.
  const int sh = F - 55 + lift;
  // Applies X itself, so callers pass columns of the target canvas.
  auto mitten = [&](int x, int y) { c.disc(X(x), y, 2, kBlack); };
  switch (pose) {
    case SantaPose::kWave:
      c.thickLine(X(cx + d * 8), sh, X(cx + d * 18), sh - 16, 2, kRed);
      c.hline(X(cx + d * 16), X(cx + d * 20), sh - 13, kWhite);
      mitten(cx + d * 19, sh - 19);
      c.thickLine(X(cx - d * 8), sh + 2, X(cx - d * 12), sh + 22, 2, kRed);
      mitten(cx - d * 12, sh + 25);
      break;
    case SantaPose::kSackUp:
      c.thickLine(X(cx - d * 6), sh, X(cx - d * 8), sh - 14, 2, kRed);
      mitten(cx - d * 8, sh - 16);
      // Painted over the raised mitten, so the sack seems to rest in the hand; the head, drawn
      // later, comes in front of it.
      c.ellipse(X(cx - d * 8), sh - 26, 13, 11, kWhite);
      c.ellipse(X(cx - d * 11), sh - 23, 7, 6, dither(kWhite, kCyan, 6));
      c.fill(X(cx - d * 9 - 2), sh - 16, X(cx - d * 9 + 2), sh - 14, kRed);
      c.thickLine(X(cx + d * 8), sh + 2, X(cx + d * 14), sh + 20, 2, kRed);
      mitten(cx + d * 14, sh + 23);
      break;
    case SantaPose::kBend:
      // The hand is placed from the feet, not from the lowered shoulder, so it reaches nearly to
      // the knees.
      c.thickLine(X(cx + d * 8), sh + 2, X(cx + d * 20), F - 22, 2, kRed);
      mitten(cx + d * 21, F - 20);
      break;
    default: {
      // The front hand ends 16 pixels ahead of cx in kWalk0, 4 in kWalk2 and 10 otherwise.
      const int swing = (pose == SantaPose::kWalk0) ? 6 : (pose == SantaPose::kWalk2 ? -6 : 0);
      c.thickLine(X(cx + d * 6), sh + 2, X(cx + d * (10 + swing)), sh + 22, 2, kRed);
      c.hline(X(cx + d * (10 + swing) - 3), X(cx + d * (10 + swing) + 3), sh + 21, kWhite);
      mitten(cx + d * (10 + swing), sh + 24);
      if (sack) {
        // The other arm reaches back over the shoulder to the red tie of the sack, so it shares
        // the sack's lift.
        c.thickLine(X(cx - d * 4), sh + 1, X(backX + d * 3), F - 66 + lift, 2, kRed);
        mitten(backX + d * 2, F - 67 + lift);
      }
    }
  }
  // Head: face, beard, moustache, nose, eye, hat with its pompom falling behind.
  const int hx = cx + d * (bend ? 9 : 3), hy = F - 66 + lift + (bend ? 4 : 0);
  // The beard goes first, over the top of the coat, so that the face can cover its upper part.
  c.ellipse(X(hx + d * 1), hy + 7, 9, 9, kWhite);
  c.disc(X(hx), hy, 6, kWhite);
  c.fill(X(hx + d * 1), hy - 1, X(hx + d * 5), hy + 1,
         [](int x, int y) { return (x + y) % 5 ? kWhite : kRed; });
  c.set(X(hx + d * 3), hy - 2, kBlack);
  c.disc(X(hx + d * 6), hy + 1, 1, kRed);
  c.hline(X(hx + d * 1), X(hx + d * 7), hy + 3, kWhite);
  c.set(X(hx + d * 4), hy + 4, kBlack);
  c.fill(X(hx - 7), hy - 7, X(hx + 7), hy - 5, kWhite);
  c.polygon({{X(hx - 6), hy - 7},
             {X(hx + 6), hy - 7},
             {X(hx - d * 4), hy - 14},
             {X(hx - d * 11), hy - 9}},
            kRed);
  c.disc(X(hx - d * 12), hy - 8, 2, kWhite);
  out.outline(c, -ox, 0, kBlack);
  out.stamp(c, -ox, 0);
}

// Built like Santa but on 80 columns, with cx at column 40. Strides 1 and 2 are opposite steps,
// and any other value gives a narrow stance.
void drawElf(Canvas& out, int cx, int feet, int stride, bool facingLeft) {
  Canvas c(80, 200, kClear);
  const int ox = 40 - cx;
  auto X = [&](int x) { return x + ox; };
  const int d = facingLeft ? -1 : 1;
  const int F = feet;
  int a = -3, b = 3;
  if (stride == 1) {
    a = -8;
    b = 8;
  } else if (stride == 2) {
    a = 7;
    b = -6;
  }
  for (int f : {a, b}) {
    c.thickLine(X(cx), F - 20, X(cx + d * f), F - 4, 1, kWhite);
    // The shoe hides the end of the leg, and the single pixel after it curls the toe up by one
    // row.
    c.fill(X(cx + d * f - 2), F - 3, X(cx + d * f + 3), F, kRed);
    c.set(X(cx + d * f + d * 4), F - 4, kRed);
  }
  // Tunic with a zig-zag hem, belt.
  c.polygon({{X(cx - 5), F - 40}, {X(cx + 5), F - 40}, {X(cx + 9), F - 20}, {X(cx - 9), F - 20}},
            kCyan);
  for (int x = -9; x <= 9; x += 3)
    c.set(X(cx + x), F - 19, kCyan);
  c.hline(X(cx - 7), X(cx + 7), F - 28, kRed);
  // Arm swinging, a bell in the hand.
  const int sw = stride == 1 ? 5 : (stride == 2 ? -5 : 0);
  c.thickLine(X(cx + d * 3), F - 38, X(cx + d * (6 + sw)), F - 26, 1, kCyan);
  c.disc(X(cx + d * (7 + sw)), F - 24, 1, kWhite);
  // Head, pointed ears, long hat.
  c.disc(X(cx + d), F - 45, 4, kWhite);
  c.set(X(cx + d * 3), F - 46, kBlack);
  c.set(X(cx + d * 4), F - 44, kRed);
  // The head ends 3 pixels behind cx, so these two pixels stick out as a rising ear tip.
  c.set(X(cx - d * 4), F - 47, kWhite);
  c.set(X(cx - d * 5), F - 48, kWhite);
  c.polygon({{X(cx - 5), F - 48}, {X(cx + 6), F - 48}, {X(cx - d * 6), F - 58}}, kRed);
  c.disc(X(cx - d * 7), F - 58, 1, kWhite);
  // Fills the base row that the hat's polygon leaves out.
  c.hline(X(cx - 5), X(cx + 6), F - 48, kWhite);
  out.outline(c, -ox, 0, kBlack);
  out.stamp(c, -ox, 0);
}

}  // namespace yule::art
