/*
 * Exports SdlHost as a table of two plain functions, so callers can handle the window as a Host.
 */
#include "host/sdl/window_module.h"

namespace {

yule::Result<std::unique_ptr<yule::Host>> openWindow(const yule::SdlHostOptions& options) {
  yule::Result<std::unique_ptr<yule::SdlHost>> window = yule::SdlHost::open(options);
  if (!window) return window.status();
  return std::move(*window);
}

yule::SampleSink* soundDevice(yule::Host& window) {
  // The cast is not checked at run time: window must come from openWindow.
  return &static_cast<yule::SdlHost&>(window);
}

}  // namespace

extern "C" const yule::WindowModule yule_window_module = {openWindow, soundDevice};
