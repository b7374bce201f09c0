#include "host/window/window_fit.h"

#include <algorithm>

namespace yule {

namespace {

// How much of a title bar must lie on a display for the window to count as on it.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 8;

int overlap(int a0, int a1, int b0, int b1) {
  return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

bool titleBarOnADisplay(const PixelRect& content, const std::vector<PixelRect>& displays,
                        const WindowFrame& frame) {
  // The title bar, or the top rows of the content when the frame is unknown.
  const int top = content.y - frame.top;
  const int height = std::max(frame.top, kGrabHeight);
  for (const PixelRect& d : displays) {
    if (overlap(content.x, content.x + content.w, d.x, d.x + d.w) >= kGrabWidth &&
        overlap(top, top + height, d.y, d.y + d.h) >= kGrabHeight)
      return true;
  }
  return false;
}

WindowPlacement placeWindow(const WindowRequest& request, const std::vector<PixelRect>& usable,
                            const WindowFrame& frame) {
  WindowPlacement p;
  const PixelRect area = usable.empty() ? PixelRect{0, 0, 320 * 3 + frame.left + frame.right,
                                                    240 * 3 + frame.top + frame.bottom}
                                        : usable.front();
  const int roomW = area.w - frame.left - frame.right;
  const int roomH = area.h - frame.top - frame.bottom;
  const int fits = std::max(1, std::min(roomW / 320, roomH / 240));
  if (request.scale > 0) {
    const int scale = std::min(request.scale, fits);
    if (scale < request.scale) {
      p.note = "a window of " + std::to_string(request.scale) + "x (" +
               std::to_string(320 * request.scale) + "x" + std::to_string(240 * request.scale) +
               ") does not fit the screen; opening it at " + std::to_string(scale) + "x";
    }
    p.width = 320 * scale;
    p.height = 240 * scale;
  } else if (request.width > 0 && request.height > 0) {
    // A remembered size, shrunk to the screen (keeping its shape) if the screen got smaller.
    p.width = std::max(320, request.width);
    p.height = std::max(240, request.height);
    if (p.width > roomW || p.height > roomH) {
      const double k = std::min(static_cast<double>(std::max(roomW, 320)) / p.width,
                                static_cast<double>(std::max(roomH, 240)) / p.height);
      p.width = std::max(320, static_cast<int>(p.width * k));
      p.height = std::max(240, static_cast<int>(p.height * k));
    }
  } else {
    p.width = 320 * fits;
    p.height = 240 * fits;
  }
  if (request.hasPosition &&
      titleBarOnADisplay({request.x, request.y, p.width, p.height}, usable, frame)) {
    p.x = request.x;
    p.y = request.y;
  } else {
    // Centred in the usable area with its frame, so that the title bar is on the screen too.
    p.x = area.x + frame.left + std::max(0, (roomW - p.width) / 2);
    p.y = area.y + frame.top + std::max(0, (roomH - p.height) / 2);
  }
  return p;
}

}  // namespace yule
