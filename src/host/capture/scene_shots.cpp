/*
 * Saves the screen as a numbered PNG whenever a scene finishes.
 */
#include "host/capture/scene_shots.h"

#include <cstdio>
#include <system_error>

#include "host/capture/png_file.h"
#include "pc/machine.h"

namespace yule {

void SceneShots::sceneFinished(const char* name) {
  ++count_;
  // After the first failure nothing more is written, though the count goes on.
  if (!status_) return;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  char file[64];
  std::snprintf(file, sizeof file, "%03d-%s.png", count_, name);
  status_ = writeIndexedPng(dir_ / file, screenImage(pc().screen(), pc().palette()));
}

}  // namespace yule
