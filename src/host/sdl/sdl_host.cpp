#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "host/capture/png_file.h"
#include "host/desktop/user_dirs.h"
#include "host/sdl/quiet_libraries.h"
#include "host/sdl/x11_window.h"
#include "host/window/hotkeys.h"
#include "host/window/key_overlay.h"
#include "host/window/window_fit.h"
#include "messages/messages.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/pc_letters.h"

namespace yule {

struct SdlHost::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // none when frames go to the window's own pixels
  SDL_Texture* texture = nullptr;    // the window's size, for the renderer
  SDL_AudioDeviceID audioDevice = 0;
  bool fullscreen = false;
  bool managed = true;  // a window manager runs, to whom fullscreen is left
  ScalingMode scaling = ScalingMode::kSharp;
  WindowScaler scaler;
  // The screen as last presented, and its pixels (0xAARRGGBB); which of its rows changed since
  // they were last drawn.
  ScreenBuffer screen = {};
  Palette palette = {};
  std::vector<std::uint32_t> pixels =
      std::vector<std::uint32_t>(kScreenWidth * kScreenHeight, 0xFF000000u);
  bool changed[kScreenHeight] = {};
  std::vector<std::uint32_t> scratch;  // scaled rows for a window whose pixels differ in format
  bool showKeys = false;               // the window keys laid over the picture (Ctrl+F1)
  TextOverlay keys;
  // What the last window key did, over the top of the picture for a moment.
  std::string noticeText;
  TextOverlay notice;
  std::chrono::steady_clock::time_point noticeUntil;
  bool showNotice = false;
  std::vector<SDL_Rect> rects;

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

// The host keys that window keys are made of.
HostKey hostKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_F1:
      return HostKey::kF1;
    case SDLK_F2:
      return HostKey::kF2;
    case SDLK_F5:
      return HostKey::kF5;
    case SDLK_F6:
      return HostKey::kF6;
    case SDLK_F7:
      return HostKey::kF7;
    case SDLK_F8:
      return HostKey::kF8;
    case SDLK_F9:
      return HostKey::kF9;
    case SDLK_F11:
      return HostKey::kF11;
    case SDLK_F12:
      return HostKey::kF12;
    case SDLK_PAUSE:
      return HostKey::kPause;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return HostKey::kEnter;
    default:
      return HostKey::kOther;
  }
}

// True when the renderer draws on the CPU: SDL's own software renderer, or OpenGL through
// Mesa's software rasterisers (as in virtual machines, remote desktops and Xvfb).
bool softwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (info.name == nullptr || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (SDL_strstr(name, soft) != nullptr) return true;
  return false;
}

// Each display's area that windows may use, the primary display first.
std::vector<PixelRect> usableAreas() {
  std::vector<PixelRect> areas;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
      areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

// The frame a window manager usually puts around a window, before the window exists to ask.
constexpr WindowFrame kLikelyFrame{4, 4, 32, 4};

// SDL's video, on a real display: a failure when there is none.
Status startVideo() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Status none = Status::failure(std::string("no display available (") + SDL_GetError() +
                                  "); use --headless to run without a window");
    SDL_Quit();
    return none;
  }
  // With no display SDL may fall back to a driver that shows nothing; only accept one of those
  // when it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr &&
      (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
      !driverAskedFor(driver)) {
    SDL_Quit();
    return Status::failure("no display available; use --headless to run without a window");
  }
  return {};
}

}  // namespace

// The window, windowed at first, where `place` says, with its icon.
Status SdlHost::openWindow(Sdl& sdl, const SdlHostOptions& options, const WindowPlacement& place) {
  // Hidden until the window manager has been told that the place is the content's.
  sdl.window =
      SDL_CreateWindow("Yulecard", place.x, place.y, place.width, place.height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!sdl.window) {
    return Status::failure(std::string("cannot open a window (") + SDL_GetError() +
                           "); use --headless to run without a window");
  }
  sdl.scaling = options.scaling;
  if (options.iconSize > 0 &&
      options.icon.size() == static_cast<std::size_t>(options.iconSize) * options.iconSize) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(options.icon.data()), options.iconSize, options.iconSize, 32,
        options.iconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr) {
      SDL_SetWindowIcon(sdl.window, icon);
      SDL_FreeSurface(icon);
    }
  }
  return {};
}

// Shows the window, once the way of drawing it is settled (a renderer may have made the window
// anew), with what the window manager is to know first.
void SdlHost::showWindow(Sdl& sdl) {
  SDL_SetWindowMinimumSize(sdl.window, 320, 240);
  placedByContent(sdl.window);
  SDL_ShowWindow(sdl.window);
  sdl.managed = windowManaged(sdl.window);
}

// Frames are scaled on the CPU (WindowScaler) either way. Where a GPU draws, they go through a
// texture of the window's size; where the renderer is a software one, they go straight to the
// window's own pixels, and only the rows that changed are sent.
Status SdlHost::openPresenter(Sdl& sdl, SdlHostOptions::Presenter presenter) {
  using Presenter = SdlHostOptions::Presenter;
  if (presenter != Presenter::kSurface) {
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    if (!sdl.renderer && presenter == Presenter::kTexture)
      return Status::failure(std::string("cannot draw in the window: ") + SDL_GetError());
    if (sdl.renderer && presenter == Presenter::kAuto && softwareRenderer(sdl.renderer)) {
      SDL_DestroyRenderer(sdl.renderer);
      sdl.renderer = nullptr;
    }
  }
  if (!sdl.renderer) {
    // The window's pixels themselves, not a texture that SDL would draw them with.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(sdl.window) == nullptr)
      return Status::failure(std::string("cannot draw in the window: ") + SDL_GetError());
  }
  return {};
}

// The sound device, paused until pacing starts it. A sound system that cannot start is told as
// a device that cannot be opened, and the run goes on without sound.
void SdlHost::openAudio(Sdl& sdl) {
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kDeviceBufferSamples;
  SDL_AudioSpec have{};
  {
    const QuietSoundLibrary quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      sdl.audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (sdl.audioDevice == 0)
    message(std::string("no audio device (") + SDL_GetError() + "); running without sound");
}

Result<std::unique_ptr<SdlHost>> SdlHost::open(const SdlHostOptions& options) {
  quietDisplayLibrary();
  if (Status video = startVideo(); !video) return video;
  auto sdl = std::make_unique<Sdl>();
  WindowRequest request;
  request.scale = options.scale;
  request.width = options.width;
  request.height = options.height;
  request.hasPosition = options.hasPosition;
  request.x = options.x;
  request.y = options.y;
  const WindowPlacement place = placeWindow(request, usableAreas(), kLikelyFrame);
  if (!place.note.empty()) message(place.note);
  if (Status window = openWindow(*sdl, options, place); !window) return window;
  if (Status presenter = openPresenter(*sdl, options.presenter); !presenter) return presenter;
  showWindow(*sdl);
  // Muted, no device is opened at all: the wall clock paces the run.
  if (!options.mute) openAudio(*sdl);
  SDL_StartTextInput();

  std::unique_ptr<SdlHost> host(new SdlHost(std::move(sdl)));
  host->windowed_ = host->windowState();
  host->volume_ = std::clamp(options.volume, 0, 100);
  host->muted_ = options.startMuted;
  host->muteFromStart_ = options.mute;
  host->gain_ = host->muted_ ? 0.0f : static_cast<float>(host->volume_ * host->volume_) / 1e4f;
  host->report_ = options.report;
  host->noticeTime_ = options.noticeTime;
  if (options.fullscreen) host->setFullscreen(true);
  if (host->report_ != nullptr) host->report_->opened = host->report_->last = host->windowState();
  host->draw(true);
  return host;
}

SdlHost::SdlHost(std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}

SdlHost::~SdlHost() {
  stopRecording();
}

SdlWindowState SdlHost::windowState() const {
  SdlWindowState state = windowed_;
  state.fullscreen = sdl_->fullscreen;
  state.volume = volume_;
  state.muted = muted_;
  if (!sdl_->fullscreen) {
    SDL_GetWindowSize(sdl_->window, &state.width, &state.height);
    SDL_GetWindowPosition(sdl_->window, &state.x, &state.y);
  }
  return state;
}

bool SdlHost::presentsToSurface() const {
  return sdl_->renderer == nullptr;
}

void SdlHost::present(const ScreenBuffer& screen, const Palette& palette) {
  if (recording_) recording_->present(screen, palette);
  sdl_->screen = screen;
  sdl_->palette = palette;
  std::uint32_t argb[4];
  for (int i = 0; i < 4; ++i)
    argb[i] = 0xFF000000u | palette[i];
  std::uint32_t row[kScreenWidth];
  for (int y = 0; y < kScreenHeight; ++y) {
    decodeRow(screen, y, argb, row);
    std::uint32_t* shown = &sdl_->pixels[static_cast<std::size_t>(y) * kScreenWidth];
    if (std::memcmp(shown, row, sizeof row) != 0) {
      std::memcpy(shown, row, sizeof row);
      sdl_->changed[y] = true;
    }
  }
  draw(false);
}

// Scales the rows that show changed screen rows (all of them when `all` is set, or when the
// window's size changed) and sends them to the window.
void SdlHost::draw(bool all) {
  Sdl& s = *sdl_;
  SDL_Surface* surface = nullptr;
  int w = 0, h = 0;
  if (s.renderer) {
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
  } else {
    surface = SDL_GetWindowSurface(s.window);
    if (surface == nullptr) return;
    w = surface->w;
    h = surface->h;
  }
  if (w <= 0 || h <= 0) return;
  if (w != s.scaler.width() || h != s.scaler.height() || (s.renderer && !s.texture)) {
    s.scaler.resize(s.scaling, w, h);
    s.keys.layout(windowKeysText(), w, h);
    s.notice.layout(s.noticeText, w, h, TextOverlay::Place::kTop);
    all = true;
    if (s.renderer) {
      if (s.texture) SDL_DestroyTexture(s.texture);
      s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!s.texture) return;
    }
  }
  s.rects.clear();
  for (int y = 0; y < h;) {
    auto dirty = [&](int row) {
      const WindowScaler::Tap& t = s.scaler.rowTap(row);
      return all || (t.first >= 0 && (s.changed[t.first] || s.changed[t.second]));
    };
    if (!dirty(y)) {
      ++y;
      continue;
    }
    int end = y + 1;
    while (end < h && dirty(end))
      ++end;
    s.rects.push_back(SDL_Rect{0, y, w, end - y});
    y = end;
  }
  std::fill(std::begin(s.changed), std::end(s.changed), false);
  if (s.rects.empty()) return;
  const std::uint32_t* src = s.pixels.data();
  if (s.renderer) {
    for (const SDL_Rect& r : s.rects) {
      void* out = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(s.texture, &r, &out, &pitch) != 0) continue;
      s.scaler.scaleRows(src, static_cast<std::uint32_t*>(out), pitch / 4, r.y, r.y + r.h);
      paintOverlays(static_cast<std::uint32_t*>(out), pitch / 4, r.y, r.y + r.h);
      SDL_UnlockTexture(s.texture);
    }
    redraw();
    return;
  }
  const bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                      surface->format->format == SDL_PIXELFORMAT_RGB888;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (const SDL_Rect& r : s.rects) {
    std::uint8_t* out = static_cast<std::uint8_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(r.y) * surface->pitch;
    if (direct) {
      s.scaler.scaleRows(src, reinterpret_cast<std::uint32_t*>(out), surface->pitch / 4, r.y,
                         r.y + r.h);
      paintOverlays(reinterpret_cast<std::uint32_t*>(out), surface->pitch / 4, r.y, r.y + r.h);
    } else {
      s.scratch.resize(static_cast<std::size_t>(w) * r.h);
      s.scaler.scaleRows(src, s.scratch.data(), w, r.y, r.y + r.h);
      paintOverlays(s.scratch.data(), w, r.y, r.y + r.h);
      SDL_ConvertPixels(w, r.h, SDL_PIXELFORMAT_ARGB8888, s.scratch.data(), w * 4,
                        surface->format->format, out, surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(s.window, s.rects.data(), static_cast<int>(s.rects.size()));
  ++framesDrawn_;
}

// The key list and the notice, over scaled rows [y0, y1) of the window.
void SdlHost::paintOverlays(std::uint32_t* out, int pitch, int y0, int y1) {
  if (sdl_->showKeys) sdl_->keys.paint(out, pitch, y0, y1);
  if (sdl_->showNotice) sdl_->notice.paint(out, pitch, y0, y1);
}

// Shows the whole frame again as it was last drawn (the window was uncovered).
void SdlHost::redraw() {
  if (sdl_->renderer) {
    if (!sdl_->texture) return;
    SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
    SDL_RenderPresent(sdl_->renderer);
  } else {
    SDL_UpdateWindowSurface(sdl_->window);
  }
  ++framesDrawn_;
}

bool SdlHost::capture(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  width = sdl_->scaler.width();
  height = sdl_->scaler.height();
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  if (sdl_->renderer) {
    SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
    return SDL_RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                width * 4) == 0;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
  if (surface == nullptr || surface->w != width || surface->h != height) return false;
  return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                           SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
}

// Fullscreen on the window's display. A window manager is asked for it (and puts the window
// back itself); with none, the window covers the display itself and goes back to where it was.
void SdlHost::setFullscreen(bool on) {
  Sdl& s = *sdl_;
  if (on == s.fullscreen) return;
  if (on) windowed_ = windowState();
  s.fullscreen = on;
  if (s.managed) {
    SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (on) {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &display) == 0) {
      SDL_SetWindowBordered(s.window, SDL_FALSE);
      SDL_SetWindowPosition(s.window, display.x, display.y);
      SDL_SetWindowSize(s.window, display.w, display.h);
    }
  } else {
    SDL_SetWindowSize(s.window, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(s.window, windowed_.x, windowed_.y);
    SDL_SetWindowBordered(s.window, SDL_TRUE);
  }
  if (report_ != nullptr) report_->last = windowState();
  draw(true);
}

namespace {

// A new file "yulecard_DATE_TIME.EXT" in the user's folder `name` (PICTURES, VIDEOS) under
// Yulecard/, which is made if it is not there; empty, with the reason told, without a home.
std::filesystem::path newUserFile(const char* name, const char* ext, const char* what) {
  namespace fs = std::filesystem;
  const UserDir folder = userDir(name);
  if (!folder.problem.empty()) message(folder.problem);
  if (folder.path.empty()) {
    std::string text = what;
    text.append(
        ": not saved: there is no home folder (HOME is not set, and the user has no entry in "
        "the password database)");
    message(text);
    return {};
  }
  const fs::path dir = folder.path / "Yulecard";
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  fs::path path = dir / (std::string("yulecard_") + stamp + ext);
  for (int n = 2; fs::exists(path, ec); ++n)
    path = dir / (std::string("yulecard_") + stamp + "-" + std::to_string(n) + ext);
  return path;
}

// A path for the picture: the home folder as "~".
std::string shortPath(const std::filesystem::path& path) {
  const std::string home = homeDir().string();
  const std::string p = path.string();
  if (!home.empty() && p.size() > home.size() && p.compare(0, home.size(), home) == 0 &&
      p[home.size()] == '/')
    return std::string("~").append(p, home.size(), std::string::npos);
  return p;
}

// The host behind a recording started from the window: the window itself takes the calls.
class NoHost final : public Host {
 public:
  void present(const ScreenBuffer&, const Palette&) override {}
  void sound(const SoundSpan&) override {}
  void pumpInput(Keyboard&) override {}
  void pace(VTime) override {}
  void report(std::string_view) override {}
};
NoHost noHost;

}  // namespace

// A palette PNG of the screen, as --screenshot writes, in the pictures folder.
void SdlHost::saveScreenshot() {
  const std::filesystem::path path = newUserFile("PICTURES", ".png", "screenshot");
  if (path.empty()) return notify("screenshot not saved");
  if (const Status saved = writeIndexedPng(path, screenImage(sdl_->screen, sdl_->palette))) {
    message("screenshot saved to " + path.string());
    notify("screenshot saved: " + shortPath(path));
  } else {
    message("screenshot: " + saved.reason());
    notify("screenshot not saved");
  }
}

// The run from here on as an MP4 with its sound, in the videos folder, until the key again (or
// the end of the run). It starts at the next sync, with the screen as it is.
void SdlHost::toggleRecording() {
  if (recording_) return stopRecording();
  recordingAsked_ = true;
}

void SdlHost::startRecording(VTime now) {
  recordingAsked_ = false;
  const std::filesystem::path path = newUserFile("VIDEOS", ".mp4", "recording");
  if (path.empty()) return notify("not recording");
  Result<std::unique_ptr<VideoRecorder>> started = VideoRecorder::start(path, noHost, now);
  if (!started) {
    message(started.reason());
    return notify("not recording");
  }
  recording_ = std::move(*started);
  recording_->present(sdl_->screen, sdl_->palette);
  message("recording to " + path.string());
  notify("recording");
}

void SdlHost::stopRecording() {
  if (!recording_) return;
  const Status finished = recording_->finish(lastPaced_);
  const std::filesystem::path path = recording_->path();
  recording_.reset();
  if (finished) {
    message("recorded " + path.string());
    notify("video saved: " + shortPath(path));
  } else {
    if (!finished.reason().empty()) message(finished.reason());
    notify("recording failed");
  }
}

// What a window key did, over the picture for a moment (drawn by the window, never into the
// screen that screenshots and recordings take).
void SdlHost::notify(const std::string& text) {
  Sdl& s = *sdl_;
  s.noticeText = text;
  s.showNotice = true;
  s.noticeUntil = std::chrono::steady_clock::now() + noticeTime_;
  s.notice.layout(text, s.scaler.width(), s.scaler.height(), TextOverlay::Place::kTop);
  draw(true);
}

void SdlHost::expireNotice() {
  if (!sdl_->showNotice || std::chrono::steady_clock::now() < sdl_->noticeUntil) return;
  sdl_->showNotice = false;
  draw(true);
}

void SdlHost::noteWindowEvent(int event) {
  if (!sdl_->fullscreen &&
      (event == SDL_WINDOWEVENT_MOVED || event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    windowed_ = windowState();
  }
  if (report_ != nullptr) report_->last = windowState();
}

bool SdlHost::hasSoundDevice() const {
  return sdl_->audioDevice != 0;
}

// The sound goes to the device at the window's volume. The gain moves from its last value to
// its new one over the span, so that a change of volume, or muting, does not click. Away from
// 1x there is no sound at all.
void SdlHost::samples(const float* samples, std::size_t count) {
  if (recording_) recording_->samples(samples, count);
  if (sdl_->audioDevice == 0 || speed_ != 1.0 || count == 0) return;
  const double v = muted_ ? 0.0 : volume_ / 100.0;
  const float target = static_cast<float>(v * v);
  const float* out = samples;
  if (target != 1.0f || gain_ != 1.0f) {
    scaled_.resize(count);
    const float step = (target - gain_) / static_cast<float>(count);
    for (std::size_t i = 0; i < count; ++i)
      scaled_[i] = samples[i] * (gain_ + step * static_cast<float>(i + 1));
    out = scaled_.data();
  }
  gain_ = target;
  SDL_QueueAudio(sdl_->audioDevice, out, static_cast<Uint32>(count * sizeof(float)));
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
  const Machine& m = pc();
  SDL_Event e;
  // Once the run is to end, what comes after is left for the last sync.
  while (!m.endRequested() && SDL_PollEvent(&e))
    handleEvent(e, keyboard);
  expireNotice();
  // Paused, the program waits here, so its virtual time stands still; the window goes on
  // answering. A window that was closed, or a run asked to end (a signal), waits no longer.
  while (paused_ && !closed_ && !m.endRequested()) {
    if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e, keyboard);
    expireNotice();
  }
}

void SdlHost::handleEvent(const SDL_Event& e, Keyboard& keyboard) {
  switch (e.type) {
    case SDL_QUIT:
      close();
      break;
    case SDL_WINDOWEVENT:
      noteWindowEvent(e.window.event);
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        draw(true);
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        redraw();
      }
      break;
    case SDL_TEXTINPUT: {
      if (paused_) break;  // the PC hears nothing while it stands still
      const PcText text = toPcText(e.text.text);
      for (char c : text.chars)
        keyboard.press(Key::typing(c));
      if (!text.notice().empty()) message("typed for the PC: " + text.notice());
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode k = e.key.keysym.sym;
      const Uint16 mod = e.key.keysym.mod;
      const WindowAction action = windowAction(
          hostKey(k),
          Modifiers{(mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0});
      if (action != WindowAction::kNone) {
        if (e.key.repeat == 0) windowKey(action);
        break;
      }
      if (paused_) break;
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

// Pacing starts afresh from the present moment: after a pause, or at a new speed.
void SdlHost::restartPacing() {
  const auto wall = std::chrono::steady_clock::now();
  deadline_ = wall;
  rateSince_ = wall;
  playedSince_ = samplesPlayed();
}

void SdlHost::close() {
  closed_ = true;
  pc().requestEnd(0);
}

void SdlHost::setPaused(bool paused) {
  paused_ = paused;
  // The device keeps what is queued and plays on from the same sample.
  if (audioStarted_) SDL_PauseAudioDevice(sdl_->audioDevice, paused ? 1 : 0);
  if (!paused) restartPacing();
  SDL_SetWindowTitle(sdl_->window, windowTitle(paused_, speed_).c_str());
  notify(paused ? "paused" : "resumed");
}

void SdlHost::setSpeed(double speed) {
  if (speed == speed_) return;
  speed_ = speed;
  if (sdl_->audioDevice != 0 && speed != 1.0) {
    // Away from 1x the sound stops; back at 1x it starts again as at the beginning, with the
    // samples of the present moment, so it is in step with the picture.
    SDL_PauseAudioDevice(sdl_->audioDevice, 1);
    SDL_ClearQueuedAudio(sdl_->audioDevice);
    audioStarted_ = false;
  }
  restartPacing();
  SDL_SetWindowTitle(sdl_->window, windowTitle(paused_, speed_).c_str());
  char text[32];
  std::snprintf(text, sizeof text, "speed %gx", speed_);
  message(text);
  notify(text);
}

void SdlHost::setVolume(int volume, bool muted) {
  if (sdl_->audioDevice == 0) {
    std::string text = "no sound device is open";
    if (muteFromStart_) text.append(" (--mute)");
    message(text);
    notify(text);
    return;
  }
  volume_ = volume;
  muted_ = muted;
  if (report_ != nullptr) report_->last = windowState();
  std::string text = "sound off";
  if (!muted_) text = std::string("volume ").append(std::to_string(volume_)).append("%");
  message(text);
  notify(text);
}

void SdlHost::windowKey(WindowAction action) {
  switch (action) {
    case WindowAction::kFullscreen:
      setFullscreen(!sdl_->fullscreen);
      break;
    case WindowAction::kScreenshot:
      saveScreenshot();
      break;
    case WindowAction::kRecord:
      toggleRecording();
      break;
    case WindowAction::kQuit:
      close();
      break;
    case WindowAction::kListKeys:
      // Over the picture (drawn by the window, outside the PC's screen), and on stderr.
      sdl_->showKeys = !sdl_->showKeys;
      if (sdl_->showKeys) std::fputs(windowKeysText().c_str(), stderr);
      draw(true);
      break;
    case WindowAction::kPause:
      setPaused(!paused_);
      break;
    case WindowAction::kMute:
      setVolume(volume_, !muted_);
      break;
    case WindowAction::kVolumeDown:
      setVolume(lowerVolume(volume_), false);
      break;
    case WindowAction::kVolumeUp:
      setVolume(raiseVolume(volume_), false);
      break;
    case WindowAction::kSlower:
      setSpeed(slowerRunSpeed(speed_));
      break;
    case WindowAction::kFaster:
      setSpeed(fasterRunSpeed(speed_));
      break;
    case WindowAction::kNone:
      break;
  }
}

// With a sound device the virtual clock follows the device's clock, so that picture and sound
// never drift apart: the device's queue is kept at a steady fill. The device's rate is measured
// over a long span (it may differ from the wall clock's by a few parts in a thousand, or more on
// a driver that only sleeps), and each deadline is moved by a small share of the queue's error.
// Without a device (or muted) the wall clock paces. Each deadline follows from the one before,
// not from the moment the last sleep ended, so a late wake-up does not add up; the host sleeps
// until its deadline and never spins.
void SdlHost::report(std::string_view text) {
  message(text);
}

void SdlHost::pace(VTime now) {
  if (recordingAsked_) startRecording(now);
  if (recording_) {
    recording_->pace(now);
    if (!recording_->status()) stopRecording();
  }
  paceWindow(now);
}

void SdlHost::paceWindow(VTime now) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point wall = Clock::now();
  if (!paced_) {
    paced_ = true;
    lastPaced_ = now;
    deadline_ = wall;
    return;
  }
  if (sdl_->audioDevice != 0 && !audioStarted_ && speed_ == 1.0 &&
      SDL_GetQueuedAudioSize(sdl_->audioDevice) / sizeof(float) >= kTargetQueuedSamples) {
    startAudio(wall);
  }
  // Away from 1x the wall clock paces, at that speed.
  double seconds = toSeconds(now - lastPaced_) * kAudioRate / deviceRateHz_ / speed_;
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
