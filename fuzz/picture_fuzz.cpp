// Arbitrary bytes as a picture, then placements, puts, loads, snow frames and the three effects
// with arbitrary parameters drawn from the same input. Every put is checked against the plain
// row-by-row rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "anim/effects.h"
#include "anim/placement.h"
#include "gfx/picture.h"
#include "gfx/snow.h"
#include "gfx/sprite_put.h"
#include "pc/machine.h"
#include "program/globals.h"
#include "quiet_stderr.h"

namespace {

using namespace yule;

// Reads the input front to back; past its end it gives zeros.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::int16_t word() {
    const int lo = byte();
    return static_cast<std::int16_t>(lo | (byte() << 8));
  }
  // Mostly small values near the screen, sometimes any 16-bit value.
  std::int16_t param() {
    const std::uint8_t kind = byte();
    if (kind < 200)
      return static_cast<std::int16_t>(static_cast<std::int8_t>(word() & 0xFF) + (kind % 4) * 60);
    return word();
  }
  const std::uint8_t* rest(std::size_t& n) {
    n = size_ - pos_;
    return data_ + pos_;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::int64_t extendedRowOffset(std::int64_t y) {
  const std::int64_t odd = y & 1;
  return odd * 8192 + 80 * ((y - odd) / 2);
}

// The put as the plain rule says it, one byte at a time, leaving out what is outside.
void referencePut(ScreenBuffer& screen, int column, int row, std::int32_t place, int left, int top,
                  int count, int rows) {
  const SpriteTable& t = spriteTable();
  if (place < 0 || place + 1 >= kSpriteTableWords) return;
  const int b = t[place] / 8, h = t[place + 1];
  const std::int64_t n = (count == 0 || count == b) ? b - left : count;
  const std::int64_t m = rows == 0 ? h - top : rows;
  for (std::int64_t r = 0; r < m; ++r) {
    for (std::int64_t j = 0; j < n; ++j) {
      const std::int64_t src = 2 * (std::int64_t{place} + 2) + (top + r) * b + left + j;
      const std::int64_t dst = extendedRowOffset(row + r) + column + j;
      if (src < 0 || src >= 2 * kSpriteTableWords || dst < 0 || dst >= 16384) continue;
      const auto word = static_cast<std::uint16_t>(t[src / 2]);
      screen[dst] = static_cast<std::uint8_t>(src % 2 ? word >> 8 : word & 0xFF);
    }
  }
}

void checkedPut(Input& in) {
  const std::int16_t column = in.param(), row = in.param(), left = in.param(), top = in.param(),
                     count = in.param(), rows = in.param();
  std::int32_t record = in.byte() < 128 ? std::int32_t{spriteTable()[in.byte() % 26]} + 1
                                        : static_cast<std::int32_t>(in.word()) * 2;
  ScreenBuffer expected = pc().screen();
  const SpriteTable& t = spriteTable();
  bool small = true;
  if (record >= 0 && record + 1 < kSpriteTableWords) {
    const std::int64_t b = t[record] / 8;
    const std::int64_t n = (count == 0 || count == b) ? b - left : count;
    const std::int64_t m = rows == 0 ? t[record + 1] - top : rows;
    small = n <= 0 || m <= 0 || n * m < 20000;
  }
  BLKPUT(column, row, record, left, top, count, rows);
  if (!small) return;
  referencePut(expected, column, row, record, left, top, count, rows);
  if (std::memcmp(expected.data(), pc().screen().data(), kScreenBytes) != 0) std::abort();
}

void place(Input& in) {
  g.spriteNo = static_cast<std::int16_t>(in.byte() % 30 - 2);
  if (g.spriteNo >= 0 && g.spriteNo < 26) {
    g.spriteCol[g.spriteNo] = in.param();
    g.spriteRow[g.spriteNo] = in.param();
  }
  g.skipBytes = in.param();
  g.skipRows = in.param();
  g.drawBytes = in.param();
  g.drawRows = in.param();
  g.noClip = in.byte() < 64 ? kTrue : kFalse;
  placeSprite();
  if (g.skipBytes || g.skipRows || g.drawBytes || g.drawRows) std::abort();
}

void snow(Input& in) {
  switch (in.byte() % 3) {
    case 0: {
      const std::int16_t n = in.param();
      SNOWINIT(n);
      break;
    }
    case 1: {
      const std::int16_t x1 = in.param(), y1 = in.param(), x2 = in.param(), y2 = in.param();
      SNOWWIN(x1, y1, x2, y2);
      break;
    }
    default: {
      const auto frames = static_cast<std::int16_t>(in.byte() % 3);
      SNOWFALL(frames);
    }
  }
}

// A step count for an effect: mostly what the program uses and a little beyond, down to -8.
std::int16_t effectSteps(Input& in) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(in.word()) % 309 - 8);
}

void effect(Input& in) {
  switch (in.byte() % 3) {
    case 0:
      g.spriteNo = static_cast<std::int16_t>(in.byte() % 30 - 2);
      g.revealCol = in.param();
      g.revealRow = in.param();
      g.effectSteps = effectSteps(in);
      g.revealSnow = in.byte() < 128 ? kTrue : kFalse;
      revealSprite();
      if (g.skipBytes || g.skipRows || g.drawBytes || g.drawRows) std::abort();
      break;
    case 1: {
      g.snowLeft = in.param();
      g.snowTop = in.param();
      g.snowRight = in.param();
      g.snowBottom = in.param();
      const std::int16_t target[4] = {g.snowLeft, g.snowTop, g.snowRight, g.snowBottom};
      g.frameColour = in.param();
      g.frameMode = static_cast<std::int16_t>(in.byte() % 4);
      g.effectSteps = effectSteps(in);
      g.cycleSprite = in.param();
      g.twinkleSprite = in.param();
      closeFrame();
      if (g.snowLeft != target[0] || g.snowTop != target[1] || g.snowRight != target[2] ||
          g.snowBottom != target[3]) {
        std::abort();
      }
      break;
    }
    default:
      g.spriteNo = static_cast<std::int16_t>(in.byte() % 30 - 2);
      g.snowLeft = in.param();
      g.snowTop = in.param();
      g.snowRight = in.param();
      g.bandBytes = in.param();
      g.bandRows = in.param();
      sweepReveal();
      if (g.skipRows != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  resetProgram(MachineConfig{});
  Input in(data, size);
  // The first byte: how many operations; then the operations; the rest is the picture.
  const int ops = in.byte() % 24;
  std::uint8_t script[24][40];
  for (int i = 0; i < ops; ++i) {
    for (std::uint8_t& b : script[i])
      b = in.byte();
  }
  std::size_t pictureSize = 0;
  const std::uint8_t* picture = in.rest(pictureSize);
  std::int16_t status = 0;
  loadPictureBytes(picture, pictureSize, status, 1, status);
  startSnowfall();
  // The start-up's constants, which the effects hand to the put and the snowfall.
  g.snowStep = 1;
  g.edgeTopRows = 6;
  g.edgeSideBytes = 3;
  for (int i = 0; i < ops; ++i) {
    Input op(script[i], sizeof script[i]);
    switch (op.byte() % 6) {
      case 0:
      case 1:
        place(op);
        break;
      case 2:
        checkedPut(op);
        break;
      case 3:
        snow(op);
        break;
      case 4:
        effect(op);
        break;
      default: {
        // A second load over the first, at any place and limit.
        std::int16_t limit = op.word();
        const std::int32_t destination = op.word();
        loadPictureBytes(picture, pictureSize, limit, destination, limit);
      }
    }
  }
  return 0;
}
