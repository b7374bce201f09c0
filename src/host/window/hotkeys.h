#pragma once
// The keys a window keeps for itself. They are looked at before a key goes to the emulated PC,
// and they use keys the PC program has no use for (a function key with Ctrl, Alt+Pause, F11,
// Alt+Enter), so that Ctrl and a letter still give the PC its control character.
#include <string>

namespace yule {

// The keys of the host keyboard that a window key can be made of.
enum class HostKey { kOther, kF1, kF2, kF5, kF6, kF7, kF8, kF9, kF11, kF12, kPause, kEnter };

enum class WindowAction {
  kNone,  // the key goes to the PC
  kFullscreen,
  kScreenshot,
  kPause,
  kVolumeDown,
  kVolumeUp,
  kMute,
  kQuit,
  kSlower,
  kFaster,
  kListKeys,
  kRecord,
};

struct Modifiers {
  bool ctrl = false, alt = false, shift = false;
};

// One chord, a key with Ctrl and Alt held as here, and what it does. Shift is let be, unless a
// chord of the same key has it (Ctrl+F5 and Ctrl+Shift+F5 differ).
struct WindowChord {
  HostKey key;
  Modifiers mods;
  WindowAction action;
};

// The window keys, one line each, in the order the key list, --help and the README show them:
// the chords (one or two), how the list names them, and what they do.
struct WindowKey {
  WindowChord chords[2];
  int chordCount;
  const char* keys;  // "F11, Alt+Enter"
  const char* what;  // one short line
};
extern const WindowKey kWindowKeys[];
extern const int kWindowKeyCount;

WindowAction windowAction(HostKey key, Modifiers mods);

// The window keys, one a line, for Ctrl+F1 and --help (from kWindowKeys).
std::string windowKeysText();

// The speed steps of Ctrl+F11 and Ctrl+F12: half and twice, from 0.25 to 16 times.
inline constexpr double kMinRunSpeed = 0.25;
inline constexpr double kMaxRunSpeed = 16.0;
double slowerRunSpeed(double speed);
double fasterRunSpeed(double speed);

// The window's title: "Yulecard", with "paused" and the speed when it is not 1x.
std::string windowTitle(bool paused, double speed);

// The volume steps of Ctrl+F6 and Ctrl+F7, in percent.
inline constexpr int kVolumeStep = 10;
int lowerVolume(int percent);
int raiseVolume(int percent);

}  // namespace yule
