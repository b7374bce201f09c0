/*
 * Turns one parsed page into a PNG. pngData checks the request, sizes a cairo image to the page's
 * printed area plus a border, lets drawPage stroke the pin dots, then encodes the image into a
 * string and inserts the resolution. renderPng opens its output file only once those bytes are
 * complete, so a failed drawing leaves the path untouched.
 */
#include "escp/render.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

#include "files/output_file.h"

namespace yule::escp {
namespace {

// Collects cairo's output in memory; cairo is C, so nothing may be thrown through it.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    // Makes cairo stop writing and return this status to pngData, which reports it.
    return CAIRO_STATUS_NO_MEMORY;
  }
}

std::string cairoError(cairo_status_t status) {
  return cairo_status_to_string(status);
}

std::string writeFile(const std::string& path, const std::string& data) {
  OutputFile out;
  std::string error;
  if (!out.open(path, error)) return error;
  if (std::fwrite(data.data(), 1, data.size(), out.stream()) != data.size()) {
    // Saved first, since abandon closes and unlinks files and may change errno.
    const int err = errno;
    out.abandon();
    return "cannot write " + path + ": " + std::strerror(err);
  }
  return out.commit(error) ? std::string() : error;
}

// The CRC-32 that PNG chunks carry, worked bit by bit; `from` skips leading bytes that it must not
// cover.
std::uint32_t crc32(const std::string& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<std::uint8_t>(bytes[i]);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
    // goes in without a branch.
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
  // The first chunk's type sits at byte 12, after the signature and the length; data without it
  // stays unchanged.
  if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0) return;
  // PNG counts pixels per metre: 150 dpi gives 5905.5, stored as 5906.
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  std::string chunk;
  appendBigEndian(chunk, 9);
  chunk += "pHYs";
  appendBigEndian(chunk, perMetre);
  appendBigEndian(chunk, perMetre);
  chunk += '\1';  // unit: metre
  // The CRC covers type and data but not the four length bytes, hence the 4.
  appendBigEndian(chunk, crc32(chunk, 4));
  png.insert(kAfterHeader, chunk);
}

}  // namespace

void drawPage(cairo_t* cr, const Page& page, double left_in, double top_in) {
  double clipLeft, clipTop, clipRight, clipBottom;
  // In cr's user units, so the caller must already have scaled to inches.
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
    // A dot reaches r beyond its centre, so the clip is widened by r on each side.
    if (bandLeft > clipRight + r || across(static_cast<double>(band.x) + n) < clipLeft - r ||
        bandTop > clipBottom + r || down(static_cast<double>(band.y + kBandHeight)) < clipTop - r) {
      continue;
    }
    // Only the columns that can reach into the clip.
    const double first =
        std::clamp(std::floor((clipLeft - r - bandLeft) * kColumnsPerInch), 0.0, n);
    // Rounded outwards, so partly reachable columns stay; the clamp to 0..n keeps the casts
    // non-negative and the index within the band.
    const double last = std::clamp(std::ceil((clipRight + r - bandLeft) * kColumnsPerInch), 0.0, n);
    for (auto i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(last); ++i) {
      const std::uint8_t column = band.columns[i];
      if (column == 0) continue;
      const double x = across(static_cast<double>(band.x + static_cast<std::int64_t>(i)) + 0.5);
      for (int pin = 0; pin < kPins; ++pin) {
        // The highest bit is the top pin: 0xA0 fires pins 0 and 2.
        if (!(column & (0x80 >> pin))) continue;
        // Dividing by 2.0 keeps the half unit of an odd pitch.
        const double y = down(static_cast<double>(band.y + pin * kPinPitch) + kPinPitch / 2.0);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y);
      }
    }
    // Stroking also clears the path, so each band starts with an empty one.
    cairo_stroke(cr);
  }
  cairo_restore(cr);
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
  // Rounded up so that no part of the border is lost: 1.25 inches at 150 dpi is 187.5, so 188
  // pixels.
  const double width = std::ceil(width_in * dpi);
  const double height = std::ceil(height_in * dpi);
  constexpr double kMaxSide = 32767;      // cairo's limit
  constexpr double kMaxPixels = 1 << 28;  // 1 GiB of pixels
  // Compared as doubles, before the casts to int below could overflow.
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
    return pageName + " is too large for a PNG at " + std::to_string(dpi) + " dpi (" +
           std::to_string(std::lround(width_in)) + " x " + std::to_string(std::lround(height_in)) +
           " inches)";
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                        static_cast<int>(height));
  cairo_t* cr = cairo_create(surface);
  // A new image surface is all zeros, which is black here, so the white must be painted before the
  // dots.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, dpi, dpi);
  // Moves the printed area's corner to the border: an area starting one inch in gets left_in =
  // 0.125 - 1 = -0.875.
  drawPage(cr, p, kPngBorder_in - static_cast<double>(p.area.left) / kColumnsPerInch,
           kPngBorder_in - static_cast<double>(p.area.top) / kLineUnitsPerInch);
  // Cairo objects keep their first error and ignore later calls, so this one check also covers
  // creating the surface and context.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // appendTo only appends, so what the caller's string held must go first.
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
