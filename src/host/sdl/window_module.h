#pragma once
// The window module's table of entry points (see host/common/modules.h).
#include <memory>
#include <string>

#include "host/common/modules.h"
#include "host/sdl/sdl_host.h"

namespace yule {

struct WindowModule {
  // SdlHost::open.
  std::unique_ptr<Host> (*open)(const SdlHostOptions& options, std::string& error);
};

// The window module, loaded on first use; nullptr with the reason in `error`.
inline const WindowModule* windowModule(std::string& error) {
  return static_cast<const WindowModule*>(loadModule("window", "yule_window_module", error));
}

}  // namespace yule

extern "C" const yule::WindowModule yule_window_module;
