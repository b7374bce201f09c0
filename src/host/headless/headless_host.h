#pragma once
// No window and no audio device: virtual time runs unthrottled, so a run takes a fraction of its
// virtual length and every run is the same. It makes no sound: a sound file or a video listens
// for itself (host/audio).
#include "messages/messages.h"
#include "pc/host.h"

namespace yule {

class HeadlessHost final : public Host {
 public:
  void present(const ScreenBuffer&, const Palette&) override { ++presents_; }
  void sound(const SoundSpan&) override {}
  void pumpInput(Keyboard&) override {}
  void pace(VTime) override {}
  void report(std::string_view text) override { message(text); }

  long presents() const { return presents_; }

 private:
  long presents_ = 0;
};

}  // namespace yule
