#pragma once
#include <cstdint>
namespace yule {
// Glyph rows for character codes 0..127; row 0 is the top, bit 7 is the leftmost pixel.
extern const std::uint8_t kFont8x8[128][8];
}  // namespace yule
