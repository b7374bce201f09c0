// The renderer of printed pages: a page that the reader (escp/parse.h) made, drawn with cairo
// as the printer's round pin dots put it on paper, into a PDF or a PNG.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <string>

#include "escp/parse.h"

namespace yule::escp {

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
