#include "gfx/snow.h"

#include "gfx/engine_state.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule {

namespace {

constexpr std::uint8_t kFlakeColour = 3;
constexpr int kLastRow = 199;

// The start offsets of the 200 screen rows, so that no pixel needs a multiplication.
constexpr std::array<std::uint16_t, kScreenHeight> kRowTable = [] {
  std::array<std::uint16_t, kScreenHeight> t{};
  for (int y = 0; y < kScreenHeight; ++y)
    t[y] = static_cast<std::uint16_t>(rowOffset(y));
  return t;
}();

constexpr std::uint16_t ror16(std::uint16_t v, int bits) {
  return static_cast<std::uint16_t>((v >> bits) | (v << (16 - bits)));
}

constexpr std::uint8_t ror8(std::uint8_t v) {
  return static_cast<std::uint8_t>((v >> 1) | (v << 7));
}

// One step of the snowfall's number generator: a new speed and column for flake i.
void nextFlake(SnowState& s, int i) {
  std::uint16_t t = static_cast<std::uint16_t>(s.seed + 0x9248);
  t = ror16(t, 2);
  s.speed[i] = static_cast<std::uint8_t>((t & 3) + 3);
  t = ror16(t, 1);
  s.seed = t;
  s.x[i] = static_cast<std::uint16_t>((t >> 8) + (t & 127));
}

// A flake's starting row, mixed from the fresh seed and its column with 8-bit rotations.
std::uint8_t startingRow(std::uint16_t seed, std::uint16_t x) {
  const auto c = static_cast<std::uint8_t>(seed & 127);
  const auto a = static_cast<std::uint16_t>(x + seed);
  const auto lo = static_cast<std::uint8_t>(a & 0xFF);
  const auto hi = static_cast<std::uint8_t>(a >> 8);
  const std::uint8_t c1 = ror8(c);
  std::uint8_t v = static_cast<std::uint8_t>(ror8(lo) + c1);
  v = static_cast<std::uint8_t>(v + ror8(hi));
  v = ror8(v);
  return static_cast<std::uint8_t>(v + ror8(c1));
}

// The byte and bit position of pixel (x, y); y is a screen row, x at most 382, so the byte is
// always inside the buffer (a column beyond 319 falls into the bytes of the row below).
struct PixelPlace {
  std::uint8_t* byte;
  int shift;
};

PixelPlace pixelPlace(std::uint8_t* screen, std::uint16_t x, int y) {
  return {screen + kRowTable[y] + (x >> 2), 6 - 2 * (x & 3)};
}

void runFrame(SnowState& s, std::uint8_t* screen) {
  for (int i = 0; i < s.count && i < kMaxFlakes; ++i) {
    // Erase: restore the pixel under the flake, unless something was drawn over it since.
    if (s.saved[i] != kNothingSaved) {
      const PixelPlace p = pixelPlace(screen, s.x[i], s.y[i]);
      if (((*p.byte >> p.shift) & 3) == kFlakeColour) {
        *p.byte =
            static_cast<std::uint8_t>((*p.byte & ~(3 << p.shift)) | ((s.saved[i] >> 6) << p.shift));
      }
    }
    // Move, and respawn at the window's top when it has passed the last row.
    const int y = s.y[i] + s.speed[i];
    if (y > kLastRow) {
      s.y[i] = static_cast<std::uint8_t>(s.y1);
      nextFlake(s, i);
      s.saved[i] = kNothingSaved;
      continue;
    }
    s.y[i] = static_cast<std::uint8_t>(y);
    const int x = s.x[i];
    if (x < s.x1 || x > s.x2 || y < s.y1 || y > s.y2) {
      s.saved[i] = kNothingSaved;
      continue;
    }
    // Draw, keeping the colour underneath in bits 7-6.
    const PixelPlace p = pixelPlace(screen, s.x[i], y);
    s.saved[i] = static_cast<std::uint8_t>(((*p.byte >> p.shift) & 3) << 6);
    *p.byte = static_cast<std::uint8_t>(*p.byte | (kFlakeColour << p.shift));
  }
}

}  // namespace

SnowState& snowState() {
  return graphics().snow;
}

void SNOWINIT(const std::int16_t& flakes) {
  SnowState& s = snowState();
  int n = flakes;
  if (n < 0) n = 0;
  if (n > kMaxFlakes) n = kMaxFlakes;
  s.count = static_cast<std::uint16_t>(n);
  for (int i = 0; i < n; ++i) {
    nextFlake(s, i);
    s.saved[i] = kNothingSaved;
    s.y[i] = startingRow(s.seed, s.x[i]);
  }
}

void SNOWWIN(const std::int16_t& x1, const std::int16_t& y1, const std::int16_t& x2,
             const std::int16_t& y2) {
  SnowState& s = snowState();
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
}

void SNOWFALL(const std::int16_t& frames) {
  Machine& m = pc();
  SnowState& s = snowState();
  for (int f = 0; f < frames; ++f) {
    runFrame(s, m.screen().data());
    m.charge(static_cast<VTime>(s.count) * m.cost().snowFlake);
  }
}

void startSnowfall() {
  std::int16_t flakes = 400;
  SNOWINIT(flakes);
  g.snowLeft = 12;
  g.snowTop = 12;
  g.snowRight = 306;
  g.snowBottom = 186;
  SNOWWIN(g.snowLeft, g.snowTop, g.snowRight, g.snowBottom);
}

}  // namespace yule
