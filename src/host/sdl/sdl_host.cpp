#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/pc_letters.h"
#include "platform/program_end.h"

namespace yule {

struct SdlHost::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audioDevice = 0;
  bool fullscreen = false;
  std::uint32_t pixels[kScreenWidth * kScreenHeight] = {};

  ~Sdl() {
    if (audioDevice != 0) SDL_CloseAudioDevice(audioDevice);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

namespace {

// The device's own buffer, and the fill of SDL's queue in front of it that pacing holds
// (about 43 ms: room for a frame's samples and one device period, with some to spare).
constexpr int kDeviceBufferSamples = 512;
constexpr std::int64_t kTargetQueuedSamples = 2048;
// The share of the queue's error that moves each deadline.
constexpr double kQueueGain = 0.15;
// The device's rate is measured over spans of at least this long.
constexpr std::chrono::seconds kRateSpan(2);

bool driverAskedFor(const char* name) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && SDL_strcasecmp(asked, name) == 0;
}

// What a key without a text event of its own gives the PC: a control character, or 0 and the
// key's scan code.
void pressKey(Keyboard& keyboard, SDL_Keycode k, Uint16 mod) {
  static constexpr struct {
    SDL_Keycode sym;
    Key key;
  } kKeys[] = {
      {SDLK_RETURN, Key::named("Enter")},      {SDLK_KP_ENTER, Key::named("Enter")},
      {SDLK_ESCAPE, Key::named("Esc")},        {SDLK_BACKSPACE, Key::named("Backspace")},
      {SDLK_TAB, Key::named("Tab")},           {SDLK_UP, Key::named("Up")},
      {SDLK_DOWN, Key::named("Down")},         {SDLK_LEFT, Key::named("Left")},
      {SDLK_RIGHT, Key::named("Right")},       {SDLK_HOME, Key::named("Home")},
      {SDLK_END, Key::named("End")},           {SDLK_PAGEUP, Key::named("PageUp")},
      {SDLK_PAGEDOWN, Key::named("PageDown")}, {SDLK_INSERT, Key::named("Insert")},
      {SDLK_DELETE, Key::named("Delete")},
  };
  for (const auto& key : kKeys) {
    if (key.sym != k) continue;
    keyboard.press(key.key);
    return;
  }
  if (k >= SDLK_F1 && k <= SDLK_F10) {
    keyboard.press(Key::function(1 + (k - SDLK_F1)));
  } else if (k >= SDLK_a && k <= SDLK_z && (mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
    // Ctrl and a letter give its control character (the text event has none).
    keyboard.press(Key::control(static_cast<char>('a' + (k - SDLK_a))));
  }
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(const SdlHostOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display available (") + SDL_GetError() +
            "); use --headless to run without a window";
    SDL_Quit();
    return nullptr;
  }
  auto sdl = std::make_unique<Sdl>();
  // With no display SDL may fall back to a driver that shows nothing; only accept one of those
  // when it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr &&
      (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
      !driverAskedFor(driver)) {
    error = "no display available; use --headless to run without a window";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int scale = options.scale < 1 ? 1 : options.scale;
  sdl->window = SDL_CreateWindow("Yulecard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 320 * scale, 240 * scale, flags);
  if (!sdl->window) {
    error = std::string("cannot open a window (") + SDL_GetError() +
            "); use --headless to run without a window";
    return nullptr;
  }
  sdl->fullscreen = options.fullscreen;
  SDL_SetWindowMinimumSize(sdl->window, 320, 240);
  sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
  if (!sdl->renderer) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  // The 320 x 200 picture fills a 4:3 area: its pixels are taller than wide, as on the monitor.
  SDL_RenderSetLogicalSize(sdl->renderer, 320, 240);
  sdl->texture = SDL_CreateTexture(sdl->renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (!sdl->texture) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }

  // Muted, no device is opened at all: the wall clock paces the run.
  if (!options.mute) {
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceBufferSamples;
    SDL_AudioSpec have{};
    // A sound system that cannot start is told as a device that cannot be opened.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      sdl->audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sdl->audioDevice == 0) {
      std::fprintf(stderr, "yulecard: no audio device (%s); running without sound\n",
                   SDL_GetError());
    }
  }
  SDL_StartTextInput();

  std::unique_ptr<SdlHost> host(new SdlHost(std::move(sdl)));
  host->redraw();
  return host;
}

SdlHost::SdlHost(std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}

SdlHost::~SdlHost() = default;

void SdlHost::present(const ScreenBuffer& screen, const Palette& palette) {
  std::uint32_t argb[4];
  for (int i = 0; i < 4; ++i)
    argb[i] = 0xFF000000u | palette[i];
  for (int y = 0; y < kScreenHeight; ++y)
    decodeRow(screen, y, argb, &sdl_->pixels[y * kScreenWidth]);
  SDL_UpdateTexture(sdl_->texture, nullptr, sdl_->pixels, kScreenWidth * 4);
  redraw();
}

void SdlHost::redraw() {
  SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
  SDL_RenderPresent(sdl_->renderer);
  ++framesDrawn_;
}

void SdlHost::toggleFullscreen() {
  sdl_->fullscreen = !sdl_->fullscreen;
  SDL_SetWindowFullscreen(sdl_->window, sdl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  redraw();
}

bool SdlHost::hasSoundDevice() const {
  return sdl_->audioDevice != 0;
}

void SdlHost::samples(const float* samples, std::size_t count) {
  if (sdl_->audioDevice == 0) return;
  SDL_QueueAudio(sdl_->audioDevice, samples, static_cast<Uint32>(count * sizeof(float)));
  samplesQueued_ += static_cast<std::int64_t>(count);
}

std::int64_t SdlHost::samplesPlayed() const {
  if (sdl_->audioDevice == 0) return 0;
  return samplesQueued_ -
         static_cast<std::int64_t>(SDL_GetQueuedAudioSize(sdl_->audioDevice) / sizeof(float));
}

bool SdlHost::pacedByAudio() const {
  return audioStarted_;
}

void SdlHost::startAudio(std::chrono::steady_clock::time_point wall) {
  audioStarted_ = true;
  SDL_PauseAudioDevice(sdl_->audioDevice, 0);
  rateSince_ = wall;
  playedSince_ = samplesPlayed();
}

void SdlHost::pumpInput(Keyboard& keyboard) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        throw ProgramEnd{0, ""};
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          redraw();
        }
        break;
      case SDL_TEXTINPUT: {
        const PcText text = toPcText(e.text.text);
        for (char c : text.chars)
          keyboard.press(Key::typing(c));
        if (!text.notice().empty())
          std::fprintf(stderr, "yulecard: typed for the PC: %s\n", text.notice().c_str());
        break;
      }
      case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        const Uint16 mod = e.key.keysym.mod;
        if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (mod & KMOD_ALT))) {
          if (e.key.repeat == 0) toggleFullscreen();
          break;
        }
        if ((mod & KMOD_CTRL) && (k == SDLK_PAUSE || k == SDLK_SCROLLLOCK || k == SDLK_c)) {
          keyboard.pressBreak();
          break;
        }
        pressKey(keyboard, k, mod);
        break;
      }
      default:
        break;
    }
  }
}

// With a sound device the virtual clock follows the device's clock, so that picture and sound
// never drift apart: the device's queue is kept at a steady fill. The device's rate is measured
// over a long span (it may differ from the wall clock's by a few parts in a thousand, or more on
// a driver that only sleeps), and each deadline is moved by a small share of the queue's error.
// Without a device (or muted) the wall clock paces. Each deadline follows from the one before,
// not from the moment the last sleep ended, so a late wake-up does not add up; the host sleeps
// until its deadline and never spins.
void SdlHost::pace(VTime now) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point wall = Clock::now();
  if (!paced_) {
    paced_ = true;
    lastPaced_ = now;
    deadline_ = wall;
    return;
  }
  if (sdl_->audioDevice != 0 && !audioStarted_ && samplesQueued_ >= kTargetQueuedSamples) {
    startAudio(wall);
  }
  double seconds = toSeconds(now - lastPaced_) * kAudioRate / deviceRateHz_;
  lastPaced_ = now;
  if (audioStarted_) {
    const std::int64_t played = samplesPlayed();
    const std::int64_t queued = samplesQueued_ - played;
    if (queued <= 0) {
      // The device ran dry and played silence of its own: measure its rate afresh from here.
      rateSince_ = wall;
      playedSince_ = played;
    } else if (wall - rateSince_ >= kRateSpan) {
      const double span = std::chrono::duration<double>(wall - rateSince_).count();
      deviceRateHz_ = std::clamp(static_cast<double>(played - playedSince_) / span,
                                 0.9 * kAudioRate, 1.1 * kAudioRate);
    }
    seconds += kQueueGain * static_cast<double>(queued - kTargetQueuedSamples) / deviceRateHz_;
  }
  // However the device behaves, one frame never waits more than a tenth of a second, so the
  // window keeps answering (its close button above all).
  seconds = std::clamp(seconds, 0.0, 0.1);
  deadline_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  if (wall - deadline_ > std::chrono::milliseconds(250)) {
    // Far behind (the machine was busy, or the window was held): carry on from here rather
    // than racing to catch up.
    deadline_ = wall;
    rateSince_ = wall;
    playedSince_ = samplesPlayed();
    return;
  }
  std::this_thread::sleep_until(deadline_);
}

}  // namespace yule
