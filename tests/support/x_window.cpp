// Test helper: does to a window what a user does, with real X events. Waits (up to 60 s, as a busy
// machine may take long to start it) for a top-level window whose title starts with TITLE, then
// runs each command in turn:
//   KEY           press and release a key, with modifiers: ctrl+F5, alt+Pause, ctrl+a, F11
//   sleep:MS      wait MS milliseconds
//   title         print the window's title
//   clock         print the machine's monotonic clock, in seconds
//   seen          print that clock's time when the window first appeared
//   geometry      print the window's content as X Y WIDTH HEIGHT on the screen, and the screen's
//                 size: X Y W H SCREEN_W SCREEN_H
//   shot:FILE     save the window's content as a binary PPM
// Usage: x_window TITLE COMMAND... Exit 0 when all ran, 1 when the window did not appear or went
// away, 2 on bad usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x_find.h"

namespace {

void sendKey(Display* d, Window w, KeySym sym, unsigned state, bool press) {
  XEvent e{};
  e.xkey.type = press ? KeyPress : KeyRelease;
  e.xkey.display = d;
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(d);
  e.xkey.time = CurrentTime;
  e.xkey.same_screen = True;
  e.xkey.keycode = XKeysymToKeycode(d, sym);
  e.xkey.state = state;
  XSendEvent(d, w, True, press ? KeyPressMask : KeyReleaseMask, &e);
  XFlush(d);
}

// "ctrl+alt+F5": the modifiers are pressed first and let go last, as by a hand.
bool sendChord(Display* d, Window w, const std::string& chord) {
  unsigned state = 0;
  KeySym mods[3];
  int modCount = 0;
  std::string rest = chord;
  for (;;) {
    const std::size_t plus = rest.find('+');
    if (plus == std::string::npos || plus == 0) break;
    const std::string mod = rest.substr(0, plus);
    KeySym sym;
    unsigned mask;
    if (mod == "ctrl") {
      sym = XK_Control_L;
      mask = ControlMask;
    } else if (mod == "alt") {
      sym = XK_Alt_L;
      mask = Mod1Mask;
    } else if (mod == "shift") {
      sym = XK_Shift_L;
      mask = ShiftMask;
    } else {
      return false;
    }
    sendKey(d, w, sym, state, true);
    state |= mask;
    mods[modCount++] = sym;
    rest = rest.substr(plus + 1);
    if (modCount == 3) break;
  }
  const KeySym key = XStringToKeysym(rest.c_str());
  if (key == NoSymbol) return false;
  sendKey(d, w, key, state, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  sendKey(d, w, key, state, false);
  while (modCount > 0)
    sendKey(d, w, mods[--modCount], state, false);
  return true;
}

double seconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x_window TITLE COMMAND...\n");
    return 2;
  }
  Display* d = xtest::openDisplay("x_window");
  if (!d) return 2;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  // The window found first may be replaced by another of the same title while the program sets
  // up its drawing, so the keys wait until one window has held the title for 700 ms.
  Window seen = 0;
  auto since = Clock::now();
  for (;;) {
    const Window w = xtest::findWindow(d, DefaultRootWindow(d), argv[1], xtest::Match::Prefix);
    const auto now = Clock::now();
    if (w != seen) {
      seen = w;
      since = now;
    } else if (w && now - since >= std::chrono::milliseconds(700)) {
      break;
    }
    if (now > deadline) {
      std::fprintf(stderr, "x_window: no window \"%s\" appeared\n", argv[1]);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (int i = 2; i < argc; ++i) {
    const std::string command = argv[i];
    if (command.compare(0, 6, "sleep:") == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(command.c_str() + 6)));
      continue;
    }
    const Window w = xtest::findWindow(d, DefaultRootWindow(d), argv[1], xtest::Match::Prefix);
    if (!w) {
      std::fprintf(stderr, "x_window: the window went away before \"%s\"\n", command.c_str());
      return 1;
    }
    if (command == "clock" || command == "seen") {
      std::printf("%.3f\n", seconds(command == "clock" ? Clock::now() : since));
    } else if (command == "title") {
      char* name = nullptr;
      XFetchName(d, w, &name);
      std::printf("%s\n", name ? name : "");
      if (name) XFree(name);
    } else if (command == "geometry") {
      XWindowAttributes a{};
      XGetWindowAttributes(d, w, &a);
      int x = 0, y = 0;
      Window child;
      XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
      std::printf("%d %d %d %d %d %d\n", x, y, a.width, a.height, DisplayWidth(d, DefaultScreen(d)),
                  DisplayHeight(d, DefaultScreen(d)));
    } else if (command.compare(0, 5, "shot:") == 0) {
      XWindowAttributes a{};
      XGetWindowAttributes(d, w, &a);
      XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
      FILE* f = std::fopen(command.c_str() + 5, "wb");
      if (!image || !f) {
        std::fprintf(stderr, "x_window: cannot save %s\n", command.c_str() + 5);
        return 1;
      }
      std::fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
      for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
          const unsigned long p = XGetPixel(image, x, y);
          const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                        static_cast<unsigned char>(p >> 8),
                                        static_cast<unsigned char>(p)};
          std::fwrite(rgb, 1, 3, f);
        }
      }
      std::fclose(f);
      XDestroyImage(image);
    } else if (!sendChord(d, w, command)) {
      std::fprintf(stderr, "x_window: unknown key \"%s\"\n", command.c_str());
      return 2;
    }
    std::fflush(stdout);
  }
  XCloseDisplay(d);
  return 0;
}
