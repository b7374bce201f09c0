// The renderer of printed pages as pictures: a page that the reader (escp/parse.h) made, drawn
// with cairo as the printer's round pin dots put it on paper. (PDFs: escp/pdf.h.)
#pragma once

#include <cairo.h>

#include <cstddef>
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

// Each function returns an error message naming the file, or an empty string on success. The
// file is written whole or not at all (files/output_file.h).
//
// One page cropped to its printed area with a white border of kPngBorder_in, black dots on
// white; the file records the resolution, so it prints at its true size.
std::string renderPng(const Result& result, const std::string& path, int dpi = kDefaultDpi,
                      std::size_t page = 0);
// The bytes that renderPng writes; the error is returned as there.
std::string pngData(const Result& result, int dpi, std::size_t page, std::string& png);

}  // namespace yule::escp
