#pragma once
// The print module's table of entry points (see host/desktop/modules.h): the card renderer and
// the CUPS target, which need cairo and libcups.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/desktop/modules.h"
#include "host/printer/printer_targets.h"

namespace yule {

struct PrintModule {
  // renderCard.
  bool (*renderCard)(const std::vector<std::uint8_t>& stream, const std::filesystem::path& path,
                     CardPaper paper, long long created, std::string& error);
  // makeCardBook.
  std::unique_ptr<CardBook> (*cardBook)(const std::filesystem::path& path, CardPaper paper,
                                        long long created);
  // A CupsTarget.
  std::unique_ptr<PrinterTarget> (*cupsTarget)(const std::string& queue, CardPaper paper,
                                               PrinterLog log);
};

// The print module, loaded on first use; nullptr with the reason in `error`.
inline const PrintModule* printModule(std::string& error) {
  return static_cast<const PrintModule*>(loadModule("print", "yule_print_module", error));
}

}  // namespace yule

extern "C" const yule::PrintModule yule_print_module;
