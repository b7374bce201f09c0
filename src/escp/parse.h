// The reader of the printer language: the Epson ESC/P subset that a 9-pin printer needs to print
// a card as bit-image graphics (ESC 3 n, ESC 2, ESC @, ESC K, CR, LF, FF and printable
// characters), and how many bytes every other common code takes, so that skipping a code never
// takes its parameters or its image data for text or for a form feed. It is the one place that
// knows where a page ends: the printer targets, the renderer, escp2pdf and the page all read
// streams with it. It needs nothing but the standard library (the page's build links it too).
//
// Positions are exact integers in the printer's own steps: across in dot columns of 1/60 inch
// (single density; a character at 10 per inch is 6 columns), down in the line-spacing unit of
// 1/216 inch (the pins are 3 units apart). The print head's column 0 at the top of the form is
// (0, 0). There is no right margin: the head goes as far right as the stream moves it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yule::escp {

inline constexpr int kColumnsPerInch = 60;
inline constexpr int kLineUnitsPerInch = 216;
inline constexpr int kPinPitch = 3;         // line units between two pins: 1/72 inch
inline constexpr int kPins = 8;             // pins that a bit-image column byte drives
inline constexpr int kColumnsPerChar = 6;   // 10 characters per inch
inline constexpr int kDefaultSpacing = 36;  // 1/6 inch, after ESC 2 and ESC @
inline constexpr std::int64_t kBandHeight = kPins * kPinPitch;  // 24: ESC 3 24 makes bands touch

// Consecutive bit-image columns printed by one ESC K, the first at column x with its top pin at
// y. Bit 7 of a column drives the top pin, bit 0 the bottom one.
struct Band {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::vector<std::uint8_t> columns;
};

// A rectangle in columns and line units, right and bottom exclusive.
struct Area {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

struct Page {
  std::vector<Band> bands;
  Area area;  // the cells of all bands, blank columns included: what the head printed over
};

// One printed dot: the top-left corner of its cell, one column wide and one pin pitch tall.
struct Dot {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Dot&) const = default;
};

struct SkippedCode {
  std::string code;  // "ESC A", "ESC 0x05" or "0x07"
  long long count = 0;
};

// The most pages a stream is read for: a card is one, and a stream of form feeds must not make
// millions.
inline constexpr std::size_t kMaxPages = 10'000;

struct Result {
  std::vector<Page> pages;           // at least one (none when they went to a page handler)
  std::vector<SkippedCode> skipped;  // in the order of first appearance
  std::string truncated;             // what the end of the stream cut off, empty if nothing
  long long undrawnText = 0;         // printable characters other than space: they only advance
  bool tooManyPages = false;         // the stream went on past kMaxPages pages; the rest is unread
};

// Reads a stream as the printer does, a byte (or a piece) at a time, as it arrives.
class Reader {
 public:
  // What a reader keeps of each page: its dots, or only where it ends (for a target that passes
  // the stream on as it is: it keeps nothing, and reads on past kMaxPages).
  enum class Keep { kDots, kEnds };

  // Each page goes to `onPage` as it ends; without one, pages are kept for finish().
  explicit Reader(Keep keep = Keep::kDots, std::function<void(Page&&)> onPage = nullptr);

  // Reads the next byte. True when it was a form feed that ended a page: one outside every code,
  // its parameters and its image data.
  bool feed(std::uint8_t byte);
  // Reads a piece of the stream; returns how many pages it ended.
  std::size_t feed(std::span<const std::uint8_t> bytes);

  // The end of the stream. The last page is made of what came after the last form feed, if
  // anything did (or if there was no page at all). The reader starts again afresh: a card
  // target takes each card as a stream of its own, from its first byte to its form feed.
  Result finish();

  // Forgets what it has read: what comes next is a stream of its own.
  void restart() { *this = Reader(keep_, std::move(onPage_)); }

  // The pages ended so far.
  std::size_t pages() const { return pagesMade_; }
  // Whether the stream went on past kMaxPages pages: the reader then reads no more.
  bool full() const { return result_.tooManyPages; }

 private:
  enum class State {
    kText,
    kEscape,      // after ESC: the code comes next
    kSpacing,     // ESC 3: its parameter
    kParameters,  // a skipped code's fixed parameters
    kFormLength,  // ESC C: n, or 0 and then n
    kMode,        // ESC *: its density
    kCount,       // a bit image's column count, n1 n2
    kImage,       // a bit image's data
    kTabs,        // ESC B, ESC D: tab stops ended by NUL
  };

  bool text(std::uint8_t b);
  void escape(std::uint8_t code);
  void skip(std::uint8_t code);
  void startImage(std::size_t bytes);
  void endImage();
  bool endPage();
  void note(bool esc, std::uint8_t code);
  std::string cutOff() const;

  Keep keep_;
  std::function<void(Page&&)> onPage_;
  State state_ = State::kText;
  std::uint8_t code_ = 0;  // the ESC code being read
  int left_ = 0;           // parameter bytes still to come, or tab stops still allowed
  int parameters_ = 0;     // of the skipped code, all told
  int countBytes_ = 0;     // of the column count, read so far
  std::size_t count_ = 0;
  std::size_t bytesPerColumn_ = 1;
  std::size_t imageSize_ = 0;  // the image's bytes, all told
  std::size_t imageGot_ = 0;   // its bytes read so far
  Band band_;                  // ESC K's columns so far
  std::size_t pagesMade_ = 0;
  Result result_;
  Page page_;
  bool touched_ = false;  // something since the last form feed fed paper or printed
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  int spacing_ = kDefaultSpacing;
  std::array<std::array<long long, 256>, 2> counts_{};
  std::vector<std::pair<bool, std::uint8_t>> order_;
};

// Where a stream is read from a piece at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `max` bytes into `into`; 0 at the end of the stream.
  virtual std::size_t read(std::uint8_t* into, std::size_t max) = 0;
};

// Interprets a whole stream. Never fails: unknown codes are skipped and counted.
Result parse(std::span<const std::uint8_t> bytes);
// Interprets a stream as it is read and hands each page to `onPage` as it ends, keeping none, so
// that the memory it takes is one page's.
Result parse(ByteSource& source, const std::function<void(Page&&)>& onPage);

// The dots of a page in band order, top pin first within a column.
std::vector<Dot> dots(const Page& page);

// Lines telling what the stream held that was not printed; empty when everything was.
std::vector<std::string> notes(const Result& result);

// --- The sheet the printer prints on ---

// kSystemDefault is the system's paper setting (defaultPaper()), looked up when the sheet is
// needed.
enum class Paper { kSystemDefault, kLetter, kA4 };

struct PaperSize {
  double width_in = 0;
  double height_in = 0;
};

// The papers by name, as every command line, settings file and help spells them (the program's
// through app/option_values.h); kSystemDefault has no name, being what no name gives. The first
// is the one a system that says nothing prints on.
struct PaperName {
  const char* name;
  Paper value;
  const char* what;  // for the help
};
inline constexpr PaperName kPapers[] = {
    {"letter", Paper::kLetter, "8.5 x 11 in"},
    {"a4", Paper::kA4, "210 x 297 mm"},
};

PaperSize paperSize(Paper paper);
const char* paperName(Paper paper);                         // its name in kPapers
std::optional<Paper> paperFromName(std::string_view name);  // a name in kPapers, in any case
// PAPERSIZE, else the file that PAPERCONF names or /etc/papersize (first word), else Letter.
Paper defaultPaper();
// The sheet itself: kLetter or kA4, the system's setting for kSystemDefault.
Paper resolved(Paper paper);

// Where the printer puts column 0 at the top of the form, measured from the sheet's top-left.
inline constexpr double kLeftOffset_in = 0.25;
inline constexpr double kTopOffset_in = 0.25;
// A pin dot is a little wider than the 1/60-inch column step, so neighbours merge like ink.
inline constexpr double kDotDiameter_in = 0.02;

}  // namespace yule::escp
