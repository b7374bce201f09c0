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

namespace yule {

// The table named `entry` in module `name`, loaded once. Returns nullptr with the reason in
// `error` (the places searched, or the loader's own message).
const void* loadModule(const std::string& name, const char* entry, std::string& error);

// A program that links a module's code itself (the tests) hands its table in here; loadModule
// then returns it without looking for the file.
void useLinkedModule(const std::string& name, const void* table);

}  // namespace yule
