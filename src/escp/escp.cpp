/*
 * Reads an ESC/P printer stream into pages of dot columns and draws them with cairo as PDF or PNG.
 * The interpreter pulls bytes through one buffer, moves a print head and gathers bit-image bands
 * into the current page, which goes to a callback or into the result. Both outputs share drawPage;
 * PDF pages stream to disk as they are added, while a PNG is built in memory first. A PDF replaces
 * a regular target only when finish succeeds. The rendering functions report errors as text, with
 * an empty string for success.
 */
#include "escp/escp.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <new>
#include <utility>

namespace yule::escp {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kFf = 0x0C;
constexpr std::int64_t kBandHeight = kPins * kPinPitch;  // 24: ESC 3 24 makes bands touch

std::string hexName(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

std::string escName(std::uint8_t code) {
  // A printable code is shown as itself, "ESC M"; a space or a control code appears in hex, as in
  // "ESC 0x0F".
  return "ESC " +
         (code > 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : hexName(code));
}

// How the parameters of the common ESC codes that are not printed look, so that skipping a code
// does not take its parameters for text.
enum class Params { kNone, kOne, kTwo, kFormLength, kImage2, kImage3, kUpToNul };

Params paramsOf(std::uint8_t code) {
  // strchr also matches the string's closing NUL, so without the first test code 0 would count as
  // having one parameter.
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

// The whole stream in memory, as a source.
class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Returns 0 once everything is read, which fill() takes as the end of the stream.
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

// The head position is x_ in columns and y_ in line units, both from the page's top left corner. A
// new page resets the position but keeps the line spacing. An interpreter serves one stream, since
// run() moves its result out.
class Interpreter {
 public:
  // Each page goes to `onPage` as it ends, or into the result's pages without one.
  Interpreter(ByteSource& source, std::function<void(Page&&)> onPage)
      : source_(source), onPage_(std::move(onPage)) {}

  Result run() {
    std::uint8_t b;
    while (!result_.tooManyPages && next(b)) {
      switch (b) {
        case kEsc:
          escape();
          break;
        case kCr:
          // Does not set touched_, so a lone carriage return after the last form feed makes no
          // extra page.
          x_ = 0;
          break;
        case kLf:
          // Moves the paper only; the column stays until a carriage return.
          y_ += spacing_;
          touched_ = true;
          break;
        case kFf:
          endPage();
          break;
        default:
          if (b >= 0x20 && b <= 0x7E) {
            // Text is not drawn, but it must still move the head: six spaces used as a margin
            // shift the following band by 6 x kColumnsPerChar columns.
            x_ += kColumnsPerChar;
            touched_ = true;
            if (b != ' ') ++result_.undrawnText;
          } else {
            count(false, b);
          }
      }
    }
    // A form feed ends the card, so only what came after the last one makes another page.
    if (!result_.tooManyPages && (touched_ || pagesMade_ == 0)) endPage();
    // order_ lists each skipped code once, in the order of first appearance; the totals come from
    // counts_.
    for (const auto& [esc, code] : order_) {
      result_.skipped.push_back({esc ? escName(code) : hexName(code), counts_[esc][code]});
    }
    return std::move(result_);
  }

 private:
  // True means that at least one byte waits at pos_. A read of 0 bytes is final: ended_ stays set
  // and the source is not asked again.
  bool fill() {
    if (pos_ < buffered_) return true;
    if (ended_) return false;
    buffered_ = source_.read(buffer_.data(), buffer_.size());
    pos_ = 0;
    ended_ = buffered_ == 0;
    return !ended_;
  }

  bool next(std::uint8_t& b) {
    if (!fill()) return false;
    b = buffer_[pos_++];
    return true;
  }

  // Takes up to n bytes, adding them to `into` unless it is null; returns how many there were.
  std::size_t take(std::size_t n, std::vector<std::uint8_t>* into) {
    std::size_t got = 0;
    while (got < n && fill()) {
      // Copies what the buffer still holds, then lets fill() get more, so an image may straddle
      // two or more reads.
      const std::size_t k = std::min(n - got, buffered_ - pos_);
      if (into) into->insert(into->end(), buffer_.begin() + pos_, buffer_.begin() + pos_ + k);
      pos_ += k;
      got += k;
    }
    return got;
  }

  void cutOff(const std::string& what) { result_.truncated = "the stream ends " + what; }

  void count(bool esc, std::uint8_t code) {
    if (counts_[esc][code]++ == 0) order_.emplace_back(esc, code);
  }

  void endPage() {
    // The limit is tested when a page ends, so exactly kMaxPages pages are accepted. The next one
    // is dropped and the flag stops run().
    if (pagesMade_ == kMaxPages) {
      result_.tooManyPages = true;
      return;
    }
    ++pagesMade_;
    if (onPage_) {
      onPage_(std::move(page_));
    } else {
      result_.pages.push_back(std::move(page_));
    }
    // A moved-from page has no dependable contents, so the next one starts from a fresh object.
    page_ = Page{};
    touched_ = false;
    x_ = 0;
    y_ = 0;
  }

  void escape() {
    std::uint8_t code;
    if (!next(code)) return cutOff("after an ESC");
    switch (code) {
      case '3': {
        std::uint8_t n;
        if (!next(n)) return cutOff("inside ESC 3, before its parameter");
        spacing_ = n;
        return;
      }
      case '2':
        spacing_ = kDefaultSpacing;
        return;
      // Resets the spacing and the column but not y_: what is already on the page stays, and
      // printing goes on at the same height.
      case '@':
        spacing_ = kDefaultSpacing;
        x_ = 0;
        return;
      case 'K':
        return bitImage();
      default:
        count(true, code);
        return skipParams(code);
    }
  }

  // Reads n1 n2 and returns n1 + 256 n2, or nothing (and notes it) at the end of the stream.
  std::optional<std::size_t> columnCount(const std::string& name) {
    std::uint8_t lo, hi;
    if (!next(lo) || !next(hi)) {
      cutOff("inside " + name + ", before its column count");
      return std::nullopt;
    }
    // The largest count is 255 + 256 x 255 = 65535, so one code can ask for no more image bytes
    // than that.
    return lo + 256u * hi;
  }

  // Takes up to n image bytes (into `into`, unless it is null) and returns how many there were,
  // noting a shortfall.
  std::size_t imageBytes(const std::string& name, std::size_t n,
                         std::vector<std::uint8_t>* into = nullptr) {
    const std::size_t got = take(n, into);
    if (got < n) {
      cutOff("inside " + name + ", after " + std::to_string(got) + " of its " + std::to_string(n) +
             " image bytes");
    }
    return got;
  }

  void bitImage() {
    const auto n = columnCount("ESC K");
    if (!n) return;
    Band band{x_, y_, {}};
    // In a stream that breaks off, the columns that did arrive still make a band; with none, the
    // page and the head stay as they were.
    const std::size_t got = imageBytes("ESC K", *n, &band.columns);
    if (got == 0) return;
    // The right and bottom edges are exclusive: 400 columns from x_ = 60 give right = 460, which
    // is also where the head stops.
    const Area cells{x_, y_, x_ + static_cast<std::int64_t>(got), y_ + kBandHeight};
    Area& area = page_.area;
    // An empty area is replaced and not joined, so that its edges do not count as printed ground.
    area = area.empty()
               ? cells
               : Area{std::min(area.left, cells.left), std::min(area.top, cells.top),
                      std::max(area.right, cells.right), std::max(area.bottom, cells.bottom)};
    page_.bands.push_back(std::move(band));
    x_ = cells.right;
    touched_ = true;
  }

  // Must consume exactly what belongs to the code. A byte too few would be read as text or as a
  // command, and a byte too many would swallow the next one.
  void skipParams(std::uint8_t code) {
    const std::string name = escName(code);
    std::uint8_t b;
    switch (paramsOf(code)) {
      case Params::kNone:
        return;
      case Params::kOne:
        if (!next(b)) cutOff("inside " + name + ", before its parameter");
        return;
      case Params::kTwo:
        if (!next(b) || !next(b)) cutOff("inside " + name + ", before its parameters");
        return;
      case Params::kFormLength:
        // ESC C 66 ends after one byte; in ESC C 0 11 the zero announces a second byte, which is
        // read as well.
        if (!next(b) || (b == 0 && !next(b))) cutOff("inside " + name + ", before its parameter");
        return;
      case Params::kImage3:
        if (!next(b)) return cutOff("inside " + name + ", before its mode");
        [[fallthrough]];
      case Params::kImage2:
        // The image bytes go nowhere and the head does not move, so a skipped image leaves no gap
        // in the line.
        if (const auto n = columnCount(name)) imageBytes(name, *n);
        return;
      case Params::kUpToNul:
        // The limit keeps a list without its NUL from swallowing the rest of the stream.
        for (int i = 0; i < 33; ++i) {  // at most 32 tab stops, then the NUL
          if (!next(b)) return cutOff("inside " + name + ", before its closing NUL");
          if (b == 0) return;
        }
        return;
    }
  }

  ByteSource& source_;
  std::function<void(Page&&)> onPage_;
  std::array<std::uint8_t, 65536> buffer_;
  std::size_t buffered_ = 0;
  std::size_t pos_ = 0;
  bool ended_ = false;
  std::size_t pagesMade_ = 0;
  Result result_;
  Page page_;
  bool touched_ = false;  // something since the last form feed fed paper or printed
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  int spacing_ = kDefaultSpacing;
  // The first index is 1 for codes after an ESC and 0 for plain control bytes, so the same byte
  // value is counted separately in each role.
  std::array<std::array<long long, 256>, 2> counts_{};
  std::vector<std::pair<bool, std::uint8_t>> order_;
};

// Collects cairo's output in memory; cairo is C, so nothing may be thrown through it.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

std::string cairoError(cairo_status_t status) {
  return cairo_status_to_string(status);
}

// A file written in full or not at all: under a temporary name in the same directory, then
// renamed over the target. A target that is a device or a pipe is written directly.
class OutFile {
 public:
  // A failure here is kept in err_ and not thrown: write() then refuses, and commit() returns the
  // message. Callers need no check after constructing.
  explicit OutFile(std::string path) : path_(std::move(path)) {
    std::string target = path_;
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) {
        // temp_ stays empty on this path, which is how commit() and the destructor know that there
        // is nothing to sync, rename or remove.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) err_ = errno;
        return;
      }
      if (char* real = ::realpath(path_.c_str(), nullptr)) {  // replace the file, not a link
        target = real;
        std::free(real);
      }
    }
    target_ = target;
    for (int i = 0; fd_ < 0; ++i) {
      temp_ = target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(i);
      // O_EXCL refuses a name that already exists, so another file is not overwritten; the loop
      // then tries the next number, up to 100. The temporary file shares the target's directory
      // because rename cannot cross file systems.
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && (errno != EEXIST || i == 100)) {
        err_ = errno;
        // Without this the destructor would unlink a file that this object did not create.
        temp_.clear();
        return;
      }
    }
  }
  ~OutFile() {
    if (fd_ >= 0) ::close(fd_);
    // A name still in temp_ means that commit() did not succeed, so the partial file is removed
    // and the old target remains.
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  bool write(const unsigned char* data, std::size_t size) {
    if (err_ != 0) return false;
    std::size_t done = 0;
    while (done < size) {
      // write may take only part of the data, so the loop continues from `done`. An interrupted
      // call is repeated, and a result of 0 becomes EIO because retrying it could go on forever.
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err_ = n < 0 ? errno : EIO;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Puts the file in place. Returns an error message naming it, or "".
  std::string commit() {
    // The data is synced before the rename, so that after a crash the target's name does not stand
    // for contents that had not reached the disk.
    if (err_ == 0 && !temp_.empty() && ::fsync(fd_) != 0) err_ = errno;
    // err_ keeps the first failure: when the open failed, closing -1 fails too, but the reason for
    // the open is the one reported.
    if (::close(fd_) != 0 && err_ == 0) err_ = errno;
    fd_ = -1;
    if (err_ == 0 && !temp_.empty()) {
      if (::rename(temp_.c_str(), target_.c_str()) != 0) err_ = errno;
    }
    if (err_ == 0) temp_.clear();
    return err_ == 0 ? std::string() : error();
  }
  std::string error() const { return "cannot write " + path_ + ": " + std::strerror(err_); }

 private:
  std::string path_, target_, temp_;
  int fd_ = -1;
  int err_ = 0;
};

std::string writeFile(const std::string& path, const std::string& data) {
  OutFile out(path);
  // The result can be ignored: a failure stays in err_, and commit() returns it without renaming.
  out.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return out.commit();
}

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<OutFile*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS
                                                             : CAIRO_STATUS_WRITE_ERROR;
}

// The CRC-32 that PNG uses, bit by bit over the bytes starting at `from`. In the inner step 0 - 1
// wraps to all ones and applies the polynomial when the low bit is set; 0 - 0 leaves a plain
// shift.
std::uint32_t crc32(const std::string& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<std::uint8_t>(bytes[i]);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void appendBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((v >> shift) & 0xFF);
}

// Adds the resolution (a pHYs chunk) right after the PNG's header chunk, which cairo leaves out.
void addResolution(std::string& png, int dpi) {
  constexpr std::size_t kAfterHeader = 8 + 8 + 13 + 4;  // signature, IHDR length/type/data/CRC
  // The chunk type stands at 12, after the 8 signature bytes and the 4 length bytes. Data that
  // does not begin this way is left unchanged.
  if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0) return;
  // PNG stores pixels per metre as a whole number: 300 dpi is 300 / 0.0254 = 11811.02, stored as
  // 11811.
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  std::string chunk;
  // The length counts the data alone: two numbers of 4 bytes and the unit byte.
  appendBigEndian(chunk, 9);
  chunk += "pHYs";
  appendBigEndian(chunk, perMetre);
  appendBigEndian(chunk, perMetre);
  chunk += '\1';  // unit: metre
  // The checksum covers the type and the data but not the length, so it starts at offset 4.
  appendBigEndian(chunk, crc32(chunk, 4));
  png.insert(kAfterHeader, chunk);
}

}  // namespace

Result parse(std::span<const std::uint8_t> bytes) {
  SpanSource source(bytes);
  return Interpreter(source, nullptr).run();
}

Result parse(ByteSource& source, const std::function<void(Page&&)>& onPage) {
  return Interpreter(source, onPage).run();
}

std::vector<Dot> dots(const Page& page) {
  std::vector<Dot> out;
  for (const Band& band : page.bands) {
    for (std::size_t i = 0; i < band.columns.size(); ++i) {
      const std::uint8_t column = band.columns[i];
      for (int pin = 0; column != 0 && pin < kPins; ++pin) {
        // The highest bit is the top pin. Column 0x81 gives pins 0 and 7, which lie 0 and 21 units
        // below the band's top. A spot printed by two bands is listed twice.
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
      // The line ends in a colon only before its first entry, which yields "skipped codes: ESC M
      // (once), 0x07 (3 times)".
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

PaperSize paperSize(Paper paper) {
  return paper == Paper::kA4 ? PaperSize{210 / 25.4, 297 / 25.4} : PaperSize{8.5, 11};
}

const char* paperName(Paper paper) {
  return paper == Paper::kA4 ? "a4" : "letter";
}

std::optional<Paper> paperFromName(std::string_view name) {
  std::string lower(name);
  // Each character goes through unsigned char because tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "letter") return Paper::kLetter;
  if (lower == "a4") return Paper::kA4;
  return std::nullopt;
}

Paper defaultPaper() {
  std::string name;
  // A PAPERSIZE that is set decides alone: if its name is unknown the result is letter, and the
  // file is not consulted.
  if (const char* env = std::getenv("PAPERSIZE"); env != nullptr && *env != '\0') {
    name = env;
  } else {
    const char* conf = std::getenv("PAPERCONF");
    std::ifstream in(conf != nullptr && *conf != '\0' ? conf : "/etc/papersize");
    std::string word;
    for (std::string line; name.empty() && std::getline(in, line);) {
      const auto start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      // When nothing follows the word, find_first_of returns npos and the huge count makes substr
      // run to the end of the line.
      name = line.substr(start, line.find_first_of(" \t\r", start) - start);
    }
  }
  return paperFromName(name).value_or(Paper::kLetter);
}

// Expects a context scaled so that one unit is an inch; left_in and top_in say where column 0 and
// line unit 0 of the page fall.
void drawPage(cairo_t* cr, const Page& page, double left_in, double top_in) {
  double clipLeft, clipTop, clipRight, clipBottom;
  cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
  const double r = kDotDiameter_in / 2;
  const auto across = [left_in](double columns) { return left_in + columns / kColumnsPerInch; };
  const auto down = [top_in](double units) { return top_in + units / kLineUnitsPerInch; };
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // A sub-path of one point stroked with round caps is a filled circle, in PDF too.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, kDotDiameter_in);
  for (const Band& band : page.bands) {
    const double n = static_cast<double>(band.columns.size());
    const double bandLeft = across(static_cast<double>(band.x));
    const double bandTop = down(static_cast<double>(band.y));
    // A dot reaches r beyond its centre, so bands are skipped only when they lie further than that
    // outside the clip.
    if (bandLeft > clipRight + r || across(static_cast<double>(band.x) + n) < clipLeft - r ||
        bandTop > clipBottom + r || down(static_cast<double>(band.y + kBandHeight)) < clipTop - r) {
      continue;
    }
    // Only the columns that can reach into the clip.
    const double first =
        std::clamp(std::floor((clipLeft - r - bandLeft) * kColumnsPerInch), 0.0, n);
    // Clamping to 0 and n keeps the indices inside the band even where it starts or ends outside
    // the clip; then `first` may equal `last` and the loop does nothing.
    const double last = std::clamp(std::ceil((clipRight + r - bandLeft) * kColumnsPerInch), 0.0, n);
    for (auto i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(last); ++i) {
      const std::uint8_t column = band.columns[i];
      if (column == 0) continue;
      // The half column puts the dot in the middle of its cell; the half pin pitch below does the
      // same vertically.
      const double x = across(static_cast<double>(band.x + static_cast<std::int64_t>(i)) + 0.5);
      for (int pin = 0; pin < kPins; ++pin) {
        if (!(column & (0x80 >> pin))) continue;
        const double y = down(static_cast<double>(band.y + pin * kPinPitch) + kPinPitch / 2.0);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y);
      }
    }
    // Stroking also clears the path, so each band starts with an empty one and the path does not
    // grow with the page.
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Cairo keeps a pointer to `out` for its write callback, so this object must stay at one address
// while the surface lives; the heap allocation provides that.
struct PdfFile::Impl {
  explicit Impl(const std::string& name) : path(name), out(name) {}
  std::string path;
  OutFile out;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

PdfFile::PdfFile(const std::string& path, Paper paper, long long created)
    : impl_(std::make_unique<Impl>(path)) {
  const PaperSize sheet = paperSize(paper);
  // Each page goes into the file as it is finished: the file is never held in memory.
  impl_->surface = cairo_pdf_surface_create_for_stream(writeTo, &impl_->out, sheet.width_in * 72,
                                                       sheet.height_in * 72);
  if (created >= 0) {
    const std::time_t when = static_cast<std::time_t>(created);
    std::tm utc{};
    // UTC, to agree with the Z at the end of the date.
    gmtime_r(&when, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
    cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
  }
  impl_->cr = cairo_create(impl_->surface);
  // Cairo measures PDF pages in points, 72 to the inch; the scale lets drawPage work in inches.
  cairo_scale(impl_->cr, 72, 72);
}

PdfFile::~PdfFile() {
  if (impl_->cr) cairo_destroy(impl_->cr);
  // Destroying an unfinished surface can still write through the callback, so it happens here,
  // while `out` exists. The uncommitted temporary file is removed afterwards.
  if (impl_->surface) cairo_surface_destroy(impl_->surface);
}

void PdfFile::addPage(const Page& page) {
  // A blank page is only a new sheet: nothing to draw.
  if (!page.bands.empty()) drawPage(impl_->cr, page, kLeftOffset_in, kTopOffset_in);
  cairo_show_page(impl_->cr);
}

std::string PdfFile::finish() {
  // The context's status is read before it is destroyed. Finishing the surface writes the end of
  // the PDF, so the surface's status is checked only after that, to include late write errors.
  // Only then may the file be committed. Afterwards no page can be added, because cr is null.
  cairo_status_t status = cairo_status(impl_->cr);
  cairo_destroy(impl_->cr);
  impl_->cr = nullptr;
  cairo_surface_finish(impl_->surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(impl_->surface);
  cairo_surface_destroy(impl_->surface);
  impl_->surface = nullptr;
  // Cairo knows only that a write failed; the file object still has the system's reason.
  if (status == CAIRO_STATUS_WRITE_ERROR) return impl_->out.error();
  if (status != CAIRO_STATUS_SUCCESS) {
    return "cannot make " + impl_->path + ": " + cairoError(status);
  }
  return impl_->out.commit();
}

std::string renderPdf(const Result& result, const std::string& path, Paper paper,
                      long long created) {
  PdfFile pdf(path, paper, created);
  for (const Page& page : result.pages)
    pdf.addPage(page);
  return pdf.finish();
}

std::string pngData(const Result& result, int dpi, std::size_t page, std::string& png) {
  if (dpi < 1 || dpi > kMaxDpi) {
    return "the resolution must be 1 to " + std::to_string(kMaxDpi) + " dpi";
  }
  // `page` counts from 0, the messages from 1.
  const std::string pageName = "page " + std::to_string(page + 1);
  if (page >= result.pages.size()) return "there is no " + pageName;
  const Page& p = result.pages[page];
  if (p.area.empty()) return pageName + " has no bit-image graphics";
  const double width_in =
      static_cast<double>(p.area.right - p.area.left) / kColumnsPerInch + 2 * kPngBorder_in;
  const double height_in =
      static_cast<double>(p.area.bottom - p.area.top) / kLineUnitsPerInch + 2 * kPngBorder_in;
  const double width = std::ceil(width_in * dpi);
  const double height = std::ceil(height_in * dpi);
  constexpr double kMaxSide = 32767;      // cairo's limit
  constexpr double kMaxPixels = 1 << 28;  // 1 GiB of pixels
  // Tested in floating point before the casts to int, so an oversized page is refused before it
  // can overflow them or allocate memory.
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
    return pageName + " is too large for a PNG at " + std::to_string(dpi) + " dpi (" +
           std::to_string(std::lround(width_in)) + " x " + std::to_string(std::lround(height_in)) +
           " inches)";
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                        static_cast<int>(height));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, dpi, dpi);
  // Subtracting the area's left and top edges crops the image to the printed part: its first
  // column lands just inside the border.
  drawPage(cr, p, kPngBorder_in - static_cast<double>(p.area.left) / kColumnsPerInch,
           kPngBorder_in - static_cast<double>(p.area.top) / kLineUnitsPerInch);
  // A surface that could not be created also shows up here, because cairo passes its error on to
  // the context.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  png.clear();
  if (status == CAIRO_STATUS_SUCCESS)
    status = cairo_surface_write_to_png_stream(surface, appendTo, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return "cannot draw " + pageName + ": " + cairoError(status);
  addResolution(png, dpi);
  return {};
}

std::string renderPng(const Result& result, const std::string& path, int dpi, std::size_t page) {
  std::string png;
  // The image is complete before the output file is opened, so a page that cannot be drawn leaves
  // an existing file alone.
  if (std::string error = pngData(result, dpi, page, png); !error.empty()) {
    return "cannot make " + path + ": " + error;
  }
  return writeFile(path, png);
}

}  // namespace yule::escp
