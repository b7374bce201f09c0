/*
 * Defines the table that printModule() looks up by name.
 */
#include "host/print_module/print_module.h"

namespace {

std::unique_ptr<yule::CardTarget> cupsTarget(const std::string& queue, yule::escp::Paper paper,
                                             yule::PrinterLog log) {
  return std::make_unique<yule::CupsTarget>(queue, paper, std::move(log));
}

}  // namespace

// The name must match printModule()'s string, and the entries follow PrintModule's field order.
extern "C" const yule::PrintModule yule_print_module = {yule::renderCardPng, cupsTarget};
