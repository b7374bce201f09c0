#pragma once
// The three effects that bring pieces onto the screen.

namespace yule {

// Uncovers sprite spriteNo from (revealCol, revealRow) outward in effectSteps steps, with snow
// inside the box when revealSnow is true.
void revealSprite();
// Paints one strip of the reveal; only revealSprite calls it.
void revealStrip();

// Closes the picture area in on the rectangle (snowLeft, snowTop)-(snowRight, snowBottom) in
// frameColour, with the animation of frameMode inside it.
void closeFrame();

// Paints sprite spriteNo from right to left in 40 bands behind a slanting front.
void sweepReveal();

}  // namespace yule
