/*
 * Turns a key press into a window action and supplies the texts and step values that go with those
 * actions. One table drives both the lookup and the printed key list, so a new chord needs an
 * entry there with a matching chord count and label. The functions keep no state: speed, volume
 * and pause come in as arguments, and the caller keeps the result.
 */
#include "host/window/hotkeys.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace yule {

namespace {

constexpr Modifiers kNone{}, kCtrl{true, false, false}, kAlt{false, true, false},
    kCtrlShift{true, false, true};

}  // namespace

// The PC never sees these chords (FIDELITY.md, "The window keeps a few keys"). They use keys
// the PC program has no use for: a function key with Ctrl, Alt+Pause, F11, Alt+Enter.
const WindowKey kWindowKeys[] = {
    {{{HostKey::kF11, kNone, WindowAction::kFullscreen},
      {HostKey::kEnter, kAlt, WindowAction::kFullscreen}},
     2,
     "F11, Alt+Enter",
     "fullscreen on and off"},
    {{{HostKey::kF1, kCtrl, WindowAction::kListKeys}}, 1, "Ctrl+F1", "show and hide this list"},
    {{{HostKey::kPause, kAlt, WindowAction::kPause}, {HostKey::kF2, kCtrl, WindowAction::kPause}},
     2,
     "Alt+Pause, Ctrl+F2",
     "pause and resume"},
    {{{HostKey::kF5, kCtrl, WindowAction::kScreenshot}},
     1,
     "Ctrl+F5",
     "save a screenshot (Pictures/Yulecard)"},
    {{{HostKey::kF5, kCtrlShift, WindowAction::kRecord}},
     1,
     "Ctrl+Shift+F5",
     "record a video on and off (Videos/Yulecard)"},
    {{{HostKey::kF6, kCtrl, WindowAction::kVolumeDown},
      {HostKey::kF7, kCtrl, WindowAction::kVolumeUp}},
     2,
     "Ctrl+F6, Ctrl+F7",
     "sound softer, louder"},
    {{{HostKey::kF8, kCtrl, WindowAction::kMute}}, 1, "Ctrl+F8", "sound off and on"},
    {{{HostKey::kF9, kCtrl, WindowAction::kQuit}}, 1, "Ctrl+F9", "quit"},
    {{{HostKey::kF11, kCtrl, WindowAction::kSlower}, {HostKey::kF12, kCtrl, WindowAction::kFaster}},
     2,
     "Ctrl+F11, Ctrl+F12",
     "half, twice the speed (0.25x to 16x)"},
};
// The header declares the table without a size, so its users need this count; std::size works here
// because the initializer fixes the length.
const int kWindowKeyCount = static_cast<int>(std::size(kWindowKeys));

WindowAction windowAction(HostKey key, Modifiers mods) {
  // A chord that names Shift as it is held wins; else one of the key with Ctrl and Alt as held.
  for (const bool exact : {true, false}) {
    // Ctrl+Shift+F5 finds recording in the exact pass; the looser pass alone would stop at the
    // screenshot entry, which comes earlier. Ctrl+Shift+F1 has no exact match and gets the key
    // list from the second pass.
    for (const WindowKey& k : kWindowKeys) {
      for (int i = 0; i < k.chordCount; ++i) {
        const WindowChord& c = k.chords[i];
        if (c.key == key && c.mods.ctrl == mods.ctrl && c.mods.alt == mods.alt &&
            (!exact || c.mods.shift == mods.shift))
          return c.action;
      }
    }
  }
  return WindowAction::kNone;
}

std::string windowKeysText() {
  std::string text = "Window keys:\n";
  for (const WindowKey& k : kWindowKeys) {
    std::string line = "  ";
    line += k.keys;
    // Pads to 21 characters: the longest label, 18 characters after two spaces, makes 20. A longer
    // one would still get one space.
    line.resize(std::max<std::size_t>(line.size() + 1, 21), ' ');
    text += line + k.what + "\n";
  }
  return text + "Every other key goes to the PC; Ctrl+Break breaks into the music.\n";
}

double slowerRunSpeed(double speed) {
  return std::max(kMinRunSpeed, speed / 2);
}

double fasterRunSpeed(double speed) {
  return std::min(kMaxRunSpeed, speed * 2);
}

std::string windowTitle(bool paused, double speed) {
  std::string title = "Yulecard";
  // Halving and doubling from 1 is exact in binary, so stepping back to normal speed drops this
  // part again.
  if (speed != 1.0) {
    char text[32];
    std::snprintf(text, sizeof text, " - %gx", speed);
    title += text;
  }
  if (paused) title += " - paused";
  return title;
}

int lowerVolume(int percent) {
  // From 5 percent, a step down gives 0, not -5.
  return std::max(0, percent - kVolumeStep);
}

int raiseVolume(int percent) {
  return std::min(100, percent + kVolumeStep);
}

}  // namespace yule
