#pragma once
// The program's shared globals. The operations of the program take no arguments: a caller sets
// the globals an operation reads just before calling it, and finds its results here afterwards.
// Integers are 16-bit signed unless said otherwise; truth values are 0 (false) and -1 (true).
// Everything starts at 0 and every text empty; setUpScreen gives the few start values.
#include <array>
#include <cstdint>
#include <string>

namespace yule {

inline constexpr std::int16_t kFalse = 0;
inline constexpr std::int16_t kTrue = -1;

struct Globals {
  // Speed and pacing.
  float speedFactor = 0.0f;
  std::int16_t pauseCount = 0;
  std::int16_t loopCount = 0;

  // The speed probe's readings and their difference.
  std::int16_t startMinute = 0, startSecond = 0, startHundredths = 0;
  std::int16_t endMinute = 0, endSecond = 0, endHundredths = 0;
  std::int16_t elapsed = 0;

  // Variables that hold constants, for arguments passed by reference.
  std::int16_t snowStep = 0;
  std::int16_t loadStatus = 0;
  std::int16_t edgeTopRows = 0;
  std::int16_t edgeSideBytes = 0;

  // Sprite placement.
  std::int16_t spriteNo = 0;
  std::array<std::int16_t, 26> spriteCol{};  // entries 1..25
  std::array<std::int16_t, 26> spriteRow{};
  std::int16_t skipBytes = 0, skipRows = 0, drawBytes = 0, drawRows = 0;
  std::int16_t noClip = 0;
  std::int16_t putCol = 0;
  std::int32_t recordPlace = 0;  // sprite table index of the current sprite's record

  // The snow window, also the target rectangle of the effects.
  std::int16_t snowLeft = 0, snowTop = 0, snowRight = 0, snowBottom = 0;

  // The picture to load and the scene's carol.
  std::string pictureName;
  std::array<std::string, 17> carol;  // entries 1..16
  std::string waitTune;

  // Effect inputs.
  std::int16_t effectSteps = 0;
  std::int16_t revealCol = 0, revealRow = 0, revealSnow = 0;
  std::int16_t frameColour = 0, frameMode = 0, cycleSprite = 0, twinkleSprite = 0;
  std::int16_t bandBytes = 0, bandRows = 0;

  // Effects: the working values of the reveal, the closing frame and the band sweep.
  float boxLeft = 0.0f, boxTop = 0.0f, boxRight = 0.0f, boxBottom = 0.0f;   // the reveal's box
  float stepLeft = 0.0f, stepRight = 0.0f, stepUp = 0.0f, stepDown = 0.0f;  // per-step moves
  std::int16_t stripLeftBytes = 0, stripRightBytes = 0, stripTopRows = 0, stripBottomRows = 0;
  std::int16_t revealWinLeft = 0, revealWinTop = 0, revealWinRight = 0, revealWinBottom = 0;
  std::int16_t stripUpright = 0;
  std::int16_t spriteBytes = 0, spriteRows = 0;
  float frameLeft = 0.0f, frameTop = 0.0f, frameRight = 0.0f, frameBottom = 0.0f;  // still open
  std::int16_t leftCol = 0;
  std::array<std::int16_t, 42> bandX{};     // entries 1..41
  std::array<std::int16_t, 41> bandY{};     // entries 1..40
  std::array<std::int16_t, 41> bandDone{};  // entries 1..40

  // Text output.
  std::string lineText;
  std::int16_t textRow = 0, textCol = 0;

  // Scenes.
  std::int16_t growDelay = 0;     // opening: the twinkle's pause, then the closing pauses' counter
  std::int16_t carouselSlot = 0;  // picture 3: the carousel's next slot
  std::int16_t pairSwitch = 0;    // picture 3: which of the top pair comes next, 1 or 2
  std::int16_t walkCol = 0;       // pictures 4 and 5: the walking figure's column
  std::int16_t firstCol10 = 0, lastCol10 = 0, firstCol11 = 0;  // picture 4: the wipe's limits
  std::int16_t walkRepeat = 0;    // picture 5: the walk's repeat counter, read by walkStep
  std::int16_t paradeCol = 0;     // picture 5: the parade's column, -50 to 76
  std::int16_t paradeSwitch = 0;  // picture 5: which of sprites 13 and 14 the parade shows next
  std::uint32_t flickerSeed = 0x2F6E2B1u;  // picture 3: state of the flicker's number generator

  // --- The card maker: menu, greeting entry, card printing ---
  // The menu's own load status (reserved word, limit and status of its load).
  std::int16_t menuLoadStatus = 0;
  // The key last read: one character, or two (0 and a scan code) for a key without one.
  std::string keyText;
  // The code of keyText's first character. It is the same variable as loadStatus, so whatever
  // the editor leaves in it is the next load's limit until makeCard sets it back to 0.
  std::int16_t& keyCode() { return loadStatus; }
  // The one-line editor: the row, the column of the next character and the start column.
  std::int16_t editRow = 0, editCol = 0, editStartCol = 0;
  std::int16_t editMode = 0;    // true while a name is typed, false while waiting for Space/Esc
  std::string editText;         // the name typed so far, at most 10 characters
  std::int16_t cursorChar = 0;  // 95 ("_") or 32 (a space)
  std::int16_t quitCard = 0;    // true once Esc was pressed on the instruction screen
  // One strip of the screen as captured: width in bits, rows, then 200 bytes.
  std::array<std::int16_t, 102> stripImage{};
  std::int16_t stripLastIndex = 0;
  // The strip routine's parameter block (0..6) and the routine itself (7..48).
  std::array<std::int16_t, 49> stripParams{};
  std::int16_t stripEntry = 0;  // the place of stripParams(7), where the routine is called
  std::int16_t stripX = 0, stripTop = 0, stripBottom = 0;
  std::string errorKey;  // the key read after a printer error
  // The printer codes, built when printing starts.
  std::string lineSpacing, newLine, margin, graphicsHeader, resetCodes;
};

// The one set of globals.
extern Globals g;

// A fresh program: every global and every subsystem's own state back to power-on, and the
// machine reset with `config`. Tests start from here. It lives in program/, above the subsystems
// it resets.
struct MachineConfig;
void resetProgram(const MachineConfig& config);

}  // namespace yule
