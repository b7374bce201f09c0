#pragma once
// The printer as the page sees it: each card's byte stream is collected and, at the form feed
// that ends it, handed to the page, which renders it, offers it for printing and for download.
#include <cstdint>
#include <vector>

#include "escp/parse.h"
#include "pc/printer.h"

namespace yule {

class WebPrinterTarget final : public PrinterTarget {
 public:
  std::uint8_t print(std::uint8_t byte) override;
  void reset();

 private:
  escp::Reader pageEnds_{escp::Reader::Keep::kEnds};
  std::vector<std::uint8_t> card_;
};

}  // namespace yule
