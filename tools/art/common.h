#pragma once
// Pieces of drawing that several pictures share.
#include <cstdint>

#include "canvas.h"

namespace yule::art {

// The picture area between the border pieces: byte columns 3 to 76, rows 11 to 188. Its
// outermost ring of pixels (x 12 and 307, rows 11 and 188) is kept black in every full picture,
// so that the closing frame (which stops one pixel inside it) and pictures placed one row lower
// never leave a line of an older picture behind.
inline constexpr int kAreaLeft = 12, kAreaRight = 307, kAreaTop = 11, kAreaBottom = 188;

// A small deterministic generator, so that every build draws the same stars.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : s_(seed * 2654435761u + 1) {}
  std::uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  int range(int lo, int hi) { return lo + int(next() % std::uint32_t(hi - lo + 1)); }

 private:
  std::uint32_t s_;
};

// The border around the whole screen (outside the picture area).
void drawBorder(Canvas& c);
// Blackens everything outside the picture area's inner part (the ring and beyond).
void blackRing(Canvas& c);

// Stars in the rectangle: single pixels and a few small crosses.
void starField(Canvas& c, int x0, int y0, int x1, int y1, int count, std::uint32_t seed,
               bool onlyOnBlack = true);
// A four-pointed glint centred on (x, y) with arms of length r.
void glint(Canvas& c, int x, int y, int r, std::uint8_t core = kWhite, std::uint8_t arms = kCyan);
// A five-pointed star.
void star5(Canvas& c, int cx, int cy, int rOuter, int rInner, std::uint8_t fill, double turn = 0.0);

// A snow-covered fir: apex at (cx, top), base at row `bottom`, half width `halfWidth`.
void fir(Canvas& c, int cx, int top, int bottom, int halfWidth, std::uint8_t body = kCyan);
// A snowy roof-and-wall cottage: wall rectangle (x0, y0)-(x1, y1), roof height `roof`.
void cottage(Canvas& c, int x0, int y0, int x1, int y1, int roof, bool litWindows,
             std::uint32_t seed);
// A lit window with crossbars: frame in white, glass in the given paint.
void window(Canvas& c, int x0, int y0, int x1, int y1, const Paint& glass);

// Snow lying on the ground from row `y` down to `y1`, with a soft top edge.
void snowGround(Canvas& c, int x0, int x1, int y, int y1);

}  // namespace yule::art

namespace yule::art {

// A full moon with grey seas (rx by ry pixels), or a crescent when `crescent` is set.
void moon(Canvas& c, int cx, int cy, int r, bool crescent, bool seas = true);
// A street lamp: post from row `top` to `bottom` at column x, lantern lit.
void streetLamp(Canvas& c, int x, int top, int bottom);
// Rolling snowy hills: ground below y(x) = base + amp * sin(x * freq + phase), shaded darker
// towards `shadeTo` rows below the crest.
void hills(Canvas& c, int x0, int x1, int base, double amp, double freq, double phase, int y1,
           const Paint& fillTop, const Paint& fillDeep, int deepAfter);
// A church with a spire: nave from x0 to x1, walls from wallTop to bottom.
void church(Canvas& c, int x0, int x1, int wallTop, int bottom, int spireTop);

}  // namespace yule::art
