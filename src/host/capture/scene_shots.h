#pragma once
// --scene-shots DIR: the screen each time a scene's performance returns, as DIR/NNN-NAME.png,
// NNN counting from 001 over the run.
#include <filesystem>
#include <string>

#include "anim/show_observer.h"
#include "messages/status.h"

namespace yule {

class SceneShots final : public ShowObserver {
 public:
  explicit SceneShots(std::filesystem::path dir) : dir_(std::move(dir)) {}

  void sceneFinished(const char* name) override;

  // The first shot that could not be written, or a success.
  const Status& status() const { return status_; }
  int written() const { return count_; }

 private:
  std::filesystem::path dir_;
  int count_ = 0;
  Status status_;
};

}  // namespace yule
