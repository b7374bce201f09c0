#pragma once
// Printed cards as pictures: a stream of printer codes rendered the way a 9-pin printer puts it
// on paper, into a PDF (one page per form feed) or a PNG.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace yule {

enum class CardPaper { kSystemDefault, kLetter, kA4 };

// Renders `stream` into `path`: a PDF on `paper` when the name ends in .pdf, else a PNG.
// Returns false with a message in `error`. It lives in the print module (print_module.h).
bool renderCard(const std::vector<std::uint8_t>& stream, const std::filesystem::path& path,
                CardPaper paper, std::string& error);

}  // namespace yule
