#include "host/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/web/web_keys.h"
#include "messages/messages.h"
#include "pc/machine.h"
#include "pc/pc_letters.h"

namespace yule {

// The page's side (the shell's `yule` object).
EM_JS(void, yule_present, (const std::uint8_t* rgba), { yule.present(rgba); });
EM_JS(double, yule_audio_clock, (), { return yule.audioClock(); });
EM_JS(int, yule_tone, (double start, double end, int hz), { return yule.tone(start, end, hz); });
EM_JS(void, yule_silence_after, (double at), { yule.silenceAfter(at); });
EM_JS(void, yule_reset_audio, (), { yule.resetAudio(); });
EM_JS(int, yule_take_restart, (), { return yule.takeRestart() ? 1 : 0; });
EM_JS(int, yule_page_text_size, (), { return yule.pageTextSize(); });
EM_JS(int, yule_page_text, (char* buffer, int size), { return yule.pageText(buffer, size); });
EM_JS(void, yule_letters_notice, (const char* text), { yule.lettersNotice(UTF8ToString(text)); });
EM_JS(void, yule_toggle_fullscreen, (), { yule.toggleFullscreen(); });
EM_JS(void, yule_reading_keys, (int reading), { yule.readingKeys(Boolean(reading)); });
EM_JS(void, yule_key_fate, (int id, int taken), { yule.keyFate(id, Boolean(taken)); });
EM_JS(void, yule_pace_stats,
      (double virtualSeconds, double offset, double maxLate, int anchors, int tones, int late),
      { yule.paceStats(virtualSeconds, offset, maxLate, anchors, tones, late); });

namespace {

// Tones are scheduled this long after their place on the clock, so that one queued just before
// a sync point still starts in the future, however the last frame's work fell.
constexpr double kLeadSeconds = 0.05;
// Entries are handed to the audio graph this far ahead of the virtual time of the sync.
constexpr VTime kHorizon = kTicksPerSecond / 10;
// Further behind than this (the tab was hidden, the machine was busy), pacing starts afresh
// from here instead of racing to catch up.
constexpr double kFarBehindSeconds = 0.25;
// A sync point never sleeps longer than this, whatever the clock says.
constexpr double kLongestSleepMs = 100;
// Going fast, the page has its turn this often (it draws, takes clicks and shows progress).
constexpr double kFastTurnMs = 30;

double seconds(VTime t) {
  return static_cast<double>(t / kTicksPerSecond) +
         static_cast<double>(t % kTicksPerSecond) / static_cast<double>(kTicksPerSecond);
}

WebHost* theHost = nullptr;

}  // namespace

std::string pageText() {
  std::string text(static_cast<std::size_t>(yule_page_text_size()) + 1, '\0');
  text.resize(static_cast<std::size_t>(yule_page_text(text.data(), static_cast<int>(text.size()))));
  return text;
}

WebHost::WebHost() {
  theHost = this;
}

WebHost::~WebHost() {
  theHost = nullptr;
}

// A screen that has not changed is not drawn again: the menu and the card maker stand still
// for long whiles.
void WebHost::present(const ScreenBuffer& screen, const Palette& palette) {
  if (fast_) {
    latest_ = screen;
    latestPalette_ = palette;
    fastScreenNew_ = true;
    return;
  }
  if (shownValid_ && screen == shown_ && palette == shownPalette_) return;
  presentNow(screen, palette);
}

void WebHost::presentNow(const ScreenBuffer& screen, const Palette& palette) {
  shown_ = screen;
  shownPalette_ = palette;
  shownValid_ = true;
  std::uint8_t colours[4][4];
  for (int i = 0; i < 4; ++i) {
    colours[i][0] = static_cast<std::uint8_t>(palette[i] >> 16);
    colours[i][1] = static_cast<std::uint8_t>(palette[i] >> 8);
    colours[i][2] = static_cast<std::uint8_t>(palette[i]);
    colours[i][3] = 255;
  }
  std::uint8_t numbers[kScreenWidth];
  std::uint8_t* out = rgba_;
  for (int y = 0; y < kScreenHeight; ++y) {
    decodeRow(screen, y, numbers);
    for (std::uint8_t n : numbers) {
      std::memcpy(out, colours[n], 4);
      out += 4;
    }
  }
  yule_present(rgba_);
}

// The entries themselves are sounded by the page, as oscillators (no samples are made here).
void WebHost::sound(const SoundSpan& span) {
  if (fast_) return;  // silent until the pacing starts again
  if (span.cutOff != kNoCutOff) cutOff(span.cutOff);
  pending_.insert(pending_.end(), span.entries, span.entries + span.count);
}

bool WebHost::keyDown(const char* key, bool ctrl, bool alt, bool meta, bool repeat, int id) {
  const WebKey k = mapWebKey(key, ctrl, alt, meta);
  switch (k.kind) {
    case WebKey::Kind::kIgnored:
      return false;
    case WebKey::Kind::kKey:
      keys_.push_back(Press{k.key, id});
      break;
    case WebKey::Kind::kBreak:
      breakPressed_ = true;
      break;
    case WebKey::Kind::kFullscreen:
      if (!repeat) yule_toggle_fullscreen();
      break;
  }
  return true;
}

void WebHost::typeText(const char* utf8, int id) {
  const PcText text = toPcText(utf8);
  for (char c : text.chars)
    keys_.push_back(Press{Key::typing(c), id});
  if (!text.notice().empty()) yule_letters_notice(text.notice().c_str());
}

// The keys leave the buffer in order: those that reads took since the last sync, then those
// that emptying threw away (nothing enters the buffer between two syncs).
void WebHost::tellKeys(const Keyboard& keyboard) {
  for (; takenSeen_ < keyboard.keysTaken() && !inBuffer_.empty(); ++takenSeen_) {
    yule_key_fate(inBuffer_.front(), 1);
    inBuffer_.pop_front();
  }
  for (; thrownSeen_ < keyboard.keysThrownAway() && !inBuffer_.empty(); ++thrownSeen_) {
    yule_key_fate(inBuffer_.front(), 0);
    inBuffer_.pop_front();
  }
  takenSeen_ = keyboard.keysTaken();
  thrownSeen_ = keyboard.keysThrownAway();
  const int reading = keyboard.reads() != readsSeen_ ? 1 : 0;
  readsSeen_ = keyboard.reads();
  if (reading != reading_) yule_reading_keys(reading);
  reading_ = reading;
}

// The keys not taken when a run ends: none of them will be.
void WebHost::forgetKeys() {
  for (const Press& p : keys_)
    inBuffer_.push_back(p.id);
  keys_.clear();
  for (int id : inBuffer_)
    yule_key_fate(id, 0);
  inBuffer_.clear();
  readsSeen_ = takenSeen_ = thrownSeen_ = 0;
  if (reading_ != 0) yule_reading_keys(0);
  reading_ = 0;
}

void WebHost::pumpInput(Keyboard& keyboard) {
  if (yule_take_restart()) {
    restartAsked_ = true;
    pc().requestEnd(0);
    return;
  }
  tellKeys(keyboard);
  while (!keys_.empty()) {
    keyboard.press(keys_.front().key);
    inBuffer_.push_back(keys_.front().id);
    keys_.pop_front();
  }
  if (breakPressed_) {
    breakPressed_ = false;
    keyboard.pressBreak();
  }
}

WebHost::Clock WebHost::readClock() {
  const double audio = yule_audio_clock();
  if (audio >= 0) return Clock{true, audio};
  return Clock{false, emscripten_get_now() / 1000.0};
}

double WebHost::clockAt(VTime v) const {
  return anchorSeconds_ + seconds(v - anchorV_);
}

void WebHost::scheduleUpTo(VTime until) {
  const double clockNow = readClock().seconds;
  while (!pending_.empty() && pending_.front().start < until) {
    const SpeakerEntry e = pending_.front();
    pending_.pop_front();
    if (e.hz == 0) continue;
    const double start = clockAt(e.start) + kLeadSeconds;
    const double end = clockAt(e.end) + kLeadSeconds;
    if (end <= clockNow) continue;  // already over (the mapping was set anew past it)
    ++stats_.tonesScheduled;
    if (start < clockNow) ++stats_.tonesLate;
    yule_tone(start, end, e.hz);
  }
}

void WebHost::pace(VTime now) {
  ++stats_.syncs;
  if (fast_) {
    const double wallMs = emscripten_get_now();
    if (wallMs - lastTurnMs_ < kFastTurnMs) return;
    lastTurnMs_ = wallMs;
    if (fastScreenNew_) presentNow(latest_, latestPalette_);
    fastScreenNew_ = false;
    yule_pace_stats(seconds(now), 0, stats_.maxLateSeconds, static_cast<int>(stats_.anchors),
                    static_cast<int>(stats_.tonesScheduled), static_cast<int>(stats_.tonesLate));
    emscripten_sleep(0);
    return;
  }
  const Clock c = readClock();
  if (!anchored_ || c.audio != anchorAudio_) {
    anchored_ = true;
    anchorAudio_ = c.audio;
    anchorSeconds_ = c.seconds;
    anchorV_ = now;
    ++stats_.anchors;
  }
  double late = c.seconds - clockAt(now);
  if (late > kFarBehindSeconds) {
    anchorSeconds_ = c.seconds;
    anchorV_ = now;
    ++stats_.anchors;
    late = 0;
  }
  stats_.lastOffsetSeconds = late;
  stats_.maxLateSeconds = std::max(stats_.maxLateSeconds, late);

  if (anchorAudio_) {
    scheduleUpTo(now + kHorizon);
  } else {
    // No sound while the audio clock is not running: what would have sounded by now is dropped.
    while (!pending_.empty() && pending_.front().start < now + kHorizon)
      pending_.pop_front();
  }
  if (stats_.syncs % 30 == 0) {
    yule_pace_stats(seconds(now), late, stats_.maxLateSeconds, static_cast<int>(stats_.anchors),
                    static_cast<int>(stats_.tonesScheduled), static_cast<int>(stats_.tonesLate));
  }
  // Always give the page its turn, even when behind: that is when it draws and takes keys.
  const double waitMs = std::min(-late * 1000.0, kLongestSleepMs);
  emscripten_sleep(waitMs > 0 ? static_cast<unsigned>(waitMs) : 0);
}

void WebHost::cutOff(VTime at) {
  while (!pending_.empty() && pending_.back().start >= at)
    pending_.pop_back();
  if (!pending_.empty() && pending_.back().end > at) pending_.back().end = at;
  if (anchored_ && anchorAudio_) yule_silence_after(clockAt(at) + kLeadSeconds);
}

void WebHost::setFast(bool fast) {
  if (fast == fast_) return;
  fast_ = fast;
  pending_.clear();
  anchored_ = false;  // set anew at the next sync, from where the program is then
  if (fast) {
    yule_reset_audio();
    lastTurnMs_ = emscripten_get_now();
  } else if (fastScreenNew_) {
    presentNow(latest_, latestPalette_);
    fastScreenNew_ = false;
  }
}

void WebHost::restart() {
  restartAsked_ = false;
  shownValid_ = false;
  fastScreenNew_ = false;
  pending_.clear();
  forgetKeys();
  breakPressed_ = false;
  anchored_ = false;
  yule_reset_audio();
}

void WebHost::report(std::string_view text) {
  message(text);  // the page's console
}

}  // namespace yule

// The page hands its keys over while the stage has the focus: the key event's modifiers, with
// its name as the page's text (true when the program took the key, so that the page cancels the
// browser's own action); and the text typed into the page's text field.
extern "C" EMSCRIPTEN_KEEPALIVE int yule_key_down(int ctrl, int alt, int meta, int repeat, int id) {
  using yule::theHost;
  const std::string key = yule::pageText();
  return theHost && theHost->keyDown(key.c_str(), ctrl, alt, meta, repeat, id) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void yule_type_text(int id) {
  const std::string text = yule::pageText();
  if (yule::theHost) yule::theHost->typeText(text.c_str(), id);
}

// The page's "Skip to the card": unthrottled and silent until the card maker starts.
extern "C" EMSCRIPTEN_KEEPALIVE void yule_go_fast() {
  if (yule::theHost) yule::theHost->setFast(true);
}
