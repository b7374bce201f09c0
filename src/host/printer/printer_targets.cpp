#include "host/printer/printer_targets.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "files/file_names.h"
#include "host/print_module/print_module.h"
#include "messages/messages.h"

namespace yule {

PrinterLog stderrPrinterLog() {
  return [](const std::string& line) { message(line); };
}

std::uint8_t statusForWriteError(int err) {
  using namespace printer_status;
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kOutOfPaper | kIoError;
    case EAGAIN:
      return kTimeOut;
    default:
      return kIoError;
  }
}

namespace {

bool fixedDates = false;

}  // namespace

void fixCardDates(bool fixed) {
  fixedDates = fixed;
}

long long cardCreationTime() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    errno = 0;
    const long long t = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && errno == 0 && t >= 0 && t <= 253402300799LL) return t;  // to 9999
  }
  return fixedDates ? 0 : -1;
}

std::unique_ptr<PrinterTarget> makePrinterTarget(const PrinterSetup& setup, std::string& error) {
  const PrinterLog log = setup.log ? setup.log : stderrPrinterLog();
  const std::string& target = setup.target;
  fixCardDates(setup.fixedDates);
  if (target.empty()) {
    return std::make_unique<CardFilesTarget>(setup.cardDir, setup.paper, log);
  }
  if (target[0] == '|') {
    const std::size_t start = target.find_first_not_of(" \t", 1);
    if (start == std::string::npos) {
      error = "--printer: '|' must be followed by a command";
      return nullptr;
    }
    auto pipe = std::make_unique<PipeTarget>(target.substr(start), log);
    pipe->setWaitForExit(setup.deliverBeforeEnd);
    return pipe;
  }
  if (target == "cups" || target.rfind("cups:", 0) == 0) {
    const Result<const PrintModule*> print = printModule();
    if (!print) {
      error = "--printer " + target + ": " + print.reason();
      return nullptr;
    }
    return (*print)->cupsTarget(target == "cups" ? "" : target.substr(5), setup.paper, log);
  }
  const std::string kind = extensionOf(target);
  if (kind == ".pdf") return std::make_unique<RenderTarget>(target, setup.paper, log);
  if (kind == ".png") {
    if (const Result<const PrintModule*> print = printModule(); !print) {
      error = "--printer " + target + ": " + print.reason() + "; give a path for the raw stream";
      return nullptr;
    }
    return std::make_unique<RenderTarget>(target, setup.paper, log);
  }
  return std::make_unique<FileTarget>(target, log);
}

}  // namespace yule
