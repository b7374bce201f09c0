#include "program/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/show_observer.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "scenes/scene_fixture.h"

namespace yule {
namespace {

class SceneLog final : public ShowObserver {
 public:
  void sceneStarting(const char* name) override { log.push_back(std::string("+") + name); }
  void scriptDone() override { log.push_back("done"); }
  void sceneFinished(const char* name) override { log.push_back(std::string("-") + name); }
  std::vector<std::string> log;
};

// The opening once, then for each "1" at the menu the show from picture 2 to picture 7; "E"
// at the menu ends the program.
TEST(MainLoop, OpeningOnceThenAShowForEachChoice) {
  MachineConfig config;
  config.picturesDir = testing::testPicturesDir();
  resetProgram(config);
  std::vector<Keyboard::Key> keys;
  std::string error;
  ASSERT_TRUE(Keyboard::parseScript("11E", keys, error));
  pc().keyboard().setScript(std::move(keys), true);
  SceneLog log;
  setShowObserver(&log);
  int exitCode = -1;
  try {
    runProgram();
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  setShowObserver(nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(pc().keyboard().scriptUsedUp());

  std::vector<std::string> want = {"+opening", "done", "-opening"};
  for (int show = 0; show < 2; ++show) {
    for (const char* scene : {"scene2", "scene3", "scene4", "scene5", "scene6", "finale"}) {
      want.push_back(std::string("+") + scene);
      want.push_back("done");
      // The scene of picture 5 plays two carols, each to its waitTune.
      if (std::string(scene) == "scene5") want.push_back("done");
      want.push_back(std::string("-") + scene);
    }
    want.insert(want.end(), {"+scene7", "done", "-scene7"});
  }
  EXPECT_EQ(log.log, want);
}

}  // namespace
}  // namespace yule
