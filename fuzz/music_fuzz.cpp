// The music-string reader and the speaker behind it, on any text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "host/audio/synthesizer.h"
#include "pc/machine.h"
#include "pc/music.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "quiet_stderr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yule;
  resetProgram(MachineConfig{});
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    playMusic(text);
    beep();
  } catch (const ProgramEnd&) {
  }
  Machine& m = pc();
  // The first moments of the music, through the synthesiser.
  ToneRenderer renderer;
  const std::span<const float> out =
      renderer.render(m.speaker().takeSpan(std::min(m.speaker().queueEnd(), kTicksPerSecond / 50)));
  for (float s : out) {
    if (!(s >= -1.0f && s <= 1.0f)) std::abort();
  }
  return 0;
}
