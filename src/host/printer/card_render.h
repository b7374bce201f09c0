#pragma once
// Printed cards as pictures: a stream of printer codes rendered the way a 9-pin printer puts it
// on paper, into a PDF (one page per form feed) or a PNG.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace yule {

enum class CardPaper { kSystemDefault, kLetter, kA4 };

// True when this build can render cards (the renderer is linked in).
bool cardRendererAvailable();

// Renders `stream` into `path`: a PDF on `paper` when the name ends in .pdf, else a PNG.
// Returns false with a message in `error`.
bool renderCard(const std::vector<std::uint8_t>& stream, const std::filesystem::path& path,
                CardPaper paper, std::string& error);

// The creation date that card PDFs carry: SOURCE_DATE_EPOCH when it is set; else, once
// fixCardDates(true) was called (headless runs), 1 January 1970, so that runs are
// byte-identical; else the time of rendering. Seconds since 1970.
void fixCardDates(bool fixed);
long long cardCreationTime();

// A PDF of all the cards of a run, a page each, that grows by one page a card: each card after
// the first is appended as an incremental update, so that adding one costs the same however many
// came before, and after each the file is a whole PDF.
class CardBook {
 public:
  CardBook(std::filesystem::path path, CardPaper paper) : path_(std::move(path)), paper_(paper) {}
  // Adds the card's pages. Returns false with a message; the file then holds the cards before.
  bool add(const std::vector<std::uint8_t>& card, std::string& error);

 private:
  std::filesystem::path path_;
  CardPaper paper_;
  std::vector<int> pages_;  // the page objects' numbers
  int objects_ = 0;         // the highest object number so far
  long long size_ = 0;      // the file's size after the last card
  long long lastXref_ = 0;  // where the last cross-reference section starts
};

}  // namespace yule
