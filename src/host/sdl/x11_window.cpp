/*
 * Finds out whether an X display has a window manager and sets a window's gravity hint, through
 * Xlib functions looked up at run time. Each call builds its own Xlib object. When its display
 * stays null, windowManaged answers true and placedByContent does nothing, as do the stubs for an
 * SDL without X11.
 */
#include "host/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif
#include <dlfcn.h>

namespace yule {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The few Xlib calls used here, from the library SDL has loaded; empty when it has none.
struct Xlib {
  Display* display = nullptr;
  Window window = 0;
  Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
  int (*getProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                     unsigned long*, unsigned char**) = nullptr;
  int (*free)(void*) = nullptr;
  Status (*getNormalHints)(Display*, Window, XSizeHints*, long*) = nullptr;
  void (*setNormalHints)(Display*, Window, XSizeHints*) = nullptr;

  explicit Xlib(SDL_Window* w) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // RTLD_NOLOAD succeeds only if the library is already loaded, yet adds a reference that the
    // destructor gives back.
    handle_ = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (handle_ == nullptr) return;
    load(internAtom, "XInternAtom");
    load(getProperty, "XGetWindowProperty");
    load(free, "XFree");
    load(getNormalHints, "XGetWMNormalHints");
    load(setNormalHints, "XSetWMNormalHints");
    // The display is set only when all five lookups succeed, so a non-null display vouches for
    // every pointer.
    if (internAtom && getProperty && free && getNormalHints && setNormalHints) {
      display = info.info.x11.display;
      window = info.info.x11.window;
    }
  }
  ~Xlib() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;

 private:
  template <typename F>
  void load(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

}  // namespace

bool windowManaged(SDL_Window* window) {
  const Xlib x(window);
  if (x.display == nullptr) return true;
  const Atom check = x.internAtom(x.display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool managed = true;
  // A missing property still returns Success, with items 0, which gives false; a failed request
  // leaves true.
  if (x.getProperty(x.display, DefaultRootWindow(x.display), check, 0, 1, False, XA_WINDOW, &type,
                    &format, &items, &after, &data) == Success)
    managed = items > 0;
  if (data != nullptr) x.free(data);
  return managed;
}

void placedByContent(SDL_Window* window) {
  const Xlib x(window);
  if (x.display == nullptr) return;
  XSizeHints hints{};
  long supplied = 0;
  // Setting replaces the whole property, so the other hints are read first and kept.
  if (!x.getNormalHints(x.display, x.window, &hints, &supplied)) hints.flags = 0;
  hints.flags |= PWinGravity;
  hints.win_gravity = StaticGravity;
  x.setNormalHints(x.display, x.window, &hints);
}

#else

bool windowManaged(SDL_Window*) {
  return true;
}

void placedByContent(SDL_Window*) {}

#endif

}  // namespace yule
