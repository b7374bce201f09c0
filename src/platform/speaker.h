#pragma once
// The PC speaker behind its timed queue of tones and silences, on the virtual timeline, and the
// synthesis of its sound.
#include <cstdint>
#include <vector>

#include "platform/vtime.h"

namespace yule {

class Speaker {
 public:
  void reset();
  // Appends the samples (mono, kAudioRate) from the last rendered instant up to `upTo`.
  void render(VTime upTo, std::vector<float>& out);

 private:
  std::int64_t renderedSamples_ = 0;
};

}  // namespace yule
