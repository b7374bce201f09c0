// Test helper for the window tests under X.
//   window_probe keys        a window of the program's own host that prints, one a line in
//                            hex, each key the emulated PC receives, until the window is closed
//                            (or Ctrl+F9) or 60 s have passed
//   window_probe presenters  whether the window's own pixels and a texture show the same
//                            frames; exit 1 when they differ
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/sdl/sdl_host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "pc/vtime.h"
#include "support/presenter_compare.h"

namespace {

int printKeys() {
  yule::Result<std::unique_ptr<yule::SdlHost>> opened = yule::SdlHost::open(yule::SdlHostOptions{});
  if (!opened) {
    std::fprintf(stderr, "window_probe: %s\n", opened.reason().c_str());
    return 1;
  }
  const std::unique_ptr<yule::SdlHost> host = std::move(*opened);
  yule::Keyboard keyboard;
  const yule::ScreenBuffer screen{};
  host->present(screen, yule::Palette{0, 0x55FFFF, 0xFF5555, 0xFFFFFF});
  try {
    for (std::int64_t frame = 0; frame < 60 * yule::kDisplayHz; ++frame) {
      // The keys that came before the quit key are printed even when it came in the same pump.
      host->pumpInput(keyboard);
      for (std::string key = keyboard.read(); !key.empty(); key = keyboard.read()) {
        for (char c : key)
          std::printf("%02x", static_cast<unsigned char>(c));
        std::printf("\n");
        std::fflush(stdout);
      }
      yule::pc().endIfRequested();
      host->pace(yule::frameStart(frame));
    }
  } catch (const yule::ProgramEnd& end) {
    return end.exitCode;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "keys") == 0) return printKeys();
  if (argc == 2 && std::strcmp(argv[1], "presenters") == 0) {
    int failed = 0;
    for (yule::ScalingMode mode :
         {yule::ScalingMode::kSharp, yule::ScalingMode::kInteger, yule::ScalingMode::kSmooth}) {
      const std::string diff = yule::testing::comparePresenters(mode, 3);
      std::printf("%s: %s\n", yule::scalingModeName(mode), diff.empty() ? "same" : diff.c_str());
      if (!diff.empty()) failed = 1;
    }
    return failed;
  }
  std::fprintf(stderr, "usage: window_probe keys|presenters\n");
  return 2;
}
