#pragma once
// The snowfall: up to 400 single-pixel flakes in a window, advanced a frame at a time by callers.
#include <array>
#include <cstdint>

namespace yule {

inline constexpr int kMaxFlakes = 400;
// A flake's saved value when there is nothing to restore: it is off the screen, or it landed on
// a pixel that was colour 3 already.
inline constexpr std::uint8_t kNothingSaved = 192;
inline constexpr std::uint16_t kSnowStartSeed = 814;

// The snowfall's own state, kept for the whole run.
struct SnowState {
  std::array<std::uint16_t, kMaxFlakes> x{};     // pixel column, 0..382
  std::array<std::uint8_t, kMaxFlakes> y{};      // pixel row
  std::array<std::uint8_t, kMaxFlakes> speed{};  // rows a frame, 3..6
  std::array<std::uint8_t, kMaxFlakes> saved{};  // colour under the flake in bits 7-6, or 192
  std::uint16_t count = 0;                       // flakes in use
  std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // the window, inclusive, in pixels
  std::uint16_t seed = kSnowStartSeed;           // the generator's state
};
SnowState& snowState();

// Gives flakes 0..n-1 new places and speeds, off the screen; draws nothing. n is held to 0..400.
void SNOWINIT(const std::int16_t& flakes);
// Sets the window in which flakes are drawn, from the next frame on; draws nothing.
void SNOWWIN(const std::int16_t& x1, const std::int16_t& y1, const std::int16_t& x2,
             const std::int16_t& y2);
// Runs `frames` frames one after the other (none when it is 0 or less).
void SNOWFALL(const std::int16_t& frames);

// The start of the snowfall, once at start-up: 400 flakes, the window (12, 12)-(306, 186).
void startSnowfall();

}  // namespace yule
