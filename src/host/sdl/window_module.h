#pragma once
// The window module's table of entry points (see host/desktop/modules.h).
#include <memory>
#include <string>

#include "host/desktop/modules.h"
#include "host/sdl/sdl_host.h"

namespace yule {

struct WindowModule {
  // SdlHost::open.
  std::unique_ptr<Host> (*open)(const SdlHostOptions& options, std::string& error);
  // The sound device of a window that open() made, to hear the run's samples; nullptr when it
  // has none (muted, or none could be had).
  SampleSink* (*soundDevice)(Host& window);
};

// The window module, loaded on first use; nullptr with the reason in `error`.
inline const WindowModule* windowModule(std::string& error) {
  return static_cast<const WindowModule*>(loadModule("window", "yule_window_module", error));
}

}  // namespace yule

extern "C" const yule::WindowModule yule_window_module;
