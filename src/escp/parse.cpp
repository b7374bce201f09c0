/*
 * Turns a printer byte stream into pages of bit-image bands and tells what was not printed. Both
 * parse functions push bytes into a Reader, a state machine whose feed() acts on each byte by the
 * current state: text() moves the head or ends a page, escape() picks how a code's parameters are
 * read, and startImage() and endImage() bracket image data. Bands gather in page_ until endPage()
 * hands it on. finish() has to come last, as it closes an image cut short and makes the final
 * page. dots() and notes() then work on what came out.
 */
#include "escp/parse.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace yule::escp {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kFf = 0x0C;

std::string hexName(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

// A visible code shows as itself, so 0x41 gives "ESC A"; a space, control or high byte would be
// unreadable and is shown in hex, as in "ESC 0x05".
std::string escName(std::uint8_t code) {
  return "ESC " +
         (code > 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : hexName(code));
}

// How the parameters of the common ESC codes that are not printed look, so that skipping a code
// does not take its parameters for text.
enum class Params { kNone, kOne, kTwo, kFormLength, kImage2, kImage3, kUpToNul };

Params paramsOf(std::uint8_t code) {
  // The test for 0 is needed because strchr also finds the string's closing NUL, which would give
  // ESC NUL a parameter.
  if (code != 0 && std::strchr(" !-/AIJNQRSUWaijklpqrstwx", code) != nullptr) return Params::kOne;
  switch (code) {
    case '$':
    case '\\':
    case '?':
    case 'e':
    case 'f':
      return Params::kTwo;
    case 'C':
      return Params::kFormLength;  // ESC C n, or ESC C 0 n for inches
    case 'L':
    case 'Y':
    case 'Z':
      return Params::kImage2;  // n1 n2, then n1 + 256 n2 image bytes
    case '*':
      return Params::kImage3;  // m n1 n2, then the image bytes
    case 'B':
    case 'D':
      return Params::kUpToNul;  // tab stops ended by NUL
    default:
      return Params::kNone;
  }
}

// ESC * m: the 24-pin densities (32 and up) take three bytes a column, the others one.
std::size_t bytesPerColumnOf(std::uint8_t mode) {
  return mode >= 32 ? 3 : 1;
}

constexpr int kMaxTabStops = 32;

}  // namespace

Reader::Reader(Keep keep, std::function<void(Page&&)> onPage)
    : keep_(keep), onPage_(std::move(onPage)) {}

bool Reader::feed(std::uint8_t b) {
  if (result_.tooManyPages) return false;
  switch (state_) {
    case State::kText:
      return text(b);
    case State::kEscape:
      escape(b);
      return false;
    case State::kSpacing:
      spacing_ = b;
      state_ = State::kText;
      return false;
    case State::kParameters:
      // left_ is at least 1 on entry, so the count reaches 0 exactly on the last parameter.
      if (--left_ == 0) state_ = State::kText;
      return false;
    case State::kFormLength:
      if (b == 0) {  // ESC C 0 n: the length in inches follows
        left_ = parameters_ = 1;
        state_ = State::kParameters;
      } else {
        state_ = State::kText;
      }
      return false;
    case State::kMode:
      bytesPerColumn_ = bytesPerColumnOf(b);
      state_ = State::kCount;
      return false;
    case State::kCount:
      // The low byte comes first: 64 then 1 makes 64 + 256 = 320 columns, which is 960 bytes at
      // three bytes a column. Whoever enters kCount must have set countBytes_ to 0, or the first
      // byte would be taken for the second.
      if (countBytes_++ == 0) {
        count_ = b;
        return false;
      }
      count_ += 256u * b;
      startImage(count_ * bytesPerColumn_);
      return false;
    case State::kImage:
      // The data of other image codes is counted but not kept, so that a 0x0C or 0x1B inside it is
      // not acted on.
      if (keep_ == Keep::kDots && code_ == 'K') band_.columns.push_back(b);
      if (++imageGot_ == imageSize_) endImage();
      return false;
    case State::kTabs:
      if (b == 0 || --left_ == 0) state_ = State::kText;
      return false;
  }
  return false;
}

// All progress is held in members, so a piece may end anywhere, even inside a code or an image. In
// kImage at least one byte is still due, hence each pass takes a byte or more and the loop ends.
std::size_t Reader::feed(std::span<const std::uint8_t> bytes) {
  std::size_t ended = 0;
  for (std::size_t i = 0; i < bytes.size() && !result_.tooManyPages;) {
    if (state_ == State::kImage) {
      // Image data in one piece: it holds no codes.
      const std::size_t n = std::min(imageSize_ - imageGot_, bytes.size() - i);
      if (keep_ == Keep::kDots && code_ == 'K') {
        band_.columns.insert(band_.columns.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                             bytes.begin() + static_cast<std::ptrdiff_t>(i + n));
      }
      imageGot_ += n;
      i += n;
      if (imageGot_ == imageSize_) endImage();
      continue;
    }
    if (feed(bytes[i++])) ++ended;
  }
  return ended;
}

bool Reader::text(std::uint8_t b) {
  switch (b) {
    case kEsc:
      state_ = State::kEscape;
      return false;
    case kCr:
      // Only the column goes back. A return neither feeds paper nor prints, so touched_ stays as
      // it is and a lone CR after a form feed makes no extra page.
      x_ = 0;
      return false;
    case kLf:
      y_ += spacing_;
      touched_ = true;
      return false;
    case kFf:
      return endPage();
    default:
      if (b >= 0x20 && b <= 0x7E) {
        x_ += kColumnsPerChar;
        touched_ = true;
        if (b != ' ') ++result_.undrawnText;
      } else {
        note(false, b);
      }
      return false;
  }
}

void Reader::escape(std::uint8_t code) {
  code_ = code;
  // Text is the state to fall back to: a code without parameters needs nothing more, and the
  // others overwrite it below.
  state_ = State::kText;
  switch (code) {
    case '3':
      state_ = State::kSpacing;
      return;
    case '2':
      spacing_ = kDefaultSpacing;
      return;
    case '@':
      // The line position y_ stays, for a reset in mid-page does not move the paper.
      spacing_ = kDefaultSpacing;
      x_ = 0;
      return;
    case 'K':
      bytesPerColumn_ = 1;
      countBytes_ = 0;
      state_ = State::kCount;
      return;
    default:
      note(true, code);
      skip(code);
  }
}

void Reader::skip(std::uint8_t code) {
  switch (paramsOf(code)) {
    case Params::kNone:
      return;
    case Params::kOne:
    case Params::kTwo:
      left_ = parameters_ = paramsOf(code) == Params::kOne ? 1 : 2;
      state_ = State::kParameters;
      return;
    case Params::kFormLength:
      state_ = State::kFormLength;
      return;
    case Params::kImage3:
      countBytes_ = 0;
      state_ = State::kMode;
      return;
    case Params::kImage2:
      bytesPerColumn_ = 1;
      countBytes_ = 0;
      state_ = State::kCount;
      return;
    case Params::kUpToNul:
      // The count includes the NUL, so the 33rd byte ends the list whatever it is, and a missing
      // NUL can't swallow the rest of the stream.
      left_ = kMaxTabStops + 1;  // at most 32 tab stops, then the NUL
      state_ = State::kTabs;
      return;
  }
}

void Reader::startImage(std::size_t bytes) {
  imageSize_ = bytes;
  imageGot_ = 0;
  state_ = State::kText;
  // An empty image must not enter kImage: feed() counts a byte before it compares, so imageGot_
  // would already be 1 and never equal a size of 0.
  if (bytes == 0) return;
  state_ = State::kImage;
  if (code_ == 'K') {
    band_ = Band{x_, y_, {}};
    if (keep_ == Keep::kDots) band_.columns.reserve(bytes);
  }
}

// The image is read (or the stream ended inside it): ESC K's columns are printed.
void Reader::endImage() {
  state_ = State::kText;
  // ESC K has one byte a column, so imageGot_ is also the number of columns printed, even when the
  // stream stopped short of imageSize_.
  if (code_ != 'K' || imageGot_ == 0) return;
  // With the head at (10, 24), 200 columns cover 10 to 210 across and 24 to 48 down, and the head
  // moves on to column 210. An empty page area is replaced, not merged, or its zeros would stretch
  // the area to the origin.
  const Area cells{x_, y_, x_ + static_cast<std::int64_t>(imageGot_), y_ + kBandHeight};
  Area& area = page_.area;
  area = area.empty()
             ? cells
             : Area{std::min(area.left, cells.left), std::min(area.top, cells.top),
                    std::max(area.right, cells.right), std::max(area.bottom, cells.bottom)};
  if (keep_ == Keep::kDots) page_.bands.push_back(std::move(band_));
  band_ = Band{};
  x_ = cells.right;
  touched_ = true;
}

bool Reader::endPage() {
  // Here pagesMade_ does not grow, so the page limit is never met and pages() stays 0.
  if (keep_ == Keep::kEnds) {
    touched_ = false;
    x_ = y_ = 0;
    return true;
  }
  // The limit strikes when a page past kMaxPages ends, not when it begins; that page is dropped,
  // and feed() ignores what follows.
  if (pagesMade_ == kMaxPages) {
    result_.tooManyPages = true;
    return false;
  }
  ++pagesMade_;
  if (onPage_) {
    onPage_(std::move(page_));
  } else {
    result_.pages.push_back(std::move(page_));
  }
  page_ = Page{};
  touched_ = false;
  x_ = 0;
  y_ = 0;
  return true;
}

void Reader::note(bool esc, std::uint8_t code) {
  // The first index keeps a plain byte apart from the same byte after ESC. The first sighting
  // alone enters order_, which gives finish() its order.
  if (counts_[esc][code]++ == 0) order_.emplace_back(esc, code);
}

// What the end of the stream cut off in the state it is in, or "" in the middle of nothing.
std::string Reader::cutOff() const {
  const std::string name = escName(code_);
  switch (state_) {
    case State::kText:
      return {};
    case State::kEscape:
      return "after an ESC";
    case State::kSpacing:
      return "inside ESC 3, before its parameter";
    case State::kParameters:
      return "inside " + name +
             (parameters_ == 1 ? ", before its parameter" : ", before its parameters");
    case State::kFormLength:
      return "inside " + name + ", before its parameter";
    case State::kMode:
      return "inside " + name + ", before its mode";
    case State::kCount:
      return "inside " + name + ", before its column count";
    case State::kImage:
      return "inside " + name + ", after " + std::to_string(imageGot_) + " of its " +
             std::to_string(imageSize_) + " image bytes";
    case State::kTabs:
      return "inside " + name + ", before its closing NUL";
  }
  return {};
}

Result Reader::finish() {
  if (!result_.tooManyPages) {
    // cutOff() has to run first, because endImage() sets the state back to text. endImage() in
    // turn must precede the test of touched_, which it sets when it prints columns.
    if (const std::string what = cutOff(); !what.empty()) {
      result_.truncated = "the stream ends " + what;
      if (state_ == State::kImage) endImage();  // the columns that came are printed
    }
    // A form feed ends the card, so only what came after the last one makes another page.
    if (touched_ || pagesMade_ == 0) endPage();
  }
  for (const auto& [esc, code] : order_)
    result_.skipped.push_back({esc ? escName(code) : hexName(code), counts_[esc][code]});
  // The result is moved out before restart(), which replaces the whole reader but keeps its mode
  // and page handler.
  Result result = std::move(result_);
  restart();
  return result;
}

namespace {

// The whole stream in memory, as a source.
class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t read(std::uint8_t* into, std::size_t max) override {
    const std::size_t n = std::min(max, bytes_.size() - pos_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, into);
    pos_ += n;
    return n;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

Result parse(std::span<const std::uint8_t> bytes) {
  Reader reader;
  reader.feed(bytes);
  return reader.finish();
}

Result parse(ByteSource& source, const std::function<void(Page&&)>& onPage) {
  Reader reader(Reader::Keep::kDots, onPage);
  std::vector<std::uint8_t> buffer(65536);
  // Once the page limit is passed the source is not read further, so an endless stream of form
  // feeds still stops.
  while (!reader.full()) {
    const std::size_t n = source.read(buffer.data(), buffer.size());
    if (n == 0) break;
    reader.feed(std::span<const std::uint8_t>(buffer.data(), n));
  }
  return reader.finish();
}

std::vector<Dot> dots(const Page& page) {
  std::vector<Dot> out;
  for (const Band& band : page.bands) {
    for (std::size_t i = 0; i < band.columns.size(); ++i) {
      const std::uint8_t column = band.columns[i];
      // A blank column skips the pin loop. For 0x81 in a band at y = 0, pins 0 and 7 give dots at
      // y = 0 and y = 21.
      for (int pin = 0; column != 0 && pin < kPins; ++pin) {
        if (column & (0x80 >> pin)) {
          out.push_back({band.x + static_cast<std::int64_t>(i), band.y + pin * kPinPitch});
        }
      }
    }
  }
  return out;
}

std::vector<std::string> notes(const Result& result) {
  std::vector<std::string> lines;
  if (!result.skipped.empty()) {
    std::string line = "skipped codes:";
    for (const SkippedCode& s : result.skipped) {
      // The line ends in a colon only before the first entry; each entry closes with a
      // parenthesis, so later ones get a comma.
      line += (line.back() == ':' ? " " : ", ") + s.code +
              (s.count == 1 ? " (once)" : " (" + std::to_string(s.count) + " times)");
    }
    lines.push_back(line);
  }
  if (!result.truncated.empty()) lines.push_back(result.truncated);
  if (result.tooManyPages) {
    lines.push_back("the stream has more than " + std::to_string(kMaxPages) +
                    " pages: the rest is not read");
  }
  if (result.undrawnText > 0) {
    const bool one = result.undrawnText == 1;
    lines.push_back(std::to_string(result.undrawnText) + (one ? " character" : " characters") +
                    " of text only moved the head: text is not drawn");
  }
  return lines;
}

}  // namespace yule::escp
