#pragma once
// Signals from outside: Ctrl-C (SIGINT), SIGTERM and a closed terminal (SIGHUP) end the run the
// way the window's close button does, so every writer still closes properly; a reader that goes
// away (SIGPIPE) or a file past its size limit (SIGXFSZ) is a write error where it happens,
// never the end of the program.
#include "pc/host.h"

namespace yule {

// Ignores SIGPIPE and SIGXFSZ and catches SIGINT, SIGTERM and SIGHUP, once each: a second one ends
// the program at once, in case closing properly is what hangs. Installed before any window opens,
// so the window system leaves these to us.
void installRunSignals();

// The signal that asked the run to end, or 0.
int endingSignal();

// A host in front of the chain that asks the machine to end the run at the next sync after such
// a signal, with exit code 128 + the signal's number.
class SignalWatch final : public HostDecorator {
 public:
  using HostDecorator::HostDecorator;

  void pumpInput(Keyboard& keyboard) override;
};

}  // namespace yule
