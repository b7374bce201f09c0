#pragma once
// The few steps every script is made of, the scenes', the menu's and the card maker's: placing a
// sprite, pausing, playing a string, running the snow, revealing a piece, clearing a rectangle.
// Each sets the globals its operation reads and calls it, exactly as the scripts themselves
// would, and shows the step to the show's observer if one is set.
#include <cstdint>
#include <string>

#include "anim/show_observer.h"

namespace yule {

// Loads the picture file `name` into the sprite table from index 1, through `pictureName` and
// the status variable, which is set back to 0 first so that every load may read a whole file.
void loadScenePicture(const char* name);

// Sets spriteNo to `sprite` and places it.
void place(int sprite);
// Places spriteNo as it stands.
void placeNow();
// Places `sprite` one row at a time, from snowTop down to snowBottom (the end read once, before
// the first row), with a pause of 250 after each row.
void placeRowByRow(int sprite);
// Sets pauseCount to `count` and runs the pacing delay.
void pause(int count);
// Plays a music string.
void play(const std::string& text);
// One frame of snow (SNOWFALL with snowStep).
void snowFrame();
// SNOWWIN with snowLeft, snowTop, snowRight, snowBottom as they stand.
void setSnowWindow();
// Uncovers `sprite` from (col, row) in `steps` steps, with snow falling or not.
void reveal(int sprite, int steps, int col, int row, bool snow);
// revealSprite with its inputs as they stand.
void revealNow();
// sweepReveal and closeFrame with their inputs as they stand.
void sweepNow();
void closeFrameNow();
// Fills the rectangle (x1, y1)-(x2, y2) in colour 0, the background.
void clearRect(int x1, int y1, int x2, int y2);
// Width in bits of sprite `sprite` of the loaded picture, from its record; 0 when the picture
// has no such record.
std::int16_t spriteWidthBits(int sprite);
// The script has reached its waitTune, then plays it: returns when the carol has sounded.
void waitForCarol();
// Tells the observer that the script has done its drawing (for the last scene, which waits for
// its carol without waitTune).
void scriptDone();

}  // namespace yule
