#pragma once

namespace yule {

// The program: start-up, the opening scene once, then the menu and the show for ever. Ends only
// by throwing ProgramEnd.
[[noreturn]] void runProgram();

}  // namespace yule
