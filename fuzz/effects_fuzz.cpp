// The three effects over an arbitrary picture with arbitrary inputs: sprite numbers, places,
// start points, step counts, target rectangles, window sizes, modes and images. Whatever they
// are, the effects must read nothing outside the sprite table and write nothing outside the
// screen (the sanitizers watch), and always finish.
#include <cstddef>
#include <cstdint>

#include "anim/effects.h"
#include "flow/globals.h"
#include "gfx/picture.h"
#include "gfx/snow.h"
#include "platform/machine.h"

namespace {

// Takes the input's bytes in turn from its end backwards; 0 once they run out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[size_ - 1 - at_++] : 0; }
  std::int16_t word() {
    const int lo = byte();
    return static_cast<std::int16_t>(lo | (byte() << 8));
  }
  // A value in lo..hi.
  int between(int lo, int hi) { return lo + static_cast<std::uint16_t>(word()) % (hi - lo + 1); }
  // Mostly values the program could pass, now and then any 16-bit value at all.
  std::int16_t near(int lo, int hi) {
    return (byte() & 7) == 0 ? word() : static_cast<std::int16_t>(between(lo, hi));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yule;
  resetProgram(MachineConfig{});
  g.snowStep = 1;
  g.edgeTopRows = 6;
  g.edgeSideBytes = 3;
  startSnowfall();

  // The whole input is the picture file; the parameters come from its end backwards, so
  // that a short input is both a picture and a set of inputs.
  std::int16_t status = 0;
  loadPictureBytes(data, size, status, 1, status);
  Input p(data, size);
  const int operations = 1 + p.byte() % 3;
  std::uint8_t ops[3];
  for (std::uint8_t& op : ops) {
    op = p.byte();
  }
  for (int i = 0; i < 12; ++i) {
    const int n = p.byte() % static_cast<int>(g.spriteCol.size());
    g.spriteCol[n] = p.near(-20, 85);
    g.spriteRow[n] = p.near(-20, 210);
  }
  for (int n = 0; n < operations; ++n) {
    switch (ops[n] % 3) {
      case 0:
        g.spriteNo = p.near(0, 30);
        g.revealCol = p.near(-10, 90);
        g.revealRow = p.near(-10, 210);
        g.effectSteps = static_cast<std::int16_t>(p.between(-8, 300));
        g.revealSnow = (p.byte() & 1) ? kTrue : p.word();
        revealSprite();
        break;
      case 1:
        g.snowLeft = p.near(-20, 340);
        g.snowTop = p.near(-20, 220);
        g.snowRight = p.near(-20, 340);
        g.snowBottom = p.near(-20, 220);
        g.frameColour = p.word();
        g.frameMode = static_cast<std::int16_t>(p.between(0, 3));
        g.effectSteps = static_cast<std::int16_t>(p.between(-8, 300));
        g.cycleSprite = p.near(0, 4);
        g.twinkleSprite = p.near(0, 30);
        closeFrame();
        break;
      default:
        g.spriteNo = p.near(0, 30);
        g.snowLeft = p.near(-20, 340);
        g.snowTop = p.near(-20, 220);
        g.snowRight = p.near(-20, 340);
        g.bandBytes = p.near(0, 90);
        g.bandRows = p.near(0, 210);
        sweepReveal();
        break;
    }
  }
  return 0;
}
