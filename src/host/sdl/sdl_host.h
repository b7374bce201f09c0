#pragma once
// A real window, keyboard and sound through SDL2. SDL's types stay in this folder.
#include <chrono>
#include <memory>
#include <string>

#include "platform/host.h"

namespace yule {

struct SdlHostOptions {
  bool fullscreen = false;
  int scale = 3;      // initial window size: 320 x 240 times this
  bool mute = false;  // no audio device output (files still get the sound)
};

class SdlHost final : public Host {
 public:
  // Opens the window (and the audio device). Returns nullptr with `error` set when no display
  // can be had.
  static std::unique_ptr<SdlHost> open(const SdlHostOptions& options, std::string& error);
  ~SdlHost() override;

  void present(const ScreenBuffer& screen, const Palette& palette) override;
  void audio(const float* samples, std::size_t count) override;
  void pumpInput(Keyboard& keyboard) override;
  void pace(VTime now) override;

  // Frames actually drawn to the window (for benchmarks).
  long framesDrawn() const { return framesDrawn_; }

 private:
  struct Sdl;
  explicit SdlHost(std::unique_ptr<Sdl> sdl);
  void redraw();
  void toggleFullscreen();

  std::unique_ptr<Sdl> sdl_;
  bool paced_ = false;
  VTime paceOriginV_ = 0;
  std::chrono::steady_clock::time_point paceOriginWall_;
  long framesDrawn_ = 0;
};

}  // namespace yule
