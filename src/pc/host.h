#pragma once
// The seam between the emulated PC and the computer it runs on. The program never calls a host;
// the machine does, once at every display frame of virtual time (a sync point).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/screen.h"
#include "pc/vtime.h"

namespace yule {

class Keyboard;

// One entry of the speaker's queue: a tone or a silence from `start` to `end`.
struct SpeakerEntry {
  VTime start = 0;
  VTime end = 0;
  int hz = 0;     // 0 = silence
  int units = 0;  // the duration as queued, in speaker units
};

inline constexpr VTime kNoCutOff = -1;

// The sound of the span since the last sync, as the speaker's entries. Samples are made from
// them only beside a host that listens (host/audio).
struct SoundSpan {
  // The music was cut off at this time (kNoCutOff: it was not): of the entries handed over in
  // earlier spans, the one sounding then stops there and later ones are dropped.
  VTime cutOff = kNoCutOff;
  // The entries queued since the last span, oldest first, already cut where the cut-off fell
  // among them.
  const SpeakerEntry* entries = nullptr;
  std::size_t count = 0;
  // The span ends here, at the sync's virtual time.
  VTime upTo = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // Show the screen; called only when it changed since the last call.
  virtual void present(const ScreenBuffer& screen, const Palette& palette) = 0;
  // Hand over the sound of the span since the last sync (at every sync, even with no entries).
  virtual void sound(const SoundSpan& span) = 0;
  // Move real key presses into the keyboard buffer. A host that ends the run (the window was
  // closed) asks the machine (Machine::requestEnd), which ends it once this returns.
  virtual void pumpInput(Keyboard& keyboard) = 0;
  // Wait until real time has caught up with virtual time `now`. Headless hosts return at once.
  virtual void pace(VTime now) = 0;
  // A message from the PC for the viewer, e.g. a picture file that would not open: the text
  // alone, without the program's name, which the host adds where it shows messages.
  virtual void report(std::string_view text) = 0;
};

// A host in front of another. Each call goes on to the host behind it, so that a decorator
// overrides only the calls it adds to, and calls the base to pass them on.
class HostDecorator : public Host {
 public:
  explicit HostDecorator(Host& inner) : inner_(inner) {}

  void present(const ScreenBuffer& screen, const Palette& palette) override {
    inner_.present(screen, palette);
  }
  void sound(const SoundSpan& span) override { inner_.sound(span); }
  void pumpInput(Keyboard& keyboard) override { inner_.pumpInput(keyboard); }
  void pace(VTime now) override { inner_.pace(now); }
  void report(std::string_view text) override { inner_.report(text); }

 private:
  Host& inner_;
};

}  // namespace yule
