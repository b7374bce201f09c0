#include "host/web/web_printer.h"

#include <emscripten.h>

namespace yule {

EM_JS(void, yule_card_printed, (const std::uint8_t* bytes, int count),
      { yule.cardPrinted(HEAPU8.slice(bytes, bytes + count)); });

std::uint8_t WebPrinterTarget::print(std::uint8_t byte) {
  card_.push_back(byte);
  if (pageEnds_.feed(byte)) {
    if (beforeCard_) beforeCard_();
    yule_card_printed(card_.data(), static_cast<int>(card_.size()));
    card_.clear();
  }
  return printer_status::kReady;
}

void WebPrinterTarget::reset() {
  pageEnds_.restart();
  card_.clear();
}

}  // namespace yule
