#pragma once
// Hand-drawn pieces kept as text in assets/art/*.txt, so that a person can edit them in any
// editor. A file holds one or more stamps, each introduced by a line "= name"; then one line a
// row, one character a pixel:
//   .  clear (the picture below shows through)   k  black   c  cyan   r  red   w  white
// Lines starting with ';' are comments.
#include <filesystem>
#include <map>
#include <string>

#include "canvas.h"

namespace yule::art {

class Stamps {
 public:
  // Reads every *.txt file of `dir`. Throws std::runtime_error naming the file and line on a
  // malformed stamp.
  void load(const std::filesystem::path& dir);
  // The stamp called `name`; throws std::runtime_error if there is none.
  const Canvas& operator[](const std::string& name) const;

 private:
  std::map<std::string, Canvas> stamps_;
};

}  // namespace yule::art
