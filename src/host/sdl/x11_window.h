#pragma once
// What SDL does not ask of an X display's window manager. On other window systems both are
// nothing to do. Xlib is reached through the copy SDL has loaded, so the module does not link it.
struct SDL_Window;

namespace yule {

// False only on an X display without a window manager (none has named itself on the root
// window), where a request for fullscreen reaches no one.
bool windowManaged(SDL_Window* window);

// Tells the window manager, before the window is shown, that the window's place is that of its
// content, not of the frame around it (ICCCM's static gravity): without this, a window opened
// where the last one's content was would move down by its title bar on every start.
void placedByContent(SDL_Window* window);

}  // namespace yule
