#pragma once
// The print module's table of entry points (see host/desktop/modules.h): cards as PNG pictures
// and the CUPS target, which need cairo and libcups.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "escp/parse.h"
#include "host/desktop/modules.h"
#include "host/print_module/card_render.h"
#include "host/printer/printer_targets.h"

namespace yule {

struct PrintModule {
  // renderCardPng.
  Status (*renderCardPng)(const escp::Page& page, const std::filesystem::path& path);
  // A CupsTarget.
  std::unique_ptr<CardTarget> (*cupsTarget)(const std::string& queue, escp::Paper paper,
                                            PrinterLog log);
};

// The print module, loaded on first use.
inline Result<const PrintModule*> printModule() {
  return loadModuleTable<PrintModule>("print", "yule_print_module");
}

}  // namespace yule

extern "C" const yule::PrintModule yule_print_module;
