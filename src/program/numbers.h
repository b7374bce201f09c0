#pragma once
// The program's arithmetic: reals are single precision, and a real stored into an integer is
// rounded to the nearest integer, halves away from zero.
#include <cmath>
#include <cstdint>
#include <limits>

namespace yule {

// A real stored into a 16-bit integer. Values beyond the 16-bit range (which the program's own
// figures never reach) are held at the nearest end of the range instead of overflowing.
inline std::int16_t toInt16(float x) {
  const float r = std::round(x);
  if (!(r > -32768.0f)) return std::isnan(r) ? 0 : std::numeric_limits<std::int16_t>::min();
  if (r > 32767.0f) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(r);
}

// 16-bit integer arithmetic wraps.
inline std::int16_t wrap16(int x) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(x));
}

}  // namespace yule
