/*
 * Appends sprites to a picture in strict number order; cut() crops from a drawing and hands over
 * to add(), which throws before storing anything unsuitable.
 */
#include "picture.h"

#include <stdexcept>

namespace yule::art {

void Picture::cut(int n, const Canvas& from, int col, int row, int bytes, int rows,
                  std::string role) {
  // A byte is four pixels: col 20 and 10 bytes crop 40 pixels from x = 80.
  add(n, from.crop(4 * col, row, 4 * bytes, rows), col, row, std::move(role));
}

void Picture::add(int n, Canvas image, int col, int row, std::string role) {
  if (n != int(sprites.size()) + 1)
    throw std::logic_error(file + ": sprite " + std::to_string(n) + " added out of order");
  if (image.width() % 4 != 0 || image.width() == 0 || image.height() == 0)
    throw std::logic_error(file + ": sprite " + std::to_string(n) +
                           " is not a whole number of bytes wide");
  sprites.push_back(Sprite{std::move(image), std::move(role), col, row});
}

}  // namespace yule::art
