#include "host/desktop/modules.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <system_error>

#include "host/desktop/install_paths.h"

namespace yule {

namespace {

namespace fs = std::filesystem;

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

// Each module asked for, as it was had or why it could not be.
std::map<std::string, Result<const void*>>& registry() {
  static std::map<std::string, Result<const void*>> loaded;
  return loaded;
}

Result<const void*> open(const std::string& name, const char* entry) {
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
      return Status::failure("cannot load " + path.string() + ": " + (why ? why : "unknown error"));
    }
    // The module stays loaded for the rest of the run.
    const void* table = ::dlsym(handle, entry);
    if (table == nullptr)
      return Status::failure(path.string() + " is not this program's " + name + " module");
    return table;
  }
  return Status::failure("the " + name + " module (" + file + ") is not installed; searched " +
                         searched);
}

}  // namespace

Result<const void*> loadModule(const std::string& name, const char* entry) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto found = registry().find(name);
  if (found == registry().end()) found = registry().emplace(name, open(name, entry)).first;
  return found->second;
}

void useLinkedModule(const std::string& name, const void* table) {
  std::lock_guard<std::mutex> lock(registryMutex());
  registry().insert_or_assign(name, Result<const void*>(table));
}

}  // namespace yule
