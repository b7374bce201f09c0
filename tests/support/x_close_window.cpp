// Test helper: does to a window what its close button does. Waits (up to a timeout) for a
// top-level window with the given title, sends it the window manager's WM_DELETE_WINDOW message
// then waits for the window to go away and prints how long that took in milliseconds.
// Usage: x_close_window TITLE [TIMEOUT_S]. Exit 0 when closed, 1 on timeout, 2 on bad usage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x_find.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x_close_window TITLE [TIMEOUT_S]\n");
    return 2;
  }
  const double timeout = argc > 2 ? std::atof(argv[2]) : 10.0;
  Display* d = xtest::openDisplay("x_close_window");
  if (!d) return 2;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
  Window w = 0;
  while (!(w = xtest::findWindow(d, DefaultRootWindow(d), argv[1], xtest::Match::Exact))) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "x_close_window: no window \"%s\" appeared\n", argv[1]);
      XCloseDisplay(d);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Let the program settle into its loop.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The window found first may be replaced by another of the same title while the program sets
  // up its renderer, and a close request sent to the old one is lost. So the request goes to the
  // window that has the title now, again each second while one has it; the time is counted from
  // the request that worked.
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  const auto start = Clock::now();
  Clock::time_point sent{};
  bool asked = false;
  while ((w = xtest::findWindow(d, DefaultRootWindow(d), argv[1], xtest::Match::Exact))) {
    const auto now = Clock::now();
    if (now > start + std::chrono::seconds(10)) {
      std::fprintf(stderr, "x_close_window: the window did not close within 10 s\n");
      XCloseDisplay(d);
      return 1;
    }
    if (!asked || now - sent >= std::chrono::seconds(1)) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(deleteWindow);
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, w, False, NoEventMask, &e);
      XFlush(d);
      sent = Clock::now();
      asked = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  std::printf("%lld\n", static_cast<long long>(ms.count()));
  XCloseDisplay(d);
  return 0;
}
