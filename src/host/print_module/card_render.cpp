/*
 * Draws one card by wrapping a copy of its page in a one-page result.
 */
#include "host/print_module/card_render.h"

#include "escp/render.h"

namespace yule {

Status renderCardPng(const escp::Page& page, const std::filesystem::path& path) {
  escp::Result printed;
  printed.pages.push_back(page);
  // An empty string means the PNG was drawn.
  if (std::string error = escp::renderPng(printed, path.string()); !error.empty())
    return Status::failure(std::move(error));
  return {};
}

}  // namespace yule
