#include "picture.h"

namespace yule::art {

Picture drawPicture6(const Stamps&) {
  Picture pic{"ZEVA6.QPC", {}};
  for (int i = 1; i <= 25; ++i) pic.add(i, Canvas(8, 8, std::uint8_t(i % 4)), 0, 0, "placeholder");
  return pic;
}

}  // namespace yule::art
