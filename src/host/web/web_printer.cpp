#include "host/web/web_printer.h"

#include <emscripten.h>

namespace yule {

// The card's stream, and its page: the size of the area the head printed over (columns of 1/60
// inch by line units of 1/216 inch; 0 by 0 for a card with no dots) and each dot's cell in it,
// as (x, y) pairs from its top-left corner.
EM_JS(void, yule_card_printed,
      (const std::uint8_t* bytes, int count, int width, int height, const std::int32_t* dots,
       int dotCount),
      {
        yule.cardPrinted(HEAPU8.slice(bytes, bytes + count), width, height,
                         HEAP32.slice(dots >> 2, (dots >> 2) + 2 * dotCount));
      });

std::uint8_t WebPrinterTarget::print(std::uint8_t byte) {
  card_.push_back(byte);
  if (!reader_.feed(byte)) return printer_status::kReady;
  // The card's stream ends at its form feed: the one page it has.
  escp::Result card = reader_.finish();
  const escp::Page page = card.pages.empty() ? escp::Page{} : std::move(card.pages.front());
  std::vector<std::int32_t> cells;
  for (const escp::Dot& d : escp::dots(page)) {
    cells.push_back(static_cast<std::int32_t>(d.x - page.area.left));
    cells.push_back(static_cast<std::int32_t>(d.y - page.area.top));
  }
  const bool empty = page.area.empty();
  if (beforeCard_) beforeCard_();
  yule_card_printed(card_.data(), static_cast<int>(card_.size()),
                    empty ? 0 : static_cast<int>(page.area.right - page.area.left),
                    empty ? 0 : static_cast<int>(page.area.bottom - page.area.top), cells.data(),
                    static_cast<int>(cells.size() / 2));
  card_.clear();
  return printer_status::kReady;
}

void WebPrinterTarget::reset() {
  reader_.restart();
  card_.clear();
}

}  // namespace yule
