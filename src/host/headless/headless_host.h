#pragma once
// No window and no audio device: virtual time runs unthrottled, so a run takes a fraction of its
// virtual length and every run is the same.
#include "platform/host.h"

namespace yule {

class HeadlessHost final : public Host {
 public:
  void present(const ScreenBuffer&, const Palette&) override { ++presents_; }
  void audio(const float*, std::size_t count) override { samples_ += count; }
  void pumpInput(Keyboard&) override {}
  void pace(VTime) override {}

  long presents() const { return presents_; }
  long long samples() const { return samples_; }

 private:
  long presents_ = 0;
  long long samples_ = 0;
};

}  // namespace yule
