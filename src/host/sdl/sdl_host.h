#pragma once
// A real window, keyboard and sound through SDL2. SDL's types stay in this folder.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/audio/synthesizer.h"
#include "platform/host.h"

namespace yule {

struct SdlHostOptions {
  bool fullscreen = false;
  int scale = 3;      // initial window size: 320 x 240 times this
  bool mute = false;  // no audio device output (files still get the sound)
};

// The device plays the samples of a synthesizer it listens to (when it has a device).
class SdlHost final : public Host, public SampleSink {
 public:
  // Opens the window (and the audio device). Returns nullptr with `error` set when no display
  // can be had.
  static std::unique_ptr<SdlHost> open(const SdlHostOptions& options, std::string& error);
  ~SdlHost() override;

  void present(const ScreenBuffer& screen, const Palette& palette) override;
  void sound(const SoundSpan&) override {}
  void samples(const float* samples, std::size_t count) override;
  // True when a sound device is open (not muted, and one could be had).
  bool hasSoundDevice() const;
  void pumpInput(Keyboard& keyboard) override;
  void pace(VTime now) override;

  // Frames actually drawn to the window (for benchmarks).
  long framesDrawn() const { return framesDrawn_; }
  // The sound device's clock (for tools): samples handed to the device so far, and samples it
  // has taken from them. Both stay 0 without a device (or with --mute).
  std::int64_t samplesQueued() const { return samplesQueued_; }
  std::int64_t samplesPlayed() const;
  // True once the sound device plays and the virtual clock is paced against it.
  bool pacedByAudio() const;

 private:
  struct Sdl;
  explicit SdlHost(std::unique_ptr<Sdl> sdl);
  void redraw();
  void toggleFullscreen();
  void startAudio(std::chrono::steady_clock::time_point wall);

  std::unique_ptr<Sdl> sdl_;
  long framesDrawn_ = 0;

  // Pacing: each sync has a deadline on the wall clock, one frame's worth of virtual time after
  // the last (at the device's measured rate), nudged by how far the device's queue is from its
  // steady fill.
  bool paced_ = false;
  VTime lastPaced_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  std::int64_t samplesQueued_ = 0;
  bool audioStarted_ = false;
  double deviceRateHz_ = kAudioRate;
  std::chrono::steady_clock::time_point rateSince_;
  std::int64_t playedSince_ = 0;
};

}  // namespace yule
