/*
 * Turns the printer setting into a target, and holds what targets share: the status for a failed
 * write and the creation date of card PDFs. makePrinterTarget() takes an empty setting as card
 * files; otherwise printerKindOf() asks the predicates in kPrinterKinds, and the switch builds
 * that kind or returns the reason it cannot. fixedDates is one flag for the whole process, set on
 * each call before a target is built, so the latest setup decides the dates for all of them.
 */
#include "host/printer/printer_targets.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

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
      // Both bits are set together; a used-up quota and a file over the size limit count as a full
      // disk.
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
    // strtoll tells overflow only through errno, hence the reset before it. Text left over, as in
    // "12x", a negative or a too large value is passed over as if the variable were not set.
    const long long t = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && errno == 0 && t >= 0 && t <= 253402300799LL) return t;  // to 9999
  }
  return fixedDates ? 0 : -1;
}

namespace printer_kinds {

bool anyPath(std::string_view) {
  return true;
}

bool pdfOrPng(std::string_view target) {
  const std::string kind = extensionOf(std::string(target));
  return kind == ".pdf" || kind == ".png";
}

bool cupsQueue(std::string_view target) {
  // substr stops at the end of a shorter target. "cups:" alone matches too, but "cupsx" does not
  // and is left to the other kinds.
  return target == "cups" || target.substr(0, 5) == "cups:";
}

bool command(std::string_view target) {
  return !target.empty() && target[0] == '|';
}

}  // namespace printer_kinds

PrinterKind::Kind printerKindOf(std::string_view target) {
  // Searched from the back, since later kinds are more particular: "|lpr x.pdf" meets the command
  // test before the extension test. A new kind's place in the table therefore matters.
  for (auto kind = std::rbegin(kPrinterKinds); kind != std::rend(kPrinterKinds); ++kind) {
    if (kind->takes(target)) return kind->kind;
  }
  return kPrinterKinds[0].kind;
}

Result<std::unique_ptr<CardTarget>> makePrinterTarget(const PrinterSetup& setup) {
  const PrinterLog log = setup.log ? setup.log : stderrPrinterLog();
  const std::string& target = setup.target;
  fixCardDates(setup.fixedDates);
  if (target.empty()) {
    return std::make_unique<CardFilesTarget>(setup.cardDir, setup.paper, log);
  }
  switch (printerKindOf(target)) {
    case PrinterKind::kCommand: {
      // Starts after the '|': "| lpr" gives 2 and the command "lpr", while a bar with only blanks
      // after it finds nothing.
      const std::size_t start = target.find_first_not_of(" \t", 1);
      if (start == std::string::npos)
        return Status::failure("--printer: '|' must be followed by a command");
      auto pipe = std::make_unique<PipeTarget>(target.substr(start), log);
      pipe->setWaitForExit(setup.deliverBeforeEnd);
      return pipe;
    }
    case PrinterKind::kCups: {
      const Result<const PrintModule*> print = printModule();
      if (!print) return Status::failure("--printer " + target + ": " + print.reason());
      // "cups:" leaves an empty queue name, the same as plain "cups".
      return (*print)->cupsTarget(target == "cups" ? "" : target.substr(5), setup.paper, log);
    }
    case PrinterKind::kRendered:
      // A PDF is written without the print module; a PNG is drawn by it.
      if (extensionOf(target) == ".png") {
        // Asked here only to fail at setup; the module found is not passed on to the target.
        if (const Result<const PrintModule*> print = printModule(); !print) {
          return Status::failure("--printer " + target + ": " + print.reason() +
                                 "; give a path for the raw stream");
        }
      }
      return std::make_unique<RenderTarget>(target, setup.paper, log);
    case PrinterKind::kFile:
      break;
  }
  return std::make_unique<FileTarget>(target, log);
}

}  // namespace yule
