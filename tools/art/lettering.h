#pragma once
// Lettering: the program's own 8 x 8 font, plain or smoothed to double size (Scale2x) and
// emboldened, as masks (kWhite where the letters are, kClear elsewhere) that the pictures colour,
// outline and shadow as they like.
#include <string>

#include "canvas.h"

namespace yule::art {

enum class Lettering { kSmall, kBold, kLarge, kLargeBold };

// The mask of `text`; kSmall is 8 pixels an advance, kBold 9, kLarge 16, kLargeBold 17, or
// `advance` pixels when given (letters set tighter or looser).
Canvas textMask(const std::string& text, Lettering style, int advance = 0);
int textWidth(const std::string& text, Lettering style, int advance = 0);

// Draws `text` with its top left corner at (x, y) in colour c, optionally with a one-pixel
// outline and a drop shadow one pixel down and right.
void drawText(Canvas& canvas, int x, int y, const std::string& text, Lettering style,
              std::uint8_t c, int outlineColour = -1, int shadowColour = -1, int advance = 0);
// The same, centred on column cx.
void drawTextCentred(Canvas& canvas, int cx, int y, const std::string& text, Lettering style,
                     std::uint8_t c, int outlineColour = -1, int shadowColour = -1,
                     int advance = 0);

}  // namespace yule::art
