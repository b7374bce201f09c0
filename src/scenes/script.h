#pragma once
// The few steps every scene script is made of: placing a sprite, pausing, playing a string,
// running the snow, revealing a piece, clearing a rectangle. Each sets the globals its operation
// reads and calls it, exactly as the scripts themselves would.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace yule {

// What a script does, step by step, shown to a watcher if one is set (the tests set one; the
// program never does).
enum class ScriptCall { place, pause, play, snowFrame, snowWindow, clear, reveal, sweep, frame };

struct ScriptEvent {
  ScriptCall call;
  // place: spriteNo, its column and row, skipBytes, skipRows, drawBytes, drawRows as the
  // placement finds them; pause: the count; snowWindow: the four edges; clear: x1, y1, x2, y2;
  // reveal: spriteNo, effectSteps, revealCol, revealRow, revealSnow; sweep: spriteNo;
  // frame: frameMode, effectSteps.
  std::array<int, 7> args;
  std::string text;  // play: the music string
};

using ScriptWatcher = std::function<void(const ScriptEvent&)>;
// Sets the watcher (an empty one stops watching).
void watchScript(ScriptWatcher watcher);

// Loads the picture file `name` into the sprite table from index 1, through `pictureName` and
// the status variable, which is set back to 0 first so that every load may read a whole file.
void loadScenePicture(const char* name);

// Sets spriteNo to `sprite` and places it.
void place(int sprite);
// Places spriteNo as it stands.
void placeNow();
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
