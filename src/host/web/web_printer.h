#pragma once
// The printer as the page sees it: each card's byte stream is collected and read as it comes
// (escp's reader: the one parse a card has), and at the form feed that ends it, the stream and
// the dots of its page go to the page, which draws the sheet, offers it for printing and for
// download. `beforeCard` runs first, at that form feed (the page takes the screen then).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "escp/parse.h"
#include "pc/printer.h"

namespace yule {

class WebPrinterTarget final : public PrinterTarget {
 public:
  explicit WebPrinterTarget(std::function<void()> beforeCard)
      : beforeCard_(std::move(beforeCard)) {}
  std::uint8_t print(std::uint8_t byte) override;
  void reset();

 private:
  std::function<void()> beforeCard_;
  escp::Reader reader_;  // the card being printed
  std::vector<std::uint8_t> card_;
};

}  // namespace yule
