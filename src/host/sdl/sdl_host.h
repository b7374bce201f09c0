#pragma once
// A real window, keyboard and sound through SDL2. SDL's types stay in this folder.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/synthesizer.h"
#include "host/capture/video_recorder.h"
#include "host/window/hotkeys.h"
#include "host/window/window_scaler.h"
#include "messages/status.h"
#include "pc/host.h"

union SDL_Event;

namespace yule {

struct SdlHostOptions {
  bool fullscreen = false;
  int scale = 0;  // initial window size: 320 x 240 times this; 0 for the largest that fits
  // A remembered window: its content's size (used when no scale is asked for) and position.
  int width = 0, height = 0;
  bool hasPosition = false;
  int x = 0, y = 0;
  ScalingMode scaling = ScalingMode::kSharp;
  bool mute = false;        // no audio device output (files still get the sound)
  int volume = 100;         // percent, Ctrl+F6 and Ctrl+F7 change it
  bool startMuted = false;  // the device is open but silent until Ctrl+F8
  // The window's icon, 0xAARRGGBB rows top to bottom, `iconSize` square; none when empty.
  std::vector<std::uint32_t> icon;
  int iconSize = 0;
  // How frames reach the window: the window's own pixels with only the changed rows sent (for
  // software renderers), or a texture drawn by the renderer (where there is a GPU).
  enum class Presenter { kAuto, kSurface, kTexture };
  Presenter presenter = Presenter::kAuto;
  // How long a window key's notice stays over the picture.
  std::chrono::milliseconds noticeTime{2000};
  // Where the host tells how the window opened and how the user has left it; may be null.
  struct SdlWindowReport* report = nullptr;
};

// The window's size and place: what a settings file remembers.
struct SdlWindowState {
  int width = 0, height = 0;  // the window's content when not fullscreen
  int x = 0, y = 0;
  bool fullscreen = false;
  int volume = 100;
  bool muted = false;
};

struct SdlWindowReport {
  SdlWindowState opened;
  SdlWindowState last;  // kept up to date while the window is open
};

// The device plays the samples of a synthesizer it listens to (when it has a device).
class SdlHost final : public Host, public SampleSink {
 public:
  // Opens the window (and the audio device); a failure when no display or window can be had.
  static Result<std::unique_ptr<SdlHost>> open(const SdlHostOptions& options);
  ~SdlHost() override;

  void present(const ScreenBuffer& screen, const Palette& palette) override;
  void sound(const SoundSpan&) override {}
  void samples(const float* samples, std::size_t count) override;
  // True when a sound device is open (not muted, and one could be had).
  bool hasSoundDevice() const;
  void pumpInput(Keyboard& keyboard) override;
  void pace(VTime now) override;
  void report(std::string_view text) override;

  // Frames actually drawn to the window (for benchmarks).
  long framesDrawn() const { return framesDrawn_; }
  // The window as it is now.
  SdlWindowState windowState() const;
  // True when frames go to the window's own pixels rather than through a texture.
  bool presentsToSurface() const;
  // What the window shows, as the presenter drew it (for tests): 0xAARRGGBB rows.
  bool capture(std::vector<std::uint32_t>& pixels, int& width, int& height);
  // The sound device's clock (for tools): samples handed to the device so far, and samples it
  // has taken from them. Both stay 0 without a device (or with --mute).
  std::int64_t samplesQueued() const { return samplesQueued_; }
  std::int64_t samplesPlayed() const;
  // True once the sound device plays and the virtual clock is paced against it.
  bool pacedByAudio() const;

 private:
  struct Sdl;
  explicit SdlHost(std::unique_ptr<Sdl> sdl);
  // The parts of opening: the window, how frames reach it, showing it, and the sound device.
  static Status openWindow(Sdl& sdl, const SdlHostOptions& options,
                           const struct WindowPlacement& place);
  static Status openPresenter(Sdl& sdl, SdlHostOptions::Presenter presenter);
  static void showWindow(Sdl& sdl);
  static void openAudio(Sdl& sdl);
  void draw(bool all);
  void redraw();
  void setFullscreen(bool on);
  void saveScreenshot();
  void toggleRecording();
  void startRecording(VTime now);
  void stopRecording();
  void notify(const std::string& text);
  void expireNotice();
  void paintOverlays(std::uint32_t* out, int pitch, int y0, int y1);
  void paceWindow(VTime now);
  void noteWindowEvent(int event);
  void windowKey(WindowAction action);
  void handleEvent(const ::SDL_Event& e, Keyboard& keyboard);
  // The close button or the quit key: asks the machine to end the run.
  void close();
  void setPaused(bool paused);
  void setSpeed(double speed);
  void setVolume(int volume, bool muted);
  void restartPacing();
  void startAudio(std::chrono::steady_clock::time_point wall);

  std::unique_ptr<Sdl> sdl_;
  long framesDrawn_ = 0;
  SdlWindowState windowed_;  // the last size and position seen outside fullscreen
  SdlWindowReport* report_ = nullptr;

  // The window keys' state: paused, the speed, the sound's volume and whether it is off.
  bool paused_ = false;
  bool closed_ = false;
  double speed_ = 1.0;
  int volume_ = 100;
  bool muted_ = false;
  bool muteFromStart_ = false;  // --mute: no device at all
  float gain_ = 1.0f;           // of the last samples handed to the device
  std::vector<float> scaled_;
  std::chrono::milliseconds noticeTime_{2000};

  // A recording made with the window key (Ctrl+Shift+F5): asked for, then running.
  bool recordingAsked_ = false;
  std::unique_ptr<VideoRecorder> recording_;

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
