#pragma once
// Where a new window goes and how big it is: the decisions alone, without a window system.
#include <string>
#include <vector>

#include "host/window/window_scaler.h"

namespace yule {

// The frame a window manager puts around a window's content: title bar, edges.
struct WindowFrame {
  int left = 0, right = 0, top = 0, bottom = 0;
};

struct WindowRequest {
  int scale = 0;              // N x 320x240 asked for; 0 for the largest that fits
  int width = 0, height = 0;  // a remembered size, used when no scale is asked for (0: none)
  bool hasPosition = false;   // a remembered position of the content's top-left corner
  int x = 0, y = 0;
};

struct WindowPlacement {
  int width = 0, height = 0;
  int x = 0, y = 0;  // the content's top-left corner
  std::string note;  // what was changed from the request and why, or empty
};

// `usable` is each display's area that windows may use (without panels); the first is the
// primary display, where a new window goes.
WindowPlacement placeWindow(const WindowRequest& request, const std::vector<PixelRect>& usable,
                            const WindowFrame& frame);

// True when a window whose content is `content` shows its title bar on one of the displays, far
// enough to be taken and moved.
bool titleBarOnADisplay(const PixelRect& content, const std::vector<PixelRect>& displays,
                        const WindowFrame& frame);

}  // namespace yule
