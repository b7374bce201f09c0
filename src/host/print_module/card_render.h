#pragma once
// Printed cards as pictures: a stream of printer codes rendered the way a 9-pin printer puts it
// on paper, into a PDF (one page per form feed) or a PNG.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace yule {

enum class CardPaper { kSystemDefault, kLetter, kA4 };

// Renders `stream` into `path`: a PDF on `paper` when the name ends in .pdf, else a PNG. A PDF
// records `created` (seconds since 1970) as its creation date; below 0, the time of rendering.
// Returns false with a message in `error`. It lives in the print module (print_module.h).
bool renderCard(const std::vector<std::uint8_t>& stream, const std::filesystem::path& path,
                CardPaper paper, long long created, std::string& error);

// The creation date that card PDFs carry: SOURCE_DATE_EPOCH when it is set; else, once
// fixCardDates(true) was called (headless runs), 1 January 1970, so that runs are
// byte-identical; else -1, the time of rendering.
void fixCardDates(bool fixed);
long long cardCreationTime();

// A PDF of all the cards of a run, a page each, that grows by one page a card: each card after
// the first is appended as an incremental update, so that adding one costs the same however many
// came before, and after each the file is a whole PDF.
class CardBook {
 public:
  virtual ~CardBook() = default;
  // Adds the card's pages. Returns false with a message; the file then holds the cards before.
  virtual bool add(const std::vector<std::uint8_t>& card, std::string& error) = 0;
};

// A book that starts at `path` with its first card (in the print module).
std::unique_ptr<CardBook> makeCardBook(const std::filesystem::path& path, CardPaper paper,
                                       long long created);

}  // namespace yule
