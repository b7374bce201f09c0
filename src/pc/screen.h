#pragma once
// The screen of video mode 5 as the adapter reads it: 320 x 200 pixels of two bits, four to a
// byte with the leftmost pixel in the top bits; the even rows fill the first 8 KiB and the odd
// rows start at 8,192. Everything that shows or writes the screen decodes it here.
#include <array>
#include <cstddef>
#include <cstdint>

namespace yule {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr std::size_t kScreenBytes = 16384;

using ScreenBuffer = std::array<std::uint8_t, kScreenBytes>;
// 0xRRGGBB for each of the four colour numbers.
using Palette = std::array<std::uint32_t, 4>;

// The sixteen colours of the PC's colour adapter (and of the PCjr's palette registers), from
// which every palette's four are taken.
inline constexpr std::uint32_t kRgbi[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Byte offset of screen row y (0..199) in the buffer.
constexpr int rowOffset(int y) {
  return (y & 1) * 8192 + 80 * (y >> 1);
}

// The colour number (0..3) of pixel (x, y), which must be on the screen.
inline int screenPixel(const ScreenBuffer& screen, int x, int y) {
  const std::uint8_t b = screen[rowOffset(y) + (x >> 2)];
  return (b >> (6 - 2 * (x & 3))) & 3;
}

// Row y's 320 pixels from left to right, each written as colours[its colour number].
template <class T>
void decodeRow(const ScreenBuffer& screen, int y, const T (&colours)[4], T* out) {
  const std::uint8_t* row = &screen[rowOffset(y)];
  for (int b = 0; b < kScreenWidth / 4; ++b, out += 4) {
    const std::uint8_t v = row[b];
    out[0] = colours[(v >> 6) & 3];
    out[1] = colours[(v >> 4) & 3];
    out[2] = colours[(v >> 2) & 3];
    out[3] = colours[v & 3];
  }
}

// Row y's 320 colour numbers.
inline void decodeRow(const ScreenBuffer& screen, int y, std::uint8_t* out) {
  static constexpr std::uint8_t kNumbers[4] = {0, 1, 2, 3};
  decodeRow(screen, y, kNumbers, out);
}

// The whole screen's 64,000 colour numbers, rows top to bottom.
inline void decodeScreen(const ScreenBuffer& screen, std::uint8_t* out) {
  for (int y = 0; y < kScreenHeight; ++y)
    decodeRow(screen, y, out + static_cast<std::size_t>(y) * kScreenWidth);
}

}  // namespace yule
