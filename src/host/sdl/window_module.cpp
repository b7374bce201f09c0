/*
 * Exports, under the name that windowModule() looks up, a table leading to SdlHost::open.
 */
#include "host/sdl/window_module.h"

namespace {

std::unique_ptr<yule::Host> openWindow(const yule::SdlHostOptions& options, std::string& error) {
  return yule::SdlHost::open(options, error);
}

}  // namespace

extern "C" const yule::WindowModule yule_window_module = {openWindow};
