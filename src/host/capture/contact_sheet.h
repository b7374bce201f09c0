#pragma once
// --contact-sheet FILE.png: the run on one sheet. It tiles the screen as it stands at the end of
// every scene and at three moments inside each (a quarter, half and three quarters of the way
// through the scene's drawing), the screen each scripted key was pressed on (but for the
// letters of a name), each other screen that stood still for a moment between scenes, and the
// last screen of the run. It sits between the machine
// and the host, watching what is presented, and is told of the scenes as a show observer.
//
// So that every screen that waits for a key stands long enough to be seen, the sheet hands the
// scripted keys to the keyboard one at a time, each once the screen has stood still for half a
// second after the key before was read.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/show_observer.h"
#include "host/capture/tile_sheet.h"
#include "messages/status.h"
#include "pc/host.h"
#include "pc/pc_keys.h"
#include "pc/vtime.h"

namespace yule {

class ContactSheet final : public HostDecorator, public ShowObserver {
 public:
  // `next` (may be null) is told of the scenes as well, after the sheet.
  ContactSheet(Host& inner, ShowObserver* next) : HostDecorator(inner), next_(next) {}

  void present(const ScreenBuffer& screen, const Palette& palette) override;
  void pumpInput(Keyboard& keyboard) override;

  void sceneStarting(const char* name) override;
  void scriptStep(const ScriptEvent& event) override {
    if (next_) next_->scriptStep(event);
  }
  void scriptDone() override;
  void sceneFinished(const char* name) override;

  // The keys to type. With `endWhenUsedUp`, a read after the last of them ends the run, as a
  // headless run ends when its script is used up.
  void typeKeys(Keyboard& keyboard, std::vector<Key> keys, bool endWhenUsedUp);

  // Adds the run's last screen and writes the sheet to `file`.
  Status write(const std::filesystem::path& file, const ScreenBuffer& last, const Palette& palette);

  const std::vector<SheetTile>& tiles() const { return tiles_; }

 private:
  struct Snapshot {
    VTime at;
    ScreenBuffer screen;
  };
  void addTile(const ScreenBuffer& screen, const std::string& what, VTime at);
  void settleBetweenScenes(VTime now);

  ShowObserver* next_;
  std::vector<SheetTile> tiles_;
  Palette palette_{};

  // During a scene: the screen every quarter second.
  bool inScene_ = false;
  std::string scene_;
  VTime sceneStart_ = 0, drawingEnd_ = -1;
  std::vector<Snapshot> snapshots_;

  // Between scenes: the screen as it stands, and since when it has stood nearly unchanged.
  ScreenBuffer current_{};
  VTime currentSince_ = 0;
  bool currentShown_ = true;
  std::string lastScene_;

  // The keys still to type, and when the screen last changed more than a cursor does.
  std::deque<Key> keys_;
  bool endWhenUsedUp_ = false;
  ScreenBuffer presented_{};
  VTime lastChange_ = 0;
  int stillFrames_ = 0;
  bool offered_ = false;      // the first key is in the keyboard's script for this frame
  ScreenBuffer offeredOn_{};  // the screen then
  VTime offeredAt_ = 0;
};

}  // namespace yule
