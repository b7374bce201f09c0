// Interpreter and renderer for the Epson ESC/P subset that a 9-pin printer needs to print a card
// as bit-image graphics: ESC 3 n, ESC 2, ESC @, ESC K, CR, LF, FF and printable characters.
//
// Positions are exact integers in the printer's own steps: across in dot columns of 1/60 inch
// (single density; a character at 10 per inch is 6 columns), down in the line-spacing unit of
// 1/216 inch (the pins are 3 units apart). The print head's column 0 at the top of the form is
// (0, 0). There is no right margin: the head goes as far right as the stream moves it.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yule::escp {

inline constexpr int kColumnsPerInch = 60;
inline constexpr int kLineUnitsPerInch = 216;
inline constexpr int kPinPitch = 3;         // line units between two pins: 1/72 inch
inline constexpr int kPins = 8;             // pins that a bit-image column byte drives
inline constexpr int kColumnsPerChar = 6;   // 10 characters per inch
inline constexpr int kDefaultSpacing = 36;  // 1/6 inch, after ESC 2 and ESC @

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

enum class Paper { kLetter, kA4 };

struct PaperSize {
  double width_in = 0;
  double height_in = 0;
};

PaperSize paperSize(Paper paper);
const char* paperName(Paper paper);                         // "letter" or "a4"
std::optional<Paper> paperFromName(std::string_view name);  // any case
// PAPERSIZE, else the file that PAPERCONF names or /etc/papersize (first word), else Letter.
Paper defaultPaper();

// Where the printer puts column 0 at the top of the form, measured from the sheet's top-left.
inline constexpr double kLeftOffset_in = 0.25;
inline constexpr double kTopOffset_in = 0.25;
// A pin dot is a little wider than the 1/60-inch column step, so neighbours merge like ink.
inline constexpr double kDotDiameter_in = 0.02;
inline constexpr int kDefaultDpi = 150;
inline constexpr int kMaxDpi = 2400;
// White border of a PNG around the printed area of its page.
inline constexpr double kPngBorder_in = 0.125;

// Draws the page's dots in black with cr's user unit taken as one inch and the head's column 0 at
// the top of the form at (left_in, top_in). Dots outside the clip are not drawn.
void drawPage(cairo_t* cr, const Page& page, double left_in, double top_in);

// Each function returns an error message naming the file, or an empty string on success. A file
// is written in full under a temporary name next to it and then renamed, so a failure leaves
// nothing behind.
//
// One PDF page per printed page, on sheets of the given paper, at their true size and place.
// `created` is the creation date the file records, in seconds since 1970; below 0, the time of
// rendering.
std::string renderPdf(const Result& result, const std::string& path, Paper paper,
                      long long created = -1);
// The same, a page at a time: each page goes into the file as it is added, so that the memory
// it takes is one page's. Nothing is left behind without finish().
class PdfFile {
 public:
  PdfFile(const std::string& path, Paper paper, long long created = -1);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;
  void addPage(const Page& page);
  // Returns an error message naming the file, or an empty string once it is in place.
  std::string finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
// One page cropped to its printed area with a white border of kPngBorder_in, black dots on
// white; the file records the resolution, so it prints at its true size.
std::string renderPng(const Result& result, const std::string& path, int dpi = kDefaultDpi,
                      std::size_t page = 0);
// The bytes that renderPng writes; the error is returned as there.
std::string pngData(const Result& result, int dpi, std::size_t page, std::string& png);

}  // namespace yule::escp
