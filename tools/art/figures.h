#pragma once
// People and things drawn from simple shapes: carollers, bells, holly.
#include <cstdint>

#include "canvas.h"

namespace yule::art {

enum class Hat { kHood, kBobble, kTopHat, kBonnet };
enum class Holding { kBook, kLantern, kNothing, kBookHigh };

struct Caroller {
  int cx = 0;       // the figure's axis
  int feet = 0;     // the row its boots stand on
  int height = 50;  // from boots to the top of its hat
  std::uint8_t coat = kRed;
  std::uint8_t trim = kWhite;
  Hat hat = Hat::kBobble;
  Holding holding = Holding::kBook;
  bool singing = false;  // mouth open
  int sway = 0;          // the head and hands lean this many pixels sideways
  int lanternSwing = 0;  // for a lantern: -1, 0 or 1
  bool facingLeft = false;
};

// Draws the caroller with a black outline around it.
void drawCaroller(Canvas& c, const Caroller& who);

// A bell hanging from (px, py) on a rope of `rope` pixels, swung by `angle` radians (positive
// to the right), `size` pixels across its mouth.
void drawBell(Canvas& c, int px, int py, int rope, double angle, int size);

// A holly leaf centred on (x, y), `len` long, pointing at `angle` radians.
void hollyLeaf(Canvas& c, int x, int y, int len, double angle);
void berries(Canvas& c, int x, int y);

}  // namespace yule::art

namespace yule::art {

enum class SantaPose { kWalk0, kWalk1, kWalk2, kWalk3, kStand, kBend, kWave, kSackUp };

// Santa Claus standing on row `feet` (his boots' last row), his axis at cx, `height` rows tall
// to the tip of his hat (about 78), facing left or right, with his sack over his shoulder.
void drawSanta(Canvas& c, int cx, int feet, SantaPose pose, bool facingLeft, bool sack = true);

// An elf: green in spirit, cyan here; `stride` 0 standing, 1 and 2 walking; `part` 0 all,
// 1 only rows above `split`, 2 only rows from `split` down.
void drawElf(Canvas& c, int cx, int feet, int stride, bool facingLeft);

}  // namespace yule::art
