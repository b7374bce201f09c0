#pragma once
// The drawing and snow calls the effects make, each passed on to the graphics engine and told to
// the show's observer (ShowObserver::effectStep) if one is installed.
#include <cstdint>

namespace yule {

namespace effect {

// BLKPUT with the same arguments.
void put(const std::int16_t& column, const std::int16_t& row, const std::int32_t& record,
         const std::int16_t& left, const std::int16_t& top, const std::int16_t& count,
         const std::int16_t& rows);
// The filled rectangle (x1, y1)-(x2, y2) in `colour`.
void fill(int x1, int y1, int x2, int y2, int colour);
// placeSprite for spriteNo.
void place();
// SNOWWIN with the four edges.
void snowWindow(const std::int16_t& x1, const std::int16_t& y1, const std::int16_t& x2,
                const std::int16_t& y2);
// One snow frame: SNOWFALL with snowStep.
void snowFrame();

}  // namespace effect

}  // namespace yule
