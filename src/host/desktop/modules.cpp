#include "host/desktop/modules.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <system_error>

#include "host/desktop/install_paths.h"

namespace yule {

namespace {

namespace fs = std::filesystem;

struct Loaded {
  const void* table = nullptr;
  std::string error;  // why the module could not be had; told again at every later try
};

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, Loaded>& registry() {
  static std::map<std::string, Loaded> loaded;
  return loaded;
}

Loaded open(const std::string& name, const char* entry) {
  Loaded result;
  const std::string file = name + ".so";
  std::string searched;
  for (const fs::path& dir : moduleDirs()) {
    const fs::path path = dir / file;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      searched += (searched.empty() ? "" : ", ") + dir.string();
      continue;
    }
    // Every symbol resolved now, so that a module that does not fit fails here and not later.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      result.error = "cannot load " + path.string() + ": " + (why ? why : "unknown error");
      return result;
    }
    result.table = ::dlsym(handle, entry);
    if (result.table == nullptr) {
      result.error = path.string() + " is not this program's " + name + " module";
    }
    return result;  // the module stays loaded for the rest of the run
  }
  result.error = "the " + name + " module (" + file + ") is not installed; searched " + searched;
  return result;
}

}  // namespace

const void* loadModule(const std::string& name, const char* entry, std::string& error) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto found = registry().find(name);
  if (found == registry().end()) found = registry().emplace(name, open(name, entry)).first;
  if (found->second.table == nullptr) error = found->second.error;
  return found->second.table;
}

void useLinkedModule(const std::string& name, const void* table) {
  std::lock_guard<std::mutex> lock(registryMutex());
  registry()[name] = Loaded{table, {}};
}

}  // namespace yule
