// Fuzz target: any byte stream is interpreted, checked against the result's own invariants and
// dotCount, on a sheet and as a PNG. Drawing is capped so that huge pictures do not time out.
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "escp/render.h"
#include "quiet_stderr.h"

namespace escp = yule::escp;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Checks the page against its own invariants and returns its number of dots.
std::size_t checkPage(const escp::Page& page) {
  std::size_t bits = 0;
  for (const escp::Band& band : page.bands) {
    check(!band.columns.empty());
    for (std::uint8_t column : band.columns)
      bits += std::bitset<8>(column).count();
  }
  if (bits > 5'000) return bits;
  const auto dots = escp::dots(page);
  check(dots.size() == bits);
  for (const escp::Dot& dot : dots) {
    check(dot.x >= page.area.left && dot.x < page.area.right);
    check(dot.y >= page.area.top && dot.y + escp::kPinPitch <= page.area.bottom);
  }
  return bits;
}

// The stream in pieces of 1 to 13 bytes, as a file or pipe may give it.
class Pieces final : public escp::ByteSource {
 public:
  Pieces(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t read(std::uint8_t* into, std::size_t max) override {
    std::size_t n = std::min({max, size_ - at_, at_ % 13 + 1});
    std::copy_n(data_ + at_, n, into);
    at_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const escp::Result result = escp::parse({data, size});
  check(!result.pages.empty());
  // Read in pieces, page by page, the stream gives the same pages and notes.
  Pieces pieces(data, size);
  std::size_t handed = 0;
  const escp::Result piecewise = escp::parse(pieces, [&](escp::Page&& page) {
    check(handed < result.pages.size());
    const escp::Page& whole = result.pages[handed++];
    check(page.bands.size() == whole.bands.size() && page.area.left == whole.area.left &&
          page.area.top == whole.area.top && page.area.right == whole.area.right &&
          page.area.bottom == whole.area.bottom);
    for (std::size_t i = 0; i < page.bands.size(); ++i)
      check(page.bands[i].columns == whole.bands[i].columns);
  });
  check(handed == result.pages.size() && piecewise.pages.empty());
  check(escp::notes(piecewise) == escp::notes(result));
  for (const auto& skipped : result.skipped)
    check(skipped.count > 0);
  escp::notes(result);

  // Rasterising costs some microseconds a dot: beyond these the input is only parsed and checked.
  constexpr std::size_t kMaxPages = 4;
  constexpr std::size_t kMaxDots = 5'000;
  constexpr int kDpi = 10;
  const escp::PaperSize sheet = escp::paperSize(escp::Paper::kLetter);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(sheet.width_in * kDpi),
                                 static_cast<int>(sheet.height_in * kDpi));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kDpi, kDpi);
  std::size_t dotCount = 0;
  for (std::size_t i = 0; i < result.pages.size(); ++i) {
    dotCount += checkPage(result.pages[i]);
    if (i < kMaxPages && dotCount <= kMaxDots) {
      escp::drawPage(cr, result.pages[i], escp::kLeftOffset_in, escp::kTopOffset_in);
    }
  }
  check(cairo_status(cr) == CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);

  // A PNG of the first page when its printed area is of a sensible size.
  const escp::Area& area = result.pages[0].area;
  if (dotCount <= kMaxDots && area.right - area.left <= 100 * escp::kColumnsPerInch &&
      area.bottom - area.top <= 100 * escp::kLineUnitsPerInch) {
    std::string png;
    const std::string error = escp::pngData(result, kDpi, 0, png);
    check(area.empty() ? !error.empty() : error.empty() && png.size() > 8);
  }
  return 0;
}
