#pragma once
// Whoever watches the show from outside it (the scene shots, the contact sheet, the whole-run
// tests, the benchmarks, the page) is told when each scene starts, each step its script makes
// (the scenes', the menu's and the card maker's) and each drawing call of the effects, when a
// scene's script has done its drawing and when its performance returns, when the menu waits for
// its choice, when the card maker starts and what names a card is printed with. Watching changes
// nothing in the show: no time is charged for it. The effects are the lowest part that tells the
// observer, so it is declared here, beside them.
#include <array>
#include <string>

namespace yule {

// The steps of a script (see script.h).
enum class ScriptCall { place, pause, play, snowFrame, snowWindow, clear, reveal, sweep, frame };

struct ScriptEvent {
  ScriptCall call;
  // place: spriteNo, its column and row, skipBytes, skipRows, drawBytes, drawRows as the
  // placement finds them; pause: the count; snowWindow: the four edges; clear: x1, y1, x2, y2;
  // reveal: spriteNo, effectSteps, revealCol, revealRow, revealSnow; sweep: spriteNo;
  // frame: frameMode, effectSteps.
  std::array<int, 7> args;
  std::string text;  // play: the music string
};

// The drawing and snow calls of the effects (see effect_trace.h).
enum class EffectCall { put, fill, place, snowWindow, snowFrame };

struct EffectEvent {
  EffectCall call;
  // put: column, row, record, left skip, top skip, byte count, row count;
  // fill: x1, y1, x2, y2, colour; place: spriteNo; snowWindow: x1, y1, x2, y2.
  std::array<int, 7> args;
};

class ShowObserver {
 public:
  virtual ~ShowObserver() = default;
  // Before the scene's set-up. `name` is one of opening, scene2 ... scene6, finale, scene7.
  virtual void sceneStarting(const char* /*name*/) {}
  // A step of a script, before it is made.
  virtual void scriptStep(const ScriptEvent& /*event*/) {}
  // A drawing call of an effect, before it is made.
  virtual void effectStep(const EffectEvent& /*event*/) {}
  // The script has reached its waitTune (the scene of picture 5 reaches two), or, in the last
  // scene, the end of its drawing, where its foreground music begins.
  virtual void scriptDone() {}
  // The scene's performance has returned.
  virtual void sceneFinished(const char* /*name*/) {}
  // The menu's screen is drawn and the menu waits for its choice.
  virtual void menuShown() {}
  // The menu's choice 2 starts the card maker, before its first step.
  virtual void cardMakerStarting() {}
  // The card maker is about to print the card with these two names.
  virtual void cardNames(const std::string& /*from*/, const std::string& /*to*/) {}
};

// Installs the observer (nullptr for none); the caller keeps it alive while it is installed.
void setShowObserver(ShowObserver* observer);
ShowObserver* showObserver();

}  // namespace yule
