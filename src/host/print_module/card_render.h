#pragma once
// A printed card as a picture: a page that escp's reader made, rendered the way a 9-pin printer
// puts it on paper, into a PNG (cairo). It lives in the print module (print_module.h).
#include <filesystem>
#include <string>

#include "escp/parse.h"

namespace yule {

// Renders `page` into the PNG `path`. Returns false with a message in `error`.
bool renderCardPng(const escp::Page& page, const std::filesystem::path& path, std::string& error);

}  // namespace yule
