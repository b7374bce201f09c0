#pragma once
// The browser as the PC's screen, keyboard and speaker (emscripten). The screen goes to a 2D
// canvas, keys come from the page's key events and its text field with the codes the window host
// gives them, and the speaker's entries are sounded by Web Audio oscillators scheduled on the audio
// clock. The program runs as one blocking stack: pacing sleeps (and lets the page run) once per
// display frame, at the machine's sync point.
#include <cstdint>
#include <deque>
#include <string>

#include "pc/host.h"
#include "pc/keyboard.h"

namespace yule {

// The text that the page has ready for the program's side (a key's name, typed text, a link):
// the page's functions take their strings this way, as UTF-8.
std::string pageText();

// What the pacing has seen, for the page's figures.
struct WebPaceStats {
  long syncs = 0;
  long anchors = 0;              // times the clock mapping was set anew (clock changed, far behind)
  double maxLateSeconds = 0;     // most that a sync point came after its time on the clock
  double lastOffsetSeconds = 0;  // clock minus the virtual time's place on it, at the last sync
  long tonesScheduled = 0;
  long tonesLate = 0;  // tones whose start had passed when they were scheduled
};

class WebHost final : public Host {
 public:
  WebHost();
  ~WebHost() override;

  void present(const ScreenBuffer& screen, const Palette& palette) override;
  void sound(const SoundSpan& span) override;
  void pumpInput(Keyboard& keyboard) override;
  void pace(VTime now) override;
  void report(std::string_view text) override;

  // Draws the screen on the canvas now, changed or not.
  void presentNow(const ScreenBuffer& screen, const Palette& palette);
  // Silences everything scheduled and forgets the clock mapping (a new run begins).
  void restart();
  // The page's restart button was pressed: the host asked the machine to end the run, and the
  // page starts a new one.
  bool restartAsked() const { return restartAsked_; }
  // The keys given but not taken when a run ends: none of them will be.
  void forgetKeys();
  // Unthrottled and silent from now on, or paced and sounding again from here.
  void setFast(bool fast);
  bool fast() const { return fast_; }
  const WebPaceStats& stats() const { return stats_; }

  // From the page's key events; `id` names the press when the page is told what became of it.
  bool keyDown(const char* key, bool ctrl, bool alt, bool meta, bool repeat, int id);
  // Text typed into the page's text field (UTF-8), as the PC's characters.
  void typeText(const char* utf8, int id);

 private:
  struct Clock {
    bool audio = false;  // the audio context's clock, else the wall clock
    double seconds = 0;
  };
  static Clock readClock();
  double clockAt(VTime v) const;
  void scheduleUpTo(VTime until);

  std::uint8_t rgba_[kScreenWidth * kScreenHeight * 4] = {};
  ScreenBuffer shown_{};  // what the canvas shows
  Palette shownPalette_{};
  bool shownValid_ = false;
  struct Press {
    Keyboard::Key key;
    int id;
  };
  std::deque<Press> keys_;    // not yet in the keyboard buffer
  std::deque<int> inBuffer_;  // the ids of the keys in the keyboard buffer, oldest first
  std::uint64_t readsSeen_ = 0, takenSeen_ = 0, thrownSeen_ = 0;
  int reading_ = -1;  // whether the program read the keyboard since the last sync (-1: not told)
  void tellKeys(const Keyboard& keyboard);
  bool breakPressed_ = false;
  bool restartAsked_ = false;

  bool fast_ = false;
  double lastTurnMs_ = 0;       // going fast: when the page last had its turn
  bool fastScreenNew_ = false;  // going fast: latest_ is not drawn yet
  ScreenBuffer latest_{};
  Palette latestPalette_{};

  bool anchored_ = false;
  bool anchorAudio_ = false;
  double anchorSeconds_ = 0;
  VTime anchorV_ = 0;
  void cutOff(VTime at);

  std::deque<SpeakerEntry> pending_;  // queued, not yet handed to the audio graph
  WebPaceStats stats_;
};

}  // namespace yule
