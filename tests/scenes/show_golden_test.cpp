// Whole runs of the program on the test pictures, compared with the golden files in
// tests/golden: the screen after each scene (as the --scene-shots PNGs, so a change is reviewed
// as a picture) and the tone entries each scene queued.
//
// To accept a change, regenerate the golden files: scripts/update-golden.sh (or run the tests
// with YULE_UPDATE_GOLDEN=1) and review the new pictures before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_shots.h"
#include "flow/globals.h"
#include "flow/main_loop.h"
#include "host/common/png_file.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "scenes/scene_fixture.h"
#include "scenes/show_observer.h"

namespace yule {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(YULE_SOURCE_DIR) / "tests" / "golden";

bool updatingGolden() {
  const char* v = std::getenv("YULE_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) != "" && std::string(v) != "0";
}

// The scene shots as --scene-shots writes them, and the speaker's entries scene by scene. The
// run has no host, so the speaker keeps every entry it was given.
class ShowRecorder final : public ShowObserver {
 public:
  explicit ShowRecorder(const fs::path& dir) : shots_(dir) {}

  void sceneStarting(const char* name) override {
    takeTones();
    tones_ << "# " << name << "\n";
  }
  void sceneFinished(const char* name) override { shots_.sceneFinished(name); }

  // One line an entry: its frequency in hertz (0 for a silence) and its length in units.
  std::string tones() {
    takeTones();
    return tones_.str();
  }
  const SceneShots& shots() const { return shots_; }

 private:
  void takeTones() {
    const auto& entries = pc().speaker().entries();
    for (; taken_ < entries.size(); ++taken_) {
      tones_ << entries[taken_].hz << " " << entries[taken_].units << "\n";
    }
  }

  SceneShots shots_;
  std::ostringstream tones_;
  std::size_t taken_ = 0;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> pngNames(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the program from its start with `keys` and compares its shots and tones with the golden
// files named `name` (a folder of PNGs and a text file).
void checkRun(const std::string& name, const std::string& keys) {
  const fs::path shotsDir = fs::path(::testing::TempDir()) / ("yulecard-golden-" + name);
  fs::remove_all(shotsDir);
  MachineConfig config;
  config.picturesDir = testing::testPicturesDir();
  resetProgram(config);
  std::vector<Keyboard::Key> script;
  std::string error;
  ASSERT_TRUE(Keyboard::parseScript(keys, script, error)) << error;
  pc().keyboard().setScript(std::move(script), true);

  ShowRecorder recorder(shotsDir);
  setShowObserver(&recorder);
  bool ended = false;
  try {
    runProgram();
  } catch (const ProgramEnd& end) {
    ended = end.exitCode == 0;
  }
  setShowObserver(nullptr);
  ASSERT_TRUE(ended);
  ASSERT_EQ(recorder.shots().error(), "");
  const std::string tones = recorder.tones();

  const fs::path goldenShots = kGoldenDir / name;
  const fs::path goldenTones = kGoldenDir / (name + "-tones.txt");
  if (updatingGolden()) {
    fs::remove_all(goldenShots);
    fs::create_directories(goldenShots);
    for (const std::string& shot : pngNames(shotsDir)) {
      fs::copy_file(shotsDir / shot, goldenShots / shot);
    }
    writeFile(goldenTones, tones);
    std::printf("Golden files of run %s written to %s\n", name.c_str(), kGoldenDir.c_str());
    return;
  }

  const fs::path actual = fs::path(YULE_BINARY_DIR) / "golden-actual" / name;
  fs::remove_all(actual);
  bool differs = false;
  ASSERT_EQ(pngNames(shotsDir), pngNames(goldenShots)) << "the run's scenes differ";
  for (const std::string& shot : pngNames(shotsDir)) {
    IndexedImage got, want;
    ASSERT_TRUE(readIndexedPng(shotsDir / shot, got, error)) << error;
    ASSERT_TRUE(readIndexedPng(goldenShots / shot, want, error)) << error;
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int pixels = 0;
    for (std::size_t i = 0; i < got.pixels.size(); ++i)
      pixels += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(pixels, 0) << shot << ": " << pixels << " pixels differ";
    EXPECT_EQ(got.palette, want.palette) << shot;
    if (pixels != 0) differs = true;
  }
  const std::string wantTones = readFile(goldenTones);
  EXPECT_EQ(tones, wantTones) << "the tone entries differ from " << goldenTones;
  if (tones != wantTones) differs = true;
  if (differs) {
    fs::create_directories(actual);
    for (const std::string& shot : pngNames(shotsDir))
      fs::copy_file(shotsDir / shot, actual / shot);
    writeFile(actual.parent_path() / (name + "-tones.txt"), tones);
    ADD_FAILURE() << "This run's files are in " << actual.parent_path()
                  << "; if the change is meant, run scripts/update-golden.sh";
  }
}

// The opening, the menu's "1" and the whole show, then "E" at the menu.
TEST(ShowGolden, OneShow) {
  checkRun("show", "1E");
}

}  // namespace
}  // namespace yule
