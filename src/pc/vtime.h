#pragma once
// The virtual clock's units. Time is counted in ticks of the PC's master oscillator, taken as
// 12 x the timer's 1,193,182 Hz, so that a timer tick, a speaker unit and a CPU cycle of the
// reference machine are all whole numbers of ticks. The clock never uses floating point.
#include <cstdint>

namespace yule {

using VTime = std::int64_t;

inline constexpr VTime kTicksPerSecond = 14'318'184;
inline constexpr VTime kTicksPerTimerTick = 12;           // 1,193,182 Hz
inline constexpr VTime kTicksPerCpuCycle = 3;             // the reference 8088 at 4.77 MHz
inline constexpr VTime kTicksPerSpeakerUnit = 2048 * 12;  // 1/32 of the 54.9 ms timer tick
inline constexpr int kDisplayHz = 60;
inline constexpr int kAudioRate = 48'000;

// Virtual time at which display frame k begins.
constexpr VTime frameStart(std::int64_t k) {
  return k * kTicksPerSecond / kDisplayHz;
}

// Index of the first audio sample at or after virtual time t.
constexpr std::int64_t sampleAt(VTime t) {
  return (t * kAudioRate + kTicksPerSecond - 1) / kTicksPerSecond;
}

constexpr double toSeconds(VTime t) {
  return static_cast<double>(t) / kTicksPerSecond;
}

}  // namespace yule
