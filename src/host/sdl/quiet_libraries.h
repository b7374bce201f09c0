#pragma once
// The libraries under SDL that print on stderr by themselves: ALSA, when there is no sound card,
// and Wayland's client library, when there is no runtime folder. For those cases the program's
// own line says what happened (no audio device, no display), so theirs are kept back. Both are
// reached at run time, as SDL reaches them, so the module links neither.

namespace yule {

// While one of these lives, ALSA's error messages are dropped (opening a device that is not
// there prints eight of them); afterwards ALSA prints its errors again.
class QuietSoundLibrary {
 public:
  QuietSoundLibrary();
  ~QuietSoundLibrary();
  QuietSoundLibrary(const QuietSoundLibrary&) = delete;
  QuietSoundLibrary& operator=(const QuietSoundLibrary&) = delete;
};

// From now on Wayland's client library keeps back its complaint about a missing or unusable
// XDG_RUNTIME_DIR; its other messages still go to stderr.
void quietDisplayLibrary();

}  // namespace yule
