#pragma once

#include "pc/program_end.h"

namespace yule {

// The program: start-up, the opening scene once, then the menu and the show for ever. Ends only
// by throwing ProgramEnd.
[[noreturn]] void runProgram();

// One run on pc() with whatever host and printer are attached: the program until it ends, then
// the music still queued is cut off, so that what sounded up to the end is all that is handed
// over. Returns how the program ended; anything else thrown passes on, after the cut-off.
ProgramEnd runToEnd();

}  // namespace yule
