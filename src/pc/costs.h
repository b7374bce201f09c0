#pragma once
// What the program's work costs in virtual time, in master ticks at the reference machine's
// speed (see vtime.h: 3 ticks are one 8088 cycle). Every figure the show's pace depends on is
// in this one table, so tuning the pace means editing the list below.
#include "pc/vtime.h"

namespace yule {

// X(name, ticks at reference speed)
// clang-format off
#define YULE_COST_TABLE(X)                                                               \
  /* One pass of the speed probe's outer loop (nine decrements and their tests): 351  */ \
  /* cycles, so the 32,000 passes take 2.353 s and the readings differ by 2.35 s.     */ \
  X(probePass, 1053)                                                                     \
  /* One empty pass of the pacing delay's inner loop: 25 microseconds. */                \
  X(pacePass, 358)                                                                       \
  /* One look at the keyboard (a BIOS keyboard call and the loop around it). */          \
  X(keyPoll, 600)                                                                        \
  /* Setting the video mode, which also clears the screen. */                            \
  X(setMode, 60000)                                                                      \
  /* Clearing the screen. */                                                             \
  X(clearScreen, 40000)                                                                  \
  /* A filled rectangle: the call, and each byte written. */                             \
  X(fillCall, 3000)                                                                      \
  X(fillByte, 30)                                                                        \
  /* Writing text: each glyph drawn. */                                                  \
  X(glyph, 1800)                                                                         \
  /* Capturing a rectangle: the call, and each byte read. */                             \
  X(captureCall, 3000)                                                                   \
  X(captureByte, 30)                                                                     \
  /* Graphics engine (gfx/). Loading a picture: the open, read and close of the file    */ \
  /* (about 50 ms), and each byte read (10 us: a hard disk of the time, about 100 KB/s). */ \
  X(pictureOpen, 715909)                                                                 \
  X(pictureByte, 143)                                                                    \
  /* The sprite put: the call with its seven arguments and the set-up before the first  */ \
  /* row (4,000 cycles, 0.84 ms), each row (80 cycles: the loop, the REP start, the odd  */ \
  /* byte and the step to the next line) and each byte (15 cycles: REP MOVSW's 17 a word */ \
  /* and the screen memory's wait states). A full-screen put is then about 55 ms.       */ \
  X(putCall, 12000)                                                                      \
  X(putRow, 240)                                                                         \
  X(putByte, 45)                                                                         \
  /* The snowfall: each flake in each frame (179 cycles), so 400 flakes take 15 ms.      */ \
  X(snowFlake, 537)                                                                      \
  /* The music player: reading a note or a pause and queueing its entries (the number, */ \
  /* the division for its length, the queue); reading any other command; one look at   */ \
  /* the speaker queue while waiting for room in it or for its end.                    */ \
  X(musicNote, 3600)                                                                     \
  X(musicCommand, 900)                                                                   \
  X(musicWaitPass, 300)                                                                  \
  /* Effects (anim/): the interpreted arithmetic of the reveal, the closing frame and */ \
  /* the band sweep in single-precision reals, a few ms a step on the reference       */ \
  /* machine; their puts, fills and snow frames cost their own.                     */ \
  /* The reveal's set-up: record, rectangle, box, steps and strip thicknesses. */        \
  X(revealSetUp, 200000)                                                                 \
  /* One step of the reveal: the loop and the snow test. */                              \
  X(revealStep, 20000)                                                                   \
  /* One edge of a step: the strip's corner and size, window edge, edge moved. */        \
  X(revealEdge, 50000)                                                                   \
  /* The tests of one strip against the sprite's edges. */                               \
  X(revealStripTests, 25000)                                                             \
  /* The reveal's finish: the choice of finish and its puts' arguments. */               \
  X(revealFinish, 30000)                                                                 \
  /* The closing frame's set-up: the open area and the four steps. */                    \
  X(closeSetUp, 150000)                                                                  \
  /* One band of a step: its corners rounded and the edge moved. */                      \
  X(closeBand, 140000)                                                                   \
  /* The rest of a step: the snow window and the tests of the animation. */              \
  X(closeStep, 180000)                                                                   \
  /* The closing frame's last four fills' corners. */                                    \
  X(closeFinish, 100000)                                                                 \
  /* One band's start in the sweep's set-up. */                                          \
  X(sweepSetUpBand, 5000)                                                                \
  /* One band in one frame of the sweep: the window moved and the tests. */              \
  X(sweepBand, 3000)                                                                     \
  /* A window drawn: its column and skip. */                                             \
  X(sweepWindow, 1500)                                                                   \
  /* The sweep's last put of the whole sprite. */                                        \
  X(sweepFinish, 10000)                                                                  \
  /* Card maker. A pass of the name editor's loop that finds no key: drawing the cursor, */ \
  /* the pause call and the keyboard call cost about a sixth of a second together, so the */ \
  /* cursor blinks three times a second. */                                             \
  X(editorPass, 2384000)                                                                 \
  /* One byte handed to the printer service (printer 0), taken by a ready printer: 300  */ \
  /* cycles, so the 32,976 bytes of a card take about 2 s. */                           \
  X(printerByte, 900)                                                                    \
  /* (the end of the table: add entries above this line) */
// clang-format on

struct Costs {
#define YULE_COST_FIELD(name, ticks) VTime name = ticks;
  YULE_COST_TABLE(YULE_COST_FIELD)
#undef YULE_COST_FIELD
};

// The table for a machine `speed` times as fast as the reference: each cost divided by the
// speed and rounded, never below one tick.
Costs scaledCosts(double speed);

}  // namespace yule
