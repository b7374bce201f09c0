#include "host/sdl/window_module.h"

namespace {

std::unique_ptr<yule::Host> openWindow(const yule::SdlHostOptions& options, std::string& error) {
  return yule::SdlHost::open(options, error);
}

yule::SampleSink* soundDevice(yule::Host& window) {
  return &static_cast<yule::SdlHost&>(window);
}

}  // namespace

extern "C" const yule::WindowModule yule_window_module = {openWindow, soundDevice};
