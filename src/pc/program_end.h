#pragma once
#include <string>

namespace yule {

// Thrown to end the run from anywhere: the viewer's choice to end, the window's close button,
// a key script that has run out, Ctrl-Break. main() catches it and ends the program cleanly.
struct ProgramEnd {
  int exitCode = 0;
  std::string reason;  // empty for an ordinary end
};

}  // namespace yule
