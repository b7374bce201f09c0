#pragma once
// The seam between the emulated PC and the computer it runs on. The program never calls a host;
// the machine does, once at every display frame of virtual time (a sync point).
#include <cstddef>
#include <cstdint>

#include "platform/screen.h"
#include "platform/vtime.h"

namespace yule {

class Keyboard;

class Host {
 public:
  virtual ~Host() = default;
  // Show the screen; called only when it changed since the last call.
  virtual void present(const ScreenBuffer& screen, const Palette& palette) = 0;
  // Hand over the sound of the span since the last sync: mono samples at kAudioRate.
  virtual void audio(const float* samples, std::size_t count) = 0;
  // Move real key presses into the keyboard buffer. May throw ProgramEnd (window closed).
  virtual void pumpInput(Keyboard& keyboard) = 0;
  // Wait until real time has caught up with virtual time `now`. Headless hosts return at once.
  virtual void pace(VTime now) = 0;
};

}  // namespace yule
