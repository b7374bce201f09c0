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

#include "anim/show_observer.h"
#include "host/capture/png_file.h"
#include "host/capture/scene_shots.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "program/main_loop.h"
#include "scenes/scene_fixture.h"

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

// One run of the program from its start with a key script: its scene shots (in a folder of
// its own) and its tone entries.
struct ShowRun {
  explicit ShowRun(const std::string& name) : temp("yulecard-run-" + name) {}
  testing::ProcessTempDir temp;
  fs::path shots() const { return temp.path() / "shots"; }
  std::string tones;
  bool ended = false;  // ended as the menu's "E" ends it
  std::string shotError;
};

void runWithKeys(const std::string& keys, ShowRun& run) {
  MachineConfig config;
  config.picturesDir = testing::testPicturesDir();
  resetProgram(config);
  std::vector<Keyboard::Key> script;
  std::string error;
  ASSERT_TRUE(Keyboard::parseScript(keys, script, error)) << error;
  pc().keyboard().setScript(std::move(script), true);

  ShowRecorder recorder(run.shots());
  setShowObserver(&recorder);
  try {
    runProgram();
  } catch (const ProgramEnd& end) {
    run.ended = end.exitCode == 0;
  }
  setShowObserver(nullptr);
  run.shotError = recorder.shots().status().reason();
  run.tones = recorder.tones();
}

// The number of pixels of the two PNGs that differ inside the rectangle (all when none).
int pixelsDiffering(const fs::path& a, const fs::path& b, int x1 = 0, int y1 = 0, int x2 = 319,
                    int y2 = 199) {
  const Result<IndexedImage> readA = readIndexedPng(a), readB = readIndexedPng(b);
  EXPECT_TRUE(readA) << readA.reason();
  EXPECT_TRUE(readB) << readB.reason();
  const IndexedImage got = readA ? *readA : IndexedImage{};
  const IndexedImage want = readB ? *readB : IndexedImage{};
  if (got.width != want.width || got.height != want.height) return got.width * got.height;
  EXPECT_EQ(got.palette, want.palette) << a;
  int n = 0;
  for (int y = y1; y <= y2 && y < got.height; ++y) {
    for (int x = x1; x <= x2 && x < got.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * got.width + x;
      n += got.pixels[i] != want.pixels[i];
    }
  }
  return n;
}

// Runs the program with `keys` and compares its shots and tones with the golden files named
// `name`: the folder tests/golden/NAME of PNGs and tests/golden/NAME-tones.txt.
void checkRun(const std::string& name, const std::string& keys) {
  ShowRun run(name);
  runWithKeys(keys, run);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.shotError, "");

  const fs::path goldenShots = kGoldenDir / name;
  const fs::path goldenTones = kGoldenDir / (name + "-tones.txt");
  if (updatingGolden()) {
    fs::remove_all(goldenShots);
    fs::create_directories(goldenShots);
    for (const std::string& shot : pngNames(run.shots())) {
      fs::copy_file(run.shots() / shot, goldenShots / shot);
    }
    writeFile(goldenTones, run.tones);
    std::printf("Golden files of run %s written to %s\n", name.c_str(), kGoldenDir.c_str());
    return;
  }

  bool differs = false;
  ASSERT_EQ(pngNames(run.shots()), pngNames(goldenShots)) << "the run's scenes differ";
  for (const std::string& shot : pngNames(run.shots())) {
    const int pixels = pixelsDiffering(run.shots() / shot, goldenShots / shot);
    EXPECT_EQ(pixels, 0) << shot << ": " << pixels << " pixels differ";
    differs = differs || pixels != 0;
  }
  const std::string wantTones = readFile(goldenTones);
  EXPECT_EQ(run.tones, wantTones) << "the tone entries differ from " << goldenTones;
  differs = differs || run.tones != wantTones;
  if (differs) {
    const fs::path actual = fs::path(YULE_BINARY_DIR) / "golden-actual";
    fs::remove_all(actual / name);
    fs::create_directories(actual / name);
    for (const std::string& shot : pngNames(run.shots())) {
      fs::copy_file(run.shots() / shot, actual / name / shot);
    }
    writeFile(actual / (name + "-tones.txt"), run.tones);
    ADD_FAILURE() << "This run's files are in " << actual
                  << "; if the change is meant, run scripts/update-golden.sh";
  }
}

// The opening, the menu's "1" and the whole show, then "E" at the menu.
TEST(ShowGolden, OneShow) {
  checkRun("show", "1E");
}

// Choosing the card first and leaving it runs the same show: the same tones, and the same
// pictures inside the picture area (the card maker's exit redraws the screen's edges with the
// menu picture's border pieces, which no scene of the show draws over).
TEST(ShowGolden, CardFirstThenTheSameShow) {
  if (updatingGolden()) GTEST_SKIP() << "compares with the golden files of ShowGolden.OneShow";
  ShowRun run("card-first");
  runWithKeys("2{Esc}1E", run);
  ASSERT_TRUE(run.ended);
  const fs::path golden = kGoldenDir / "show";
  ASSERT_EQ(pngNames(run.shots()), pngNames(golden));
  for (const std::string& shot : pngNames(run.shots())) {
    EXPECT_EQ(pixelsDiffering(run.shots() / shot, golden / shot, 12, 11, 307, 188), 0) << shot;
  }
  EXPECT_EQ(run.tones, readFile(kGoldenDir / "show-tones.txt"));
}

}  // namespace
}  // namespace yule
