// The test binary links the modules' code itself, and uses it in place of the module files.
#include "host/print_module/print_module.h"
#include "host/sdl/window_module.h"

namespace {

[[maybe_unused]] const bool linked = [] {
  yule::useLinkedModule("window", &yule_window_module);
  yule::useLinkedModule("print", &yule_print_module);
  return true;
}();

}  // namespace
