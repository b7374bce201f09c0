#include "host/print_module/card_render.h"

#include "escp/render.h"

namespace yule {

bool renderCardPng(const escp::Page& page, const std::filesystem::path& path, std::string& error) {
  escp::Result printed;
  printed.pages.push_back(page);
  error = escp::renderPng(printed, path.string());
  return error.empty();
}

}  // namespace yule
