// What the X test helpers share: opening the display, finding a window by its title, and
// waiting on what the display shows, with a deadline.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace xtest {

enum class Match { Exact, Prefix };
enum class Shown { Any, Mapped };

// Searches the tree under W, depth first, for a window whose title is TITLE (or starts with it);
// with Shown::Mapped, only for one that is on the screen. The program makes its window unmapped,
// and may make it anew while it sets up its drawing: only the one it shows at last is ever
// mapped, and that is the one that takes keys and close requests.
inline Window findWindow(Display* d, Window w, const char* title, Match match,
                         Shown shown = Shown::Any) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool found = match == Match::Exact ? std::strcmp(name, title) == 0
                                             : std::strncmp(name, title, std::strlen(title)) == 0;
    XFree(name);
    XWindowAttributes a{};
    if (found &&
        (shown == Shown::Any || (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)))
      return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i)
    found = findWindow(d, children[i], title, match, shown);
  if (children) XFree(children);
  return found;
}

// Polls DONE every 20 ms until it holds, for at most SECONDS (a bound for a busy machine, never
// a measure of anything); false when it never held.
template <typename Done>
bool waitFor(double seconds, Done done) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A window may go away between finding it and asking about it; that is no error here.
inline int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// The display from $DISPLAY, or null after telling why under the helper's name TOOL.
inline Display* openDisplay(const char* tool) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "%s: cannot open display\n", tool);
    return nullptr;
  }
  XSetErrorHandler(ignoreErrors);
  return d;
}

}  // namespace xtest
