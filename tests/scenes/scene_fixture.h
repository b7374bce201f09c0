#pragma once
// Runs scenes on the test pictures from a fresh program, watching their script steps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/snow.h"
#include "pc/machine.h"
#include "pictures/test_pictures.h"
#include "program/globals.h"
#include "program/screen_setup.h"
#include "scenes/script.h"

namespace yule::testing {

// A folder of this test process's own under the temporary folder, removed when it ends (the
// tests run in several processes at once).
class ProcessTempDir {
 public:
  explicit ProcessTempDir(const std::string& name)
      : path_(std::filesystem::path(::testing::TempDir()) /
              (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ProcessTempDir(const ProcessTempDir&) = delete;
  ProcessTempDir& operator=(const ProcessTempDir&) = delete;
  ~ProcessTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The test pictures, written once per test process.
inline const std::filesystem::path& testPicturesDir() {
  static const ProcessTempDir dir("yulecard-test-pictures");
  static const bool written = [] {
    std::string error;
    const bool ok = testpics::writePictures(dir.path(), error);
    if (!ok) ADD_FAILURE() << error;
    return ok;
  }();
  (void)written;
  return dir.path();
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MachineConfig config;
    config.picturesDir = testPicturesDir();
    resetProgram(config);
    setUpScreen();
    startSnowfall();
    setShowObserver(&log_);
  }
  void TearDown() override { setShowObserver(nullptr); }

  // The sprites placed from event `from` on, up to event `to`.
  std::vector<int> placed(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
    std::vector<int> out;
    for (std::size_t i = from; i < events.size() && i < to; ++i) {
      if (events[i].call == ScriptCall::place) out.push_back(events[i].args[0]);
    }
    return out;
  }
  std::vector<int> pauses(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
    std::vector<int> out;
    for (std::size_t i = from; i < events.size() && i < to; ++i) {
      if (events[i].call == ScriptCall::pause) out.push_back(events[i].args[0]);
    }
    return out;
  }
  int count(ScriptCall call, std::size_t from = 0, std::size_t to = SIZE_MAX) const {
    int n = 0;
    for (std::size_t i = from; i < events.size() && i < to; ++i)
      n += events[i].call == call;
    return n;
  }
  // Index of the first event of kind `call` from `from` on (events.size() when none).
  std::size_t find(ScriptCall call, std::size_t from = 0) const {
    while (from < events.size() && events[from].call != call)
      ++from;
    return from;
  }
  // Index of the play event of `text` (events.size() when none).
  std::size_t findPlay(const std::string& text, std::size_t from = 0) const {
    for (; from < events.size(); ++from) {
      if (events[from].call == ScriptCall::play && events[from].text == text) break;
    }
    return from;
  }

  std::vector<ScriptEvent> events;

 private:
  struct Log final : ShowObserver {
    explicit Log(std::vector<ScriptEvent>& to) : events(to) {}
    void scriptStep(const ScriptEvent& e) override { events.push_back(e); }
    std::vector<ScriptEvent>& events;
  };
  Log log_{events};
};

// Repeats `pattern` until `n` items.
inline std::vector<int> cycle(const std::vector<int>& pattern, int n, int start = 0) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i)
    out.push_back(pattern[(start + i) % pattern.size()]);
  return out;
}

}  // namespace yule::testing
