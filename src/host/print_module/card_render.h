#pragma once
// A printed card as a picture: a page that escp's reader made, rendered the way a 9-pin printer
// puts it on paper, into a PNG (cairo). It lives in the print module (print_module.h).
#include <filesystem>
#include <string>

#include "escp/parse.h"
#include "messages/status.h"

namespace yule {

// Renders `page` into the PNG `path`.
Status renderCardPng(const escp::Page& page, const std::filesystem::path& path);

}  // namespace yule
