#include "host/printer/page_ends.h"

namespace yule {

namespace {

constexpr std::uint8_t kEsc = 27, kFormFeed = 12;

// Parameter bytes of the codes ESC x that take a fixed number of them.
int fixedParameters(std::uint8_t command) {
  switch (command) {
    case '3':  // line spacing n/216 inch
    case 'A':  // line spacing n/72 inch
    case 'J':  // feed n/216 inch
    case 'C':  // page length (a 0 first takes one more, which is harmless to miss here)
    case 'N':
    case 'Q':
    case 'l':
    case '!':
    case '-':
    case 'W':
    case 'S':
    case 'U':
    case 'x':
    case 'k':
    case 'R':
    case 't':
    case 'p':
    case 'r':
      return 1;
    case '$':
    case '\\':
      return 2;
    default:
      return 0;
  }
}

}  // namespace

bool PageEnds::feed(std::uint8_t byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEsc) state_ = State::kEscape;
      return byte == kFormFeed;
    case State::kEscape:
      command_ = byte;
      if (byte == 'K' || byte == 'L' || byte == 'Y' || byte == 'Z' || byte == '*') {
        state_ = State::kImageCount;
        countBytes_ = 0;
        count_ = 0;
        mode_ = 0;
      } else if ((parametersLeft_ = fixedParameters(byte)) > 0) {
        state_ = State::kParameters;
      } else {
        state_ = State::kText;
      }
      return false;
    case State::kParameters:
      if (--parametersLeft_ == 0) state_ = State::kText;
      return false;
    case State::kImageCount: {
      // ESC * has its density first, then the count like the others.
      const int first = command_ == '*' ? 1 : 0;
      if (countBytes_ < first) {
        mode_ = byte;
      } else if (countBytes_ == first) {
        count_ = byte;
      } else {
        count_ += 256L * byte;
      }
      if (++countBytes_ == first + 2) {
        const int perColumn = command_ == '*' && mode_ >= 32 ? 3 : 1;
        dataLeft_ = count_ * perColumn;
        state_ = dataLeft_ > 0 ? State::kImageData : State::kText;
      }
      return false;
    }
    case State::kImageData:
      if (--dataLeft_ == 0) state_ = State::kText;
      return false;
  }
  return false;
}

}  // namespace yule
