// Fuzz target: any byte stream is interpreted, checked against the result's own invariants and
// dotCount, on a sheet and as a PNG. Drawing is capped so that huge pictures do not time out.
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "escp/escp.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const escp::Result result = escp::parse({data, size});
  check(!result.pages.empty());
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
