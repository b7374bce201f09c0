#pragma once
// The window module's table of entry points (see host/desktop/modules.h).
#include <memory>
#include <string>

#include "host/desktop/modules.h"
#include "host/sdl/sdl_host.h"

namespace yule {

struct WindowModule {
  // SdlHost::open.
  Result<std::unique_ptr<Host>> (*open)(const SdlHostOptions& options);
  // The window that open() made as a listener of the run's samples: for its sound device, when
  // it has one, and for a recording made with its key.
  SampleSink* (*soundDevice)(Host& window);
};

// The window module, loaded on first use.
inline Result<const WindowModule*> windowModule() {
  return loadModuleTable<WindowModule>("window", "yule_window_module");
}

}  // namespace yule

extern "C" const yule::WindowModule yule_window_module;
