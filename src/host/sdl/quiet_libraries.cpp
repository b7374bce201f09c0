#include "host/sdl/quiet_libraries.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace yule {

namespace {

// ALSA's handler type: where the message came from, its error code, and printf's format.
using AlsaHandler = void (*)(const char* file, int line, const char* function, int err,
                             const char* format, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

SetAlsaHandler alsaHandlerSetter() {
  // Loaded for good (SDL loads the same library when it opens its device): the handler must not
  // outlive the code it points into.
  static void* const alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return nullptr;
  return reinterpret_cast<SetAlsaHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
}

using WaylandHandler = void (*)(const char* format, std::va_list args);
using SetWaylandHandler = void (*)(WaylandHandler);

void waylandMessage(const char* format, std::va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  if (std::strstr(text, "XDG_RUNTIME_DIR") != nullptr) return;
  std::fputs(text, stderr);
}

}  // namespace

QuietSoundLibrary::QuietSoundLibrary() {
  if (const SetAlsaHandler set = alsaHandlerSetter()) set(dropAlsaMessage);
}

QuietSoundLibrary::~QuietSoundLibrary() {
  // A null handler is ALSA's own, which prints.
  if (const SetAlsaHandler set = alsaHandlerSetter()) set(nullptr);
}

void quietDisplayLibrary() {
  static void* const wayland = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (wayland == nullptr) return;
  if (const auto set =
          reinterpret_cast<SetWaylandHandler>(::dlsym(wayland, "wl_log_set_handler_client")))
    set(waylandMessage);
}

}  // namespace yule
