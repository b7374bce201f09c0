// The program in the page. The page calls main() at the first click or key press (browsers
// start sound only then), with the URL's options: --speed X, --keys SCRIPT and --card FROM/TO
// (a link's #card=, percent-encoded), and --fast 1 to go straight to the card. The program runs
// as it does in a window; when it ends, the page asks for a gesture again and the program starts
// afresh, and the page's restart button starts it afresh at any time. The keys and the card are
// typed on the first start only; the page may give a later start keys of its own.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "anim/show_observer.h"
#include "card/card_link.h"
#include "host/web/web_host.h"
#include "host/web/web_pictures.h"
#include "host/web/web_printer.h"
#include "pc/machine.h"
#include "pc/pc_letters.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "program/main_loop.h"

namespace yule {
namespace {

EM_JS(void, yule_scene_starting, (const char* name), { yule.sceneStarting(UTF8ToString(name)); });
EM_JS(void, yule_scene_finished, (const char* name), { yule.sceneFinished(UTF8ToString(name)); });
EM_JS(void, yule_menu_shown, (), { yule.menuShown(); });
EM_JS(void, yule_card_maker_starting, (), { yule.cardMakerStarting(); });
EM_JS(void, yule_run_starting, (int fast), { yule.runStarting(Boolean(fast)); });
EM_JS(void, yule_card_names, (const char* from, const char* to),
      { yule.cardNames(UTF8ToString(from), UTF8ToString(to)); });
EM_JS(void, yule_option_notice, (const char* text), { yule.optionNotice(UTF8ToString(text)); });
EM_JS(void, yule_keys_letters_notice, (const char* text),
      { yule.lettersNotice(UTF8ToString(text)); });
EM_JS(void, yule_card_read,
      (const char* from, const char* to, const char* keptFrom, const char* keptTo,
       const char* notices),
      {
        yule.cardRead(UTF8ToString(from), UTF8ToString(to), UTF8ToString(keptFrom),
                      UTF8ToString(keptTo), UTF8ToString(notices));
      });
EM_JS(void, yule_link_value, (const char* value), { yule.linkValue = UTF8ToString(value); });
EM_JS(void, yule_program_ended, (), { yule.programEnded(); });
EM_JS(int, yule_take_start, (), { return yule.takeStart() ? 1 : 0; });

struct WebOptions {
  double speed = 1.0;
  std::vector<Key> keys;  // typed on the first start only
  bool fast = false;      // unthrottled and silent until the card maker starts
};

// What the page asked of the next start (its "Make your own", say): fast or not, and its keys.
struct NextRun {
  bool set = false;
  bool fast = false;
  std::vector<Key> keys;
};
NextRun nextRun;

// Each option stands on its own: a bad one is told on the page, and the others still apply.
WebOptions parseArgs(int argc, char** argv) {
  WebOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--speed") {
      char* end = nullptr;
      const double speed = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(speed >= 0.05 && speed <= 100.0)) {
        yule_option_notice(
            ("speed=" + value + " is not a speed: give pc, pcjr, at or a number from 0.05 to 100")
                .c_str());
      } else {
        options.speed = speed;
      }
    } else if (name == "--fast") {
      options.fast = value == "1";
    } else if (name == "--keys") {
      // Letters beyond ASCII become the PC's, as typing makes them.
      const PcText text = toPcText(value);
      if (!text.notice().empty()) yule_keys_letters_notice(text.notice().c_str());
      std::vector<Key> keys;
      std::string error;
      if (Keyboard::parseScript(text.chars, keys, error)) {
        options.keys.insert(options.keys.end(), keys.begin(), keys.end());
      } else {
        yule_option_notice(("keys: " + error + "; no keys are typed").c_str());
      }
    } else if (name == "--card") {
      const CardLink card = cardFromLink(value);
      for (char c : card.keys)
        options.keys.push_back(Key::typing(c));
    }
  }
  return options;
}

// The page is told of each scene and of the menu, and each scene's last screen is drawn at once
// and shown to it (for its tests and figures).
class PageObserver final : public ShowObserver {
 public:
  explicit PageObserver(WebHost& host) : host_(host) {}
  void sceneStarting(const char* name) override { yule_scene_starting(name); }
  void sceneFinished(const char* name) override {
    host_.presentNow(pc().screen(), pc().palette());
    yule_scene_finished(name);
  }
  void menuShown() override { yule_menu_shown(); }
  // Going straight to the card, the pacing and the sound start with the card maker (FIDELITY.md:
  // "The web page").
  void cardMakerStarting() override {
    host_.setFast(false);
    yule_card_maker_starting();
  }
  void cardNames(const std::string& from, const std::string& to) override {
    yule_card_names(from.c_str(), to.c_str());
  }

 private:
  WebHost& host_;
};

// One run of the program, from switching on to its end. False when the restart button ended it.
bool runOnce(const WebOptions& options, bool firstStart, WebHost& host, WebPrinterTarget& printer) {
  MachineConfig config;
  config.speed = options.speed;
  static const std::vector<PictureFile> pictures = webPictures();
  config.pictureFiles = pictures;
  resetProgram(config);
  Machine& m = pc();
  host.restart();
  printer.reset();
  bool fast = firstStart && options.fast;
  // Then the real keyboard takes over.
  if (firstStart) m.keyboard().setScript(options.keys, false);
  if (nextRun.set) {
    m.keyboard().setScript(nextRun.keys, false);
    fast = nextRun.fast;
  }
  nextRun = NextRun{};
  host.setFast(fast);
  yule_run_starting(fast ? 1 : 0);
  m.printer().attach(&printer);
  m.attach(&host);
  // The same run as the native program's; the restart button ends it from outside.
  runToEnd();
  const bool restart = host.restartAsked();
  // The cut-off of the music still queued reaches the page at once.
  host.setFast(false);
  host.sound(m.speaker().takeSpan(m.now()));
  host.forgetKeys();
  m.attach(nullptr);
  m.printer().attach(nullptr);
  return !restart;
}

}  // namespace
}  // namespace yule

// The page reads a link's card (its text) before the start, for its gate: the names as given,
// what the card maker keeps of them, and what was changed, cut or refused, one notice a line.
extern "C" EMSCRIPTEN_KEEPALIVE void yule_read_card() {
  const yule::CardLink card = yule::cardFromLink(yule::pageText());
  std::string notices;
  for (const std::string& n : card.notices)
    notices += n + "\n";
  yule::yule_card_read(card.from.c_str(), card.to.c_str(), card.keptFrom.c_str(),
                       card.keptTo.c_str(), notices.c_str());
}

// The value of #card= for a card with two names, given as the page's text "FROM\nTO".
extern "C" EMSCRIPTEN_KEEPALIVE void yule_card_link_value() {
  const std::string names = yule::pageText();
  const std::size_t end = names.find('\n');
  const std::string from = names.substr(0, end);
  const std::string to = end == std::string::npos ? "" : names.substr(end + 1);
  yule::yule_link_value(yule::cardLinkValue(from, to).c_str());
}

// The next start, fast or not ("1" or "0" in FAST), with the page's text as its key script.
extern "C" EMSCRIPTEN_KEEPALIVE void yule_next_run(int fast) {
  std::vector<yule::Key> keys;
  std::string error;
  if (!yule::Keyboard::parseScript(yule::pageText(), keys, error)) return;
  yule::nextRun = yule::NextRun{true, fast != 0, keys};
}

// Keys that the page types for the visitor (a key script), each to the next read the program
// makes. Called between two sync points, while the program is at one. FIDELITY.md: "The web
// page" (keys typed for the visitor).
extern "C" EMSCRIPTEN_KEEPALIVE void yule_type_for_visitor() {
  std::vector<yule::Key> keys;
  std::string error;
  if (yule::Keyboard::parseScript(yule::pageText(), keys, error))
    yule::pc().keyboard().setScript(keys, false);
}

// True while the card maker's editor takes the name being typed.
extern "C" EMSCRIPTEN_KEEPALIVE int yule_reading_name() {
  return yule::g.editMode != 0 ? 1 : 0;
}

int main(int argc, char** argv) {
  using namespace yule;
  const WebOptions options = parseArgs(argc, argv);
  WebHost host;
  // The card on the PC's screen as it was when the card came out of the printer.
  WebPrinterTarget printer([&host] { host.presentNow(pc().screen(), pc().palette()); });
  PageObserver observer(host);
  setShowObserver(&observer);
  for (bool first = true;; first = false) {
    if (runOnce(options, first, host, printer)) {
      // Ended from the menu: the screen goes dark, as on returning to DOS, until a new start.
      host.presentNow(ScreenBuffer{}, pc().palette());
      yule_program_ended();
      while (!yule_take_start())
        emscripten_sleep(50);
    }
  }
}
