// The one PDF writer of printed pages: the pages that the reader (escp/parse.h) made, at their
// true size and place on sheets of one paper, each pin dot a round dot of kDotDiameter_in.
//
// The dots are drawn with a font of the printer's own: each of the 256 bit-image column bytes is
// a glyph one column wide whose procedure strokes its pins as round dots, so that a band is one
// string of its column bytes, a byte a column. A card's page is thus about a byte a column, and
// adding it costs next to nothing however many dots it holds.
//
// The file grows as pages come: each update() appends the pages added since the last one, with a
// new page tree, as an incremental update, so that adding a card costs the same however many
// came before, and after each update the file is a whole PDF. It is written through the one
// "whole or nothing" writer (files/output_file.h): the first update replaces what the path held
// only once it is whole; a failed later one is cut back off, leaving the pages before.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "escp/parse.h"
#include "files/output_file.h"

namespace yule::escp {

class PdfBook {
 public:
  // `created` is the creation date the file records, in seconds since 1970; below 0, now.
  // `placing` says whether the book may replace what the path holds (files/output_file.h).
  PdfBook(std::filesystem::path path, Paper paper, long long created = -1,
          Placing placing = Placing::kReplace);
  ~PdfBook();  // a book with no update is left nowhere
  PdfBook(const PdfBook&) = delete;
  PdfBook& operator=(const PdfBook&) = delete;

  // Adds a page; it goes into the file at once and is not kept. Returns false with `error`.
  bool addPage(const Page& page, std::string& error);
  // Makes the file a whole PDF of every page so far. Returns false with `error` (naming the
  // file); the file then holds what the last update gave it.
  bool update(std::string& error);
  // Closes the file after a last update. Returns false with `error`.
  bool finish(std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A whole stream's pages as one PDF: "" or an error message naming the file.
std::string renderPdf(const Result& result, const std::filesystem::path& path, Paper paper,
                      long long created = -1);

}  // namespace yule::escp
