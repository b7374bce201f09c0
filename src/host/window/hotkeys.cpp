#include "host/window/hotkeys.h"

#include <algorithm>
#include <cstdio>

namespace yule {

// The PC never sees these chords (FIDELITY.md, "The window keeps a few keys").
WindowAction windowAction(HostKey key, Modifiers mods) {
  if (mods.ctrl && !mods.alt) {
    switch (key) {
      case HostKey::kF1:
        return WindowAction::kListKeys;
      case HostKey::kF2:
        return WindowAction::kPause;
      case HostKey::kF5:
        return WindowAction::kScreenshot;
      case HostKey::kF6:
        return WindowAction::kVolumeDown;
      case HostKey::kF7:
        return WindowAction::kVolumeUp;
      case HostKey::kF8:
        return WindowAction::kMute;
      case HostKey::kF9:
        return WindowAction::kQuit;
      case HostKey::kF11:
        return WindowAction::kSlower;
      case HostKey::kF12:
        return WindowAction::kFaster;
      default:
        return WindowAction::kNone;
    }
  }
  if (mods.alt && !mods.ctrl) {
    if (key == HostKey::kPause) return WindowAction::kPause;
    if (key == HostKey::kEnter) return WindowAction::kFullscreen;
  }
  if (!mods.ctrl && !mods.alt && key == HostKey::kF11) return WindowAction::kFullscreen;
  return WindowAction::kNone;
}

std::string windowKeysText() {
  return "Window keys:\n"
         "  F11, Alt+Enter     fullscreen on and off\n"
         "  Ctrl+F1            show and hide this list\n"
         "  Alt+Pause, Ctrl+F2 pause and resume\n"
         "  Ctrl+F5            save a screenshot (Pictures/Yulecard)\n"
         "  Ctrl+F6, Ctrl+F7   sound softer, louder\n"
         "  Ctrl+F8            sound off and on\n"
         "  Ctrl+F9            quit\n"
         "  Ctrl+F11, Ctrl+F12 half, twice the speed (0.25x to 16x)\n"
         "Every other key goes to the PC; Ctrl+Break breaks into the music.\n";
}

double slowerRunSpeed(double speed) {
  return std::max(kMinRunSpeed, speed / 2);
}

double fasterRunSpeed(double speed) {
  return std::min(kMaxRunSpeed, speed * 2);
}

std::string windowTitle(bool paused, double speed) {
  std::string title = "Yulecard";
  if (speed != 1.0) {
    char text[32];
    std::snprintf(text, sizeof text, " - %gx", speed);
    title += text;
  }
  if (paused) title += " - paused";
  return title;
}

int lowerVolume(int percent) {
  return std::max(0, percent - kVolumeStep);
}

int raiseVolume(int percent) {
  return std::min(100, percent + kVolumeStep);
}

}  // namespace yule
