#pragma once
// The snowfall: up to 400 single-pixel flakes in a window, advanced a frame at a time by callers.
#include <cstdint>

namespace yule {

void SNOWINIT(std::int16_t& flakes);
void SNOWWIN(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2);
void SNOWFALL(std::int16_t& frames);

// The start of the snowfall, once at start-up: 400 flakes, the window (12, 12)-(306, 186).
void startSnowfall();

}  // namespace yule
