#pragma once
// The parts of the program that need large libraries are modules of their own, loaded when a
// run first needs one, so that a run without them starts without those libraries:
//   window  the window, keyboard and sound device (host/sdl: SDL2)
//   print   cards rendered as PDF or PNG, and cards printed through CUPS (host/print_module:
//           cairo, libcups)
// Each module file holds one table of entry points. It is looked for in modules/ beside the
// program (a build folder), then in the installed lib/yulecard/modules/ (moduleDirs() in
// host/desktop/install_paths.h).
#include <filesystem>
#include <string>
#include <vector>

#include "messages/status.h"

namespace yule {

// The table named `entry` in module `name`, loaded once; a failure says why (the places
// searched, or the loader's own message), and says it again at every later try.
Result<const void*> loadModule(const std::string& name, const char* entry);

// The same, as the module's own type of table.
template <typename Table>
Result<const Table*> loadModuleTable(const std::string& name, const char* entry) {
  const Result<const void*> table = loadModule(name, entry);
  if (!table) return table.status();
  return static_cast<const Table*>(*table);
}

// A program that links a module's code itself (the tests) hands its table in here; loadModule
// then returns it without looking for the file.
void useLinkedModule(const std::string& name, const void* table);

}  // namespace yule
