#pragma once
// Signals from outside: Ctrl-C (SIGINT) and SIGTERM end the run the way the window's close
// button does, so every writer still closes properly; a reader that goes away (SIGPIPE) is a
// write error where it happens, never the end of the program.
#include "pc/host.h"

namespace yule {

// Ignores SIGPIPE and catches SIGINT and SIGTERM, once each: a second one ends the program at
// once, in case closing properly is what hangs. Installed before any window opens, so the
// window system leaves these to us.
void installRunSignals();

// The signal that asked the run to end, or 0.
int endingSignal();

// A host in front of the chain that ends the run at the next sync after such a signal, with
// exit code 128 + the signal's number.
class SignalWatch final : public Host {
 public:
  explicit SignalWatch(Host& inner) : inner_(inner) {}

  void present(const ScreenBuffer& screen, const Palette& palette) override {
    inner_.present(screen, palette);
  }
  void sound(const SoundSpan& span) override { inner_.sound(span); }
  void pumpInput(Keyboard& keyboard) override;
  void pace(VTime now) override { inner_.pace(now); }

 private:
  Host& inner_;
};

}  // namespace yule
