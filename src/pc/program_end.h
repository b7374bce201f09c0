#pragma once
#include <string>

namespace yule {

// How a run ended. The machine throws it where the program stops: the program's own end, a read
// after the key script has run out, and an end asked for from outside (Machine::requestEnd: the
// window's close button, the page's restart button, a signal, a writer that failed, a card
// printed). The run catches it and ends the program cleanly.
struct ProgramEnd {
  int exitCode = 0;
  std::string reason;  // empty for an ordinary end
};

}  // namespace yule
