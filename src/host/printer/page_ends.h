#pragma once
// Finds the ends of pages in a printer stream: a form feed ends a page, except inside the data
// of a bit-image code, where 12 is just a column of dots.
#include <cstdint>

namespace yule {

class PageEnds {
 public:
  // Takes the next byte of the stream; true when it is a form feed that ends a page.
  bool feed(std::uint8_t byte);
  void reset() { *this = PageEnds{}; }

 private:
  enum class State { kText, kEscape, kParameters, kImageCount, kImageData };
  State state_ = State::kText;
  std::uint8_t command_ = 0;
  int parametersLeft_ = 0;  // parameter bytes still to come
  int countBytes_ = 0;      // bytes of the image code's column count read so far
  std::uint8_t mode_ = 0;   // ESC *: the density, which sets the bytes per column
  long count_ = 0;
  long dataLeft_ = 0;
};

}  // namespace yule
