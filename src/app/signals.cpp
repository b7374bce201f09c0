#include "app/signals.h"

#include <csignal>

#include "pc/machine.h"

namespace yule {

namespace {

volatile std::sig_atomic_t ending = 0;
Machine* machine = nullptr;

extern "C" void noteEndingSignal(int signal) {
  ending = signal;
  machine->requestEndFromSignal(signal);
}

}  // namespace

void installRunSignals() {
  machine = &pc();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  // A file that grows past `ulimit -f` is a write that fails (EFBIG), told where it happens.
  sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction note {};
  note.sa_handler = noteEndingSignal;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &note, nullptr);
  sigaction(SIGTERM, &note, nullptr);
  sigaction(SIGHUP, &note, nullptr);
}

int endingSignal() {
  return ending;
}

}  // namespace yule
