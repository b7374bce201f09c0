// What the X test helpers share: opening the display and finding a top-level window by its title.
#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

namespace xtest {

enum class Match { Exact, Prefix };

// Searches the tree under W, depth first, for a window whose title is TITLE (or starts with it).
inline Window findWindow(Display* d, Window w, const char* title, Match match) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool found = match == Match::Exact ? std::strcmp(name, title) == 0
                                             : std::strncmp(name, title, std::strlen(title)) == 0;
    XFree(name);
    if (found) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i)
    found = findWindow(d, children[i], title, match);
  if (children) XFree(children);
  return found;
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
