// Test helper: does to a window what a user does, with real X events, and waits on what the
// window shows. Waits (up to 60 s, as a busy machine may take long to start it) for a top-level
// window on the screen whose title starts with TITLE, then runs each command in turn:
//   KEY               press and release a key, with modifiers: ctrl+F5, alt+Pause, ctrl+a, F11
//   sleep:MS          wait MS milliseconds (a span of time the test needs, never a wait for the
//                     program: the commands below wait for that)
//   title             print the window's title
//   title:TEXT        wait until the window's title is TEXT, then print it
//   clock             print the machine's monotonic clock, in seconds
//   seen              print that clock's time when the window first appeared
//   geometry          print the window's content as X Y WIDTH HEIGHT on the screen, and the
//                     screen's size: X Y W H SCREEN_W SCREEN_H
//   geometry:X,Y,W,H  wait until the content is there at that size (* for any), then print it
//   fullscreen        wait until the content covers the screen, then print its geometry
//   windowed          wait until the content is smaller than the screen both ways, then print
//                     its geometry
//   shot:FILE         save the window's content as a binary PPM
//   still:MS          wait until the content has stayed the same for MS milliseconds
//   change            wait until the content differs from what the last shot: or still: saw
//   change:FILE       the same, and save the content as it was when it changed, as shot: does
// A wait that is not met within 30 s (a bound for a busy machine) fails, saying what there was.
// Usage: x_window TITLE COMMAND...  Exit 0 when all ran, 1 when the window did not appear, went
// away or a wait failed, 2 on bad usage.
//        x_window --manager  waits (up to 60 s) until a window manager runs on the display, as
// the program tells one: the root window names the manager's own window, which exists.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "x_find.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a wait on the window may take before it is a failure.
constexpr double kWaitSeconds = 30;

// The X server's time now, in milliseconds: what a change to a property of a window of our own
// is stamped with.
Time serverTime(Display* d) {
  const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, own, PropertyChangeMask);
  const Atom stamp = XInternAtom(d, "X_WINDOW_TIME", False);
  XChangeProperty(d, own, stamp, XA_INTEGER, 32, PropModeReplace, nullptr, 0);
  XEvent e{};
  XWindowEvent(d, own, PropertyChangeMask, &e);
  XDestroyWindow(d, own);
  return e.xproperty.time;
}

// Each key event is stamped with the time it is sent, as the server stamps a hand's, and never
// within 5 ms of the one before. A receiver takes a release followed within 2 ms by a press of
// the same key as the key's auto-repeat (so an F11 pressed again soon after would be lost), and
// events that all had no time would all look so.
Time keyTime(Display* d) {
  static const Time start = serverTime(d);
  static const auto startClock = Clock::now();
  static Time last = 0;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startClock).count();
  last = std::max<Time>(start + static_cast<Time>(elapsed), last + 5);
  return last;
}

void sendKey(Display* d, Window w, KeySym sym, unsigned state, bool press) {
  XEvent e{};
  e.xkey.type = press ? KeyPress : KeyRelease;
  e.xkey.display = d;
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(d);
  e.xkey.time = keyTime(d);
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

double seconds(Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

std::string title(Display* d, Window w) {
  char* name = nullptr;
  XFetchName(d, w, &name);
  std::string text = name ? name : "";
  if (name) XFree(name);
  return text;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0, screenWidth = 0, screenHeight = 0;
  std::string text() const {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
           std::to_string(height) + " " + std::to_string(screenWidth) + " " +
           std::to_string(screenHeight);
  }
};

Geometry geometry(Display* d, Window w) {
  Geometry g;
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
  g.width = a.width;
  g.height = a.height;
  g.screenWidth = DisplayWidth(d, DefaultScreen(d));
  g.screenHeight = DisplayHeight(d, DefaultScreen(d));
  return g;
}

// "X,Y,W,H", each a number or *, against a geometry; false when the pattern is malformed.
bool parsePattern(const std::string& text, long (&want)[4], bool (&any)[4]) {
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',', at) : text.size();
    if (comma == std::string::npos) return false;
    const std::string part = text.substr(at, comma - at);
    any[i] = part == "*";
    if (!any[i]) {
      char* end = nullptr;
      want[i] = std::strtol(part.c_str(), &end, 10);
      if (part.empty() || *end != '\0') return false;
    }
    at = comma + 1;
  }
  return at == text.size() + 1;
}

// The window's content, as the pixels X gives; empty when it cannot be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Picture&) const = default;
};

Picture picture(Display* d, Window w) {
  Picture p;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return p;
  XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return p;
  p.width = a.width;
  p.height = a.height;
  p.rgb.reserve(static_cast<std::size_t>(a.width) * a.height * 3);
  // The pixels as a 24-bit display keeps them (blue, green, red, unused) are read straight from
  // the rows: pictures are taken many times a second while a wait polls.
  const bool bgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                    image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                    image->blue_mask == 0xFF;
  for (int y = 0; y < a.height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                      static_cast<std::size_t>(y) * image->bytes_per_line;
    for (int x = 0; x < a.width; ++x) {
      if (bgrx) {
        p.rgb.insert(p.rgb.end(), {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]});
        continue;
      }
      const unsigned long pixel = XGetPixel(image, x, y);
      p.rgb.push_back(static_cast<unsigned char>(pixel >> 16));
      p.rgb.push_back(static_cast<unsigned char>(pixel >> 8));
      p.rgb.push_back(static_cast<unsigned char>(pixel));
    }
  }
  XDestroyImage(image);
  return p;
}

// Saves a picture as a binary PPM.
bool save(const Picture& p, const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (p.rgb.empty() || !f) {
    if (f) std::fclose(f);
    std::fprintf(stderr, "x_window: cannot save %s\n", path);
    return false;
  }
  std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
  std::fwrite(p.rgb.data(), 1, p.rgb.size(), f);
  return std::fclose(f) == 0;
}

// Waits until a window manager has announced itself as the program looks for one.
int waitForManager(Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  // The root names the manager's window, and that window names itself: a manager that has gone
  // leaves the root's property naming a window that is no more.
  auto names = [&](Window w, Window& named) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                       &after, &data) == Success &&
                    items == 1 && format == 32;
    if (ok) named = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return ok;
  };
  const bool running = xtest::waitFor(60, [&] {
    Window own = 0, again = 0;
    return names(DefaultRootWindow(d), own) && names(own, again) && again == own;
  });
  if (!running) std::fprintf(stderr, "x_window: no window manager started within 60 s\n");
  XCloseDisplay(d);
  return running ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x_window TITLE COMMAND... | x_window --manager\n");
    return 2;
  }
  Display* d = xtest::openDisplay("x_window");
  if (!d) return 2;
  if (std::string(argv[1]) == "--manager") return waitForManager(d);
  const char* name = argv[1];
  auto find = [&](xtest::Shown shown) {
    return xtest::findWindow(d, DefaultRootWindow(d), name, xtest::Match::Prefix, shown);
  };
  if (!xtest::waitFor(60, [&] { return find(xtest::Shown::Mapped) != 0; })) {
    std::fprintf(stderr, "x_window: no window \"%s\" appeared\n", name);
    return 1;
  }
  const auto since = Clock::now();
  Picture last;
  for (int i = 2; i < argc; ++i) {
    const std::string command = argv[i];
    if (command.compare(0, 6, "sleep:") == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(command.c_str() + 6)));
      continue;
    }
    const Window w = find(xtest::Shown::Any);
    if (!w) {
      std::fprintf(stderr, "x_window: the window went away before \"%s\"\n", command.c_str());
      return 1;
    }
    // A wait: polls until DONE holds of the window, or says what there was and fails.
    auto wait = [&](auto done, auto what, double beyond = 0) {
      if (xtest::waitFor(kWaitSeconds + beyond, [&] { return done(); })) return true;
      std::fprintf(stderr, "x_window: \"%s\" was not met within %g s: %s\n", command.c_str(),
                   kWaitSeconds, what().c_str());
      return false;
    };
    auto geometryNow = [&] { return geometry(d, w).text(); };
    if (command == "clock" || command == "seen") {
      std::printf("%.3f\n", seconds(command == "clock" ? Clock::now() : since));
    } else if (command == "title") {
      std::printf("%s\n", title(d, w).c_str());
    } else if (command.compare(0, 6, "title:") == 0) {
      const std::string want = command.substr(6);
      if (!wait([&] { return title(d, w) == want; }, [&] { return "it is " + title(d, w); }))
        return 1;
      std::printf("%s\n", want.c_str());
    } else if (command == "geometry") {
      std::printf("%s\n", geometry(d, w).text().c_str());
    } else if (const bool pattern = command.compare(0, 9, "geometry:") == 0;
               pattern || command == "fullscreen" || command == "windowed") {
      long want[4] = {};
      bool any[4] = {};
      if (pattern && !parsePattern(command.substr(9), want, any)) {
        std::fprintf(stderr, "x_window: bad geometry \"%s\"\n", command.c_str());
        return 2;
      }
      auto met = [&] {
        const Geometry g = geometry(d, w);
        if (command == "fullscreen")
          return g.x == 0 && g.y == 0 && g.width == g.screenWidth && g.height == g.screenHeight;
        if (command == "windowed") return g.width < g.screenWidth && g.height < g.screenHeight;
        const long have[4] = {g.x, g.y, g.width, g.height};
        for (int k = 0; k < 4; ++k)
          if (!any[k] && have[k] != want[k]) return false;
        return true;
      };
      if (!wait(met, geometryNow)) return 1;
      std::printf("%s\n", geometry(d, w).text().c_str());
    } else if (command.compare(0, 5, "shot:") == 0) {
      last = picture(d, w);
      if (!save(last, command.c_str() + 5)) return 1;
    } else if (command.compare(0, 6, "still:") == 0) {
      const auto span = std::chrono::milliseconds(std::atoi(command.c_str() + 6));
      last = picture(d, w);
      auto changed = Clock::now();
      auto met = [&] {
        Picture now = picture(d, w);
        if (now != last) {
          last = std::move(now);
          changed = Clock::now();
        }
        return Clock::now() - changed >= span;
      };
      if (!wait(
              met, [] { return std::string("it kept changing"); },
              std::chrono::duration<double>(span).count()))
        return 1;
    } else if (command == "change" || command.compare(0, 7, "change:") == 0) {
      Picture now;
      if (!wait(
              [&] {
                now = picture(d, w);
                return now != last;
              },
              [] { return std::string("it stayed the same"); }))
        return 1;
      // The picture as it was when it changed: what shows only for a moment is in it.
      if (command != "change" && !save(now, command.c_str() + 7)) return 1;
    } else if (!sendChord(d, w, command)) {
      std::fprintf(stderr, "x_window: unknown key \"%s\"\n", command.c_str());
      return 2;
    }
    std::fflush(stdout);
  }
  XCloseDisplay(d);
  return 0;
}
