#include "escp/render.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

namespace yule::escp {
namespace {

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
  explicit OutFile(std::string path) : path_(std::move(path)) {
    std::string target = path_;
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) {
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
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && (errno != EEXIST || i == 100)) {
        err_ = errno;
        temp_.clear();
        return;
      }
    }
  }
  ~OutFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  bool write(const unsigned char* data, std::size_t size) {
    if (err_ != 0) return false;
    std::size_t done = 0;
    while (done < size) {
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
    if (err_ == 0 && !temp_.empty() && ::fsync(fd_) != 0) err_ = errno;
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
  out.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return out.commit();
}

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<OutFile*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS
                                                             : CAIRO_STATUS_WRITE_ERROR;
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
    gmtime_r(&when, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
    cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
  }
  impl_->cr = cairo_create(impl_->surface);
  cairo_scale(impl_->cr, 72, 72);
}

PdfFile::~PdfFile() {
  if (impl_->cr) cairo_destroy(impl_->cr);
  if (impl_->surface) cairo_surface_destroy(impl_->surface);
}

void PdfFile::addPage(const Page& page) {
  // A blank page is only a new sheet: nothing to draw.
  if (!page.bands.empty()) drawPage(impl_->cr, page, kLeftOffset_in, kTopOffset_in);
  cairo_show_page(impl_->cr);
}

std::string PdfFile::finish() {
  cairo_status_t status = cairo_status(impl_->cr);
  cairo_destroy(impl_->cr);
  impl_->cr = nullptr;
  cairo_surface_finish(impl_->surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(impl_->surface);
  cairo_surface_destroy(impl_->surface);
  impl_->surface = nullptr;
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
