#pragma once
// Signals from outside: Ctrl-C (SIGINT), SIGTERM and a closed terminal (SIGHUP) end the run the
// way the window's close button does, so every writer still closes properly; a reader that goes
// away (SIGPIPE) or a file past its size limit (SIGXFSZ) is a write error where it happens,
// never the end of the program.
namespace yule {

// Ignores SIGPIPE and SIGXFSZ and catches SIGINT, SIGTERM and SIGHUP, once each: a second one ends
// the program at once, in case closing properly is what hangs. Installed before any window opens,
// so the window system leaves these to us. Such a signal asks the machine to end the run
// (Machine::requestEndFromSignal), with exit code 128 + the signal's number.
void installRunSignals();

// The signal that asked the run to end, or 0.
int endingSignal();

}  // namespace yule
