#pragma once
// A host in front of another that also keeps the run's sound in a file (--audio-out): every
// sample the machine hands over goes both to the file and on to the host behind.
#include "host/common/wav_file.h"
#include "platform/host.h"

namespace yule {

class RecordingHost final : public Host {
 public:
  RecordingHost(Host& inner, WavWriter& sound) : inner_(inner), sound_(sound) {}

  void present(const ScreenBuffer& screen, const Palette& palette) override {
    inner_.present(screen, palette);
  }
  void audio(const float* samples, std::size_t count) override {
    sound_.write(samples, count);
    inner_.audio(samples, count);
  }
  void pumpInput(Keyboard& keyboard) override { inner_.pumpInput(keyboard); }
  void pace(VTime now) override { inner_.pace(now); }

 private:
  Host& inner_;
  WavWriter& sound_;
};

}  // namespace yule
