// Test helper: does to a window what its close button does. Waits (up to a timeout) for a
// top-level window on the screen whose title starts with TITLE, sends it the window manager's
// WM_DELETE_WINDOW message, then waits (up to 30 s, a bound for a busy machine) for the window
// to go away and prints how long that took in milliseconds, from the one request a user makes.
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
  auto find = [&](xtest::Shown shown) {
    return xtest::findWindow(d, DefaultRootWindow(d), argv[1], xtest::Match::Prefix, shown);
  };
  // Only the window the program shows takes the request: one it made first and then made anew
  // while it set up its drawing is never mapped, and a request to it would be lost.
  Window w = 0;
  if (!xtest::waitFor(timeout, [&] { return (w = find(xtest::Shown::Mapped)) != 0; })) {
    std::fprintf(stderr, "x_close_window: no window \"%s\" appeared\n", argv[1]);
    XCloseDisplay(d);
    return 1;
  }
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(deleteWindow);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  const auto sent = std::chrono::steady_clock::now();
  if (!xtest::waitFor(30, [&] { return find(xtest::Shown::Any) == 0; })) {
    std::fprintf(stderr, "x_close_window: the window did not close within 30 s\n");
    XCloseDisplay(d);
    return 1;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - sent);
  std::printf("%lld\n", static_cast<long long>(ms.count()));
  XCloseDisplay(d);
  return 0;
}
