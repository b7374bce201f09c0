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
#include <fstream>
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
  return "ESC " +
         (code > 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : hexName(code));
}

// How the parameters of the common ESC codes that are not printed look, so that skipping a code
// does not take its parameters for text.
enum class Params { kNone, kOne, kTwo, kFormLength, kImage2, kImage3, kUpToNul };

Params paramsOf(std::uint8_t code) {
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

class Interpreter {
 public:
  explicit Interpreter(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  Result run() {
    std::uint8_t b;
    while (next(b)) {
      switch (b) {
        case kEsc:
          escape();
          break;
        case kCr:
          x_ = 0;
          break;
        case kLf:
          y_ += spacing_;
          touched_ = true;
          break;
        case kFf:
          endPage();
          break;
        default:
          if (b >= 0x20 && b <= 0x7E) {
            x_ += kColumnsPerChar;
            touched_ = true;
            if (b != ' ') ++result_.undrawnText;
          } else {
            count(false, b);
          }
      }
    }
    // A form feed ends the card, so only what came after the last one makes another page.
    if (touched_ || result_.pages.empty()) endPage();
    for (const auto& [esc, code] : order_) {
      result_.skipped.push_back({esc ? escName(code) : hexName(code), counts_[esc][code]});
    }
    return std::move(result_);
  }

 private:
  bool next(std::uint8_t& b) {
    if (pos_ >= bytes_.size()) return false;
    b = bytes_[pos_++];
    return true;
  }

  std::size_t left() const { return bytes_.size() - pos_; }

  void cutOff(const std::string& what) { result_.truncated = "the stream ends " + what; }

  void count(bool esc, std::uint8_t code) {
    if (counts_[esc][code]++ == 0) order_.emplace_back(esc, code);
  }

  void endPage() {
    result_.pages.push_back(std::move(page_));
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
    return lo + 256u * hi;
  }

  // Takes up to n image bytes and returns how many there were, noting a shortfall.
  std::size_t imageBytes(const std::string& name, std::size_t n) {
    const std::size_t got = std::min(n, left());
    pos_ += got;
    if (got < n) {
      cutOff("inside " + name + ", after " + std::to_string(got) + " of its " + std::to_string(n) +
             " image bytes");
    }
    return got;
  }

  void bitImage() {
    const auto n = columnCount("ESC K");
    if (!n) return;
    const std::size_t start = pos_;
    const std::size_t got = imageBytes("ESC K", *n);
    if (got == 0) return;
    Band band{x_, y_, {bytes_.begin() + start, bytes_.begin() + start + got}};
    const Area cells{x_, y_, x_ + static_cast<std::int64_t>(got), y_ + kBandHeight};
    Area& area = page_.area;
    area = area.empty()
               ? cells
               : Area{std::min(area.left, cells.left), std::min(area.top, cells.top),
                      std::max(area.right, cells.right), std::max(area.bottom, cells.bottom)};
    page_.bands.push_back(std::move(band));
    x_ = cells.right;
    touched_ = true;
  }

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
        if (!next(b) || (b == 0 && !next(b))) cutOff("inside " + name + ", before its parameter");
        return;
      case Params::kImage3:
        if (!next(b)) return cutOff("inside " + name + ", before its mode");
        [[fallthrough]];
      case Params::kImage2:
        if (const auto n = columnCount(name)) imageBytes(name, *n);
        return;
      case Params::kUpToNul:
        for (int i = 0; i < 33; ++i) {  // at most 32 tab stops, then the NUL
          if (!next(b)) return cutOff("inside " + name + ", before its closing NUL");
          if (b == 0) return;
        }
        return;
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  Result result_;
  Page page_;
  bool touched_ = false;  // something since the last form feed fed paper or printed
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  int spacing_ = kDefaultSpacing;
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

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes data to path in full or not at all: under a temporary name in the same directory, then
// renamed over the target. A target that is a device or a pipe is written directly.
std::string writeFile(const std::string& path, const std::string& data) {
  const auto failure = [&path](int err) {
    return "cannot write " + path + ": " + std::strerror(err);
  };
  std::string target = path;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0) return failure(errno);
      const bool ok = writeAll(fd, data);
      const int err = errno;
      if (::close(fd) != 0 && ok) return failure(errno);
      return ok ? std::string() : failure(err);
    }
    if (char* real = ::realpath(path.c_str(), nullptr)) {  // replace the file, not a link to it
      target = real;
      std::free(real);
    }
  }
  std::string temp;
  int fd = -1;
  for (int i = 0; fd < 0; ++i) {
    temp = target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(i);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || i == 100)) return failure(errno);
  }
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return failure(err);
  }
  return {};
}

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
  if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0) return;
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  std::string chunk;
  appendBigEndian(chunk, 9);
  chunk += "pHYs";
  appendBigEndian(chunk, perMetre);
  appendBigEndian(chunk, perMetre);
  chunk += '\1';  // unit: metre
  appendBigEndian(chunk, crc32(chunk, 4));
  png.insert(kAfterHeader, chunk);
}

}  // namespace

Result parse(std::span<const std::uint8_t> bytes) {
  return Interpreter(bytes).run();
}

std::vector<Dot> dots(const Page& page) {
  std::vector<Dot> out;
  for (const Band& band : page.bands) {
    for (std::size_t i = 0; i < band.columns.size(); ++i) {
      const std::uint8_t column = band.columns[i];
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
      line += (line.back() == ':' ? " " : ", ") + s.code +
              (s.count == 1 ? " (once)" : " (" + std::to_string(s.count) + " times)");
    }
    lines.push_back(line);
  }
  if (!result.truncated.empty()) lines.push_back(result.truncated);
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
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "letter") return Paper::kLetter;
  if (lower == "a4") return Paper::kA4;
  return std::nullopt;
}

Paper defaultPaper() {
  std::string name;
  if (const char* env = std::getenv("PAPERSIZE"); env != nullptr && *env != '\0') {
    name = env;
  } else {
    const char* conf = std::getenv("PAPERCONF");
    std::ifstream in(conf != nullptr && *conf != '\0' ? conf : "/etc/papersize");
    std::string word;
    for (std::string line; name.empty() && std::getline(in, line);) {
      const auto start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      name = line.substr(start, line.find_first_of(" \t\r", start) - start);
    }
  }
  return paperFromName(name).value_or(Paper::kLetter);
}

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
    if (bandLeft > clipRight + r || across(static_cast<double>(band.x) + n) < clipLeft - r ||
        bandTop > clipBottom + r || down(static_cast<double>(band.y + kBandHeight)) < clipTop - r) {
      continue;
    }
    // Only the columns that can reach into the clip.
    const double first =
        std::clamp(std::floor((clipLeft - r - bandLeft) * kColumnsPerInch), 0.0, n);
    const double last = std::clamp(std::ceil((clipRight + r - bandLeft) * kColumnsPerInch), 0.0, n);
    for (auto i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(last); ++i) {
      const std::uint8_t column = band.columns[i];
      if (column == 0) continue;
      const double x = across(static_cast<double>(band.x + static_cast<std::int64_t>(i)) + 0.5);
      for (int pin = 0; pin < kPins; ++pin) {
        if (!(column & (0x80 >> pin))) continue;
        const double y = down(static_cast<double>(band.y + pin * kPinPitch) + kPinPitch / 2.0);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y);
      }
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

std::string renderPdf(const Result& result, const std::string& path, Paper paper) {
  const PaperSize sheet = paperSize(paper);
  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      appendTo, &pdf, sheet.width_in * 72, sheet.height_in * 72);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 72, 72);
  for (const Page& page : result.pages) {
    drawPage(cr, page, kLeftOffset_in, kTopOffset_in);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return "cannot make " + path + ": " + cairoError(status);
  return writeFile(path, pdf);
}

std::string pngData(const Result& result, int dpi, std::size_t page, std::string& png) {
  if (dpi < 1 || dpi > kMaxDpi) {
    return "the resolution must be 1 to " + std::to_string(kMaxDpi) + " dpi";
  }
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
  drawPage(cr, p, kPngBorder_in - static_cast<double>(p.area.left) / kColumnsPerInch,
           kPngBorder_in - static_cast<double>(p.area.top) / kLineUnitsPerInch);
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
  if (std::string error = pngData(result, dpi, page, png); !error.empty()) {
    return "cannot make " + path + ": " + error;
  }
  return writeFile(path, png);
}

}  // namespace yule::escp
