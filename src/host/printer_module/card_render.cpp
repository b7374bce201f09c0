/*
 * Parses a whole card and writes it to `path`, as a PDF for the extension .pdf and as a PNG for
 * anything else. The renderer's text lands in `error`, replacing what was there, and an empty text
 * means success.
 */
#include "host/printer/card_render.h"

#include "escp/escp.h"

namespace yule {

bool renderCard(const std::vector<std::uint8_t>& stream, const std::filesystem::path& path,
                CardPaper paper, std::string& error) {
  const escp::Result printed = escp::parse(stream);
  std::string ext = path.extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ext == ".pdf") {
    // Only the PDF takes a paper size; a value other than Letter or A4 gives the default paper.
    const escp::Paper sheet = paper == CardPaper::kLetter ? escp::Paper::kLetter
                              : paper == CardPaper::kA4   ? escp::Paper::kA4
                                                          : escp::defaultPaper();
    error = escp::renderPdf(printed, path.string(), sheet);
  } else {
    error = escp::renderPng(printed, path.string());
  }
  return error.empty();
}

}  // namespace yule
