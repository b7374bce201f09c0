/*
 * Keeps the emulated machine's virtual clock, screen and palette ports, and gives the host its
 * turn as time passes. The drawing calls that cost time change the screen first and charge
 * afterwards; a charge that reaches the next frame leads through frameCrossed() to sync(). Ending
 * the run travels as a thrown ProgramEnd, so a charge may not return to its caller. Call reset()
 * before attach(), because it drops the host.
 */
#include "pc/machine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include "pc/font8x8.h"
#include "pc/program_end.h"

namespace yule {

namespace {

// Mode 5 with the intensity bit: black, light cyan, light red, white.
constexpr std::uint8_t kModeFivePalette[4] = {0, 11, 12, 15};

constexpr VTime kTicksPerDay = 86'400 * kTicksPerSecond;

// The time of day at power-on, from the host's clock, to the whole hundredth.
VTime wallClockTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto sub = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch() %
                                                                         std::chrono::seconds(1))
                       .count();
  // The tick count is rounded up because timeOfDay() rounds down: a base cut short could read as
  // the hundredth before.
  const std::int64_t hundredths =
      ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 + sub / 10;
  // The exact tick at which that hundredth begins.
  return (hundredths * kTicksPerSecond + 99) / 100;
}

// Moves each corner of a rectangle onto the screen, then puts them in order: (x1, y1) the top
// left, (x2, y2) the bottom right.
void onScreenInOrder(int& x1, int& y1, int& x2, int& y2) {
  x1 = std::clamp(x1, 0, kScreenWidth - 1);
  x2 = std::clamp(x2, 0, kScreenWidth - 1);
  y1 = std::clamp(y1, 0, kScreenHeight - 1);
  y2 = std::clamp(y2, 0, kScreenHeight - 1);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}

}  // namespace

Machine& pc() {
  static Machine machine;
  return machine;
}

void Machine::reset(const MachineConfig& config) {
  config_ = config;
  costs_ = scaledCosts(config.speed);
  host_ = nullptr;
  endRequest_.reset();
  endSignal_ = 0;
  now_ = 0;
  frame_ = 0;
  nextFrame_ = frameStart(1);
  timeOfDayBase_ = wallClockTimeOfDay();
  screen_.fill(0);
  presented_.fill(0);
  presentedPalette_ = {};
  presentedOnce_ = false;
  graphicsMode_ = false;
  std::copy(std::begin(kModeFivePalette), std::end(kModeFivePalette), paletteRegs_);
  gateAddressState_ = true;
  gateAddress_ = 0;
  textRow_ = textCol_ = 1;
  keyboard_.reset();
  speaker_.reset();
  printer_.reset();
  printerFile_.reset();
}

TimeOfDay Machine::timeOfDay() const {
  const VTime t = (timeOfDayBase_ + now_) % kTicksPerDay;
  // Hundredths since midnight, exactly: floor(t * 100 / ticks per second).
  const std::int64_t h = t * 100 / kTicksPerSecond;
  // For h = 4,512,345: 45 hundredths, 45,123 % 60 = 3 seconds, 752 % 60 = 32 minutes, 12 hours.
  TimeOfDay tod;
  tod.hundredths = static_cast<int>(h % 100);
  tod.second = static_cast<int>(h / 100 % 60);
  tod.minute = static_cast<int>(h / 6000 % 60);
  tod.hour = static_cast<int>(h / 360000 % 24);
  return tod;
}

void Machine::frameCrossed() {
  // One charge can pass several frames: each is counted, but the host is synced once, at the time
  // reached.
  while (now_ >= nextFrame_) {
    ++frame_;
    nextFrame_ = frameStart(frame_ + 1);
  }
  sync();
}

void Machine::chargeRepeated(VTime ticks, std::int64_t times) {
  if (ticks <= 0) return;  // passes that cost nothing cross no frame
  // Syncs fall where single charges would put them: with 1,000 ticks to the next frame and 300 a
  // pass, (1,000 + 299) / 300 = 4 passes go at once, and the sync comes 1,200 ticks on.
  while (times > 0) {
    // The passes until the one that reaches the next frame, that one included.
    const std::int64_t toFrame = std::max<VTime>((nextFrame_ - now_ + ticks - 1) / ticks, 1);
    if (toFrame > times) {
      now_ += ticks * times;
      return;
    }
    now_ += ticks * toFrame;
    times -= toFrame;
    frameCrossed();
  }
}

void Machine::sync() {
  if (!host_) return;
  const Palette pal = palette();
  // The screen is compared with a copy of what was last shown, since screen() hands out the buffer
  // for direct writing, which no drawing call would notice.
  if (!presentedOnce_ || pal != presentedPalette_ ||
      std::memcmp(screen_.data(), presented_.data(), kScreenBytes) != 0) {
    presented_ = screen_;
    presentedPalette_ = pal;
    presentedOnce_ = true;
    host_->present(screen_, pal);
  }
  host_->sound(speaker_.takeSpan(now_));
  host_->pumpInput(keyboard_);
  // Checked after the input and before the waiting, so that a host whose window was closed ends
  // the run without another pace().
  endIfRequested();
  host_->pace(now_);
}

// --- Screen ---

void Machine::setGraphicsMode() {
  graphicsMode_ = true;
  std::copy(std::begin(kModeFivePalette), std::end(kModeFivePalette), paletteRegs_);
  screen_.fill(0);
  textRow_ = textCol_ = 1;
  charge(costs_.setMode);
}

int Machine::pixel(int x, int y) const {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
  return screenPixel(screen_, x, y);
}

void Machine::setPixel(int x, int y, int colour) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  // Four pixels share a byte, the leftmost in the top bits: x = 5 is in byte 1 of its row at shift
  // 4, and the mask keeps the other three.
  std::uint8_t& b = screen_[rowOffset(y) + (x >> 2)];
  const int shift = 6 - 2 * (x & 3);
  b = static_cast<std::uint8_t>((b & ~(3 << shift)) | ((colour & 3) << shift));
}

Palette Machine::palette() const {
  Palette p;
  for (int i = 0; i < 4; ++i)
    p[i] = kRgbi[paletteRegs_[i] & 15];
  return p;
}

void Machine::clearScreen() {
  screen_.fill(0);
  textRow_ = textCol_ = 1;
  charge(costs_.clearScreen);
}

void Machine::fillRect(int x1, int y1, int x2, int y2, int colour) {
  onScreenInOrder(x1, y1, x2, y2);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x)
      setPixel(x, y, colour);
  }
  // The cost counts the bytes touched, not the pixels: x from 3 to 8 spans bytes 0 to 2, so three
  // a row.
  const VTime bytes = static_cast<VTime>(y2 - y1 + 1) * ((x2 >> 2) - (x1 >> 2) + 1);
  charge(costs_.fillCall + bytes * costs_.fillByte);
}

void Machine::capture(int x1, int y1, int x2, int y2, std::int16_t* out, std::size_t words) {
  onScreenInOrder(x1, y1, x2, y2);
  const int width = x2 - x1 + 1;
  const int rows = y2 - y1 + 1;
  // Two bits a pixel, rounded up to whole bytes: 5 pixels take (10 + 7) / 8 = 2 bytes, and the
  // three places past x2 are filled with 0.
  const int rowBytes = (2 * width + 7) / 8;
  const std::size_t byteRoom = words > 2 ? (words - 2) * 2 : 0;
  if (words > 0) out[0] = static_cast<std::int16_t>(2 * width);
  if (words > 1) out[1] = static_cast<std::int16_t>(rows);
  std::size_t n = 0;
  for (int r = 0; r < rows; ++r) {
    for (int b = 0; b < rowBytes; ++b, ++n) {
      int value = 0;
      for (int p = 0; p < 4; ++p) {
        const int x = x1 + 4 * b + p;
        const int colour = x <= x2 ? pixel(x, y1 + r) : 0;
        value |= colour << (6 - 2 * p);
      }
      if (n >= byteRoom) continue;
      auto& word = reinterpret_cast<std::uint16_t&>(out[2 + n / 2]);
      // Rows follow each other without padding to a word, and an odd number of bytes in all leaves
      // the last word's high byte as it was.
      if (n % 2 == 0) {
        word = static_cast<std::uint16_t>((word & 0xFF00) | value);
      } else {
        word = static_cast<std::uint16_t>((word & 0x00FF) | (value << 8));
      }
    }
  }
  charge(costs_.captureCall + static_cast<VTime>(rows) * rowBytes * costs_.captureByte);
}

void Machine::writeText(int row, int col, std::string_view text) {
  for (char ch : text) {
    if (row >= 1 && row <= 25 && col >= 1 && col <= 40) {
      const std::uint8_t* glyph = kFont8x8[static_cast<std::uint8_t>(ch) & 0x7F];
      const int x0 = 8 * (col - 1), y0 = 8 * (row - 1);
      for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          setPixel(x0 + gx, y0 + gy, (glyph[gy] >> (7 - gx)) & 1 ? 3 : 0);
        }
      }
    }
    ++col;
    charge(costs_.glyph);
  }
  textRow_ = row;
  textCol_ = col;
}

// --- Ports ---

std::uint8_t Machine::portIn(std::uint16_t port) {
  if (port == 0x3DA) gateAddressState_ = true;  // reading the status resets the gate's toggle
  return 0;
}

void Machine::portOut(std::uint16_t port, std::uint8_t value) {
  if (port != 0x3DA) return;
  // Writes alternate between address and value: 0x11 and then 11 sets palette register 1 to 11. A
  // value for an address outside 0x10 to 0x13 is dropped, but still flips the toggle.
  if (gateAddressState_) {
    gateAddress_ = value & 0x1F;
  } else if (gateAddress_ >= 0x10 && gateAddress_ <= 0x13) {
    paletteRegs_[gateAddress_ - 0x10] = value & 0x0F;
  }
  gateAddressState_ = !gateAddressState_;
}

// --- Keyboard ---

std::string Machine::readKey() {
  charge(costs_.keyPoll);
  return keyboard_.read();
}

char Machine::waitKey() {
  char c = 0;
  // Charging each empty look is what lets a key arrive: time passes, a frame is crossed and the
  // sync pumps the input.
  while (!keyboard_.readChar(c))
    charge(costs_.keyPoll);
  return c;
}

void Machine::endProgram(int exitCode) {
  closeAllFiles();
  throw ProgramEnd{exitCode, ""};
}

void Machine::requestEnd(int exitCode, std::string reason) {
  if (!endRequest_) endRequest_ = ProgramEnd{exitCode, std::move(reason)};
}

void Machine::endIfRequested() {
  if (!endRequested()) return;
  // A request wins over a signal and is cleared before the throw, so it ends the run once; signal
  // 2 alone gives code 130 at each check.
  ProgramEnd end{128 + endSignal_, ""};
  if (endRequest_) {
    end = std::move(*endRequest_);
    endRequest_.reset();
  }
  throw end;
}

}  // namespace yule
