// The program in the page. The page calls main() at the first click or key press (browsers
// start sound only then), with the URL's parameters as options: --speed X, --keys SCRIPT. The
// program runs as it does in a window; when it ends, the page asks for a gesture again and the
// program starts afresh, and the page's restart button starts it afresh at any time.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/globals.h"
#include "host/web/web_host.h"
#include "host/web/web_printer.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "program/main_loop.h"
#include "scenes/show_observer.h"

namespace yule {
namespace {

EM_JS(void, yule_scene_finished, (const char* name), { yule.sceneFinished(UTF8ToString(name)); });
EM_JS(void, yule_program_ended, (), { yule.programEnded(); });
EM_JS(int, yule_take_start, (), { return yule.takeStart() ? 1 : 0; });

// Where the pictures are embedded in the page's file system.
constexpr const char* kPicturesDir = "/pictures";

struct WebOptions {
  double speed = 1.0;
  std::string keys;
};

bool parseArgs(int argc, char** argv, WebOptions& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--speed") {
      char* end = nullptr;
      const double speed = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(speed >= 0.05 && speed <= 100.0)) {
        std::fprintf(stderr, "yulecard: speed must be a number from 0.05 to 100\n");
        return false;
      }
      options.speed = speed;
    } else if (name == "--keys") {
      options.keys = value;
    }
  }
  return true;
}

// Each scene's last screen is drawn at once and shown to the page (for its tests and figures).
class SceneReporter final : public ShowObserver {
 public:
  explicit SceneReporter(WebHost& host) : host_(host) {}
  void sceneFinished(const char* name) override {
    host_.presentNow(pc().screen(), pc().palette());
    yule_scene_finished(name);
  }

 private:
  WebHost& host_;
};

// One run of the program, from switching on to its end. False when the restart button ended it.
bool runOnce(const WebOptions& options, WebHost& host, WebPrinterTarget& printer) {
  MachineConfig config;
  config.speed = options.speed;
  config.picturesDir = kPicturesDir;
  resetProgram(config);
  Machine& m = pc();
  host.restart();
  printer.reset();
  if (!options.keys.empty()) {
    std::vector<Keyboard::Key> keys;
    std::string error;
    if (!Keyboard::parseScript(options.keys, keys, error))
      std::fprintf(stderr, "yulecard: keys: %s\n", error.c_str());
    m.keyboard().setScript(std::move(keys), false);  // then the real keyboard takes over
  }
  m.speaker().setListener(&host);
  m.printer().attach(&printer);
  m.attach(&host);
  // The same run as the native program's; the restart button ends it from outside.
  bool restart = false;
  try {
    runToEnd();
  } catch (const RestartRequested&) {
    restart = true;
  }
  m.attach(nullptr);
  m.printer().attach(nullptr);
  m.speaker().setListener(nullptr);
  return !restart;
}

}  // namespace
}  // namespace yule

int main(int argc, char** argv) {
  using namespace yule;
  WebOptions options;
  if (!parseArgs(argc, argv, options)) options = WebOptions{};
  WebHost host;
  WebPrinterTarget printer;
  SceneReporter reporter(host);
  setShowObserver(&reporter);
  for (;;) {
    if (runOnce(options, host, printer)) {
      // Ended from the menu: the screen goes dark, as on returning to DOS, until a new start.
      host.presentNow(ScreenBuffer{}, pc().palette());
      yule_program_ended();
      while (!yule_take_start())
        emscripten_sleep(50);
    }
  }
}
