// --printer cups / cups:QUEUE: each card rendered as a PDF and handed to the CUPS scheduler.
#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "host/printer/printer_targets.h"

#include "escp/pdf.h"

namespace yule {

namespace {

// How long to wait for the scheduler to answer before the printer counts as off line.
constexpr int kConnectTimeoutMs = 5000;

// CUPS's own words for its last failure.
std::string cupsReason() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : "the scheduler gave no reason";
}

// The media name CUPS knows the sheet of the rendered PDF by.
const char* mediaName(escp::Paper paper) {
  return escp::resolved(paper) == escp::Paper::kA4 ? "A4" : "Letter";
}

// A PDF file of our own in the temporary folder, for the scheduler to copy.
std::filesystem::path tempPdf() {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/yulecard-card-XXXXXX.pdf";
  const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) return {};
  ::close(fd);
  return name;
}

}  // namespace

CupsTarget::CupsTarget(std::string queue, escp::Paper paper, PrinterLog log)
    : queue_(std::move(queue)), paper_(paper), log_(std::move(log)) {}

CupsTarget::~CupsTarget() {
  closeConnection();
}

std::string CupsTarget::describe() const {
  return queue_.empty() ? "the default CUPS printer" : "CUPS printer " + queue_;
}

bool CupsTarget::findPrinter() {
  if (http_ == nullptr) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectTimeoutMs, nullptr);
    if (http_ == nullptr) {
      // A scheduler on this machine is reached through its socket, which is there only while
      // it runs; CUPS's words for a missing one ("Host is down") would mislead.
      const std::string server = cupsServer();
      if (!server.empty() && server[0] == '/') {
        log_("printer: " + describe() + ": no CUPS scheduler is running (nothing answers at " +
             server + ")");
      } else {
        log_("printer: " + describe() + ": no CUPS scheduler answers at " + server + " (" +
             cupsReason() + ")");
      }
      return false;
    }
  }
  cups_dest_t* dest = cupsGetNamedDest(static_cast<http_t*>(http_),
                                       queue_.empty() ? nullptr : queue_.c_str(), nullptr);
  if (dest == nullptr) {
    const std::string reason = queue_.empty() && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE
                                   ? "no default printer is set"
                                   : cupsReason();
    log_("printer: " + describe() + ": " + reason);
    closeConnection();
    return false;
  }
  name_ = dest->name;
  cupsFreeDests(1, dest);
  return true;
}

void CupsTarget::closeConnection() {
  if (http_ != nullptr) httpClose(static_cast<http_t*>(http_));
  http_ = nullptr;
}

std::uint8_t CupsTarget::print(std::uint8_t byte) {
  // A printer that is not there fails at the card's first byte, as an off-line one does.
  if (!inCard_ && !findPrinter()) {
    reader_.restart();
    return printer_status::kTimeOut;
  }
  inCard_ = true;
  if (!reader_.feed(byte)) return printer_status::kReady;
  inCard_ = false;
  escp::Result card = reader_.finish();
  return submit(card.pages.empty() ? escp::Page{} : card.pages.front());
}

std::uint8_t CupsTarget::submit(const escp::Page& card) {
  const std::filesystem::path pdf = tempPdf();
  if (pdf.empty()) {
    log_(std::string("printer: cannot make a temporary file: ") + std::strerror(errno));
    return printer_status::kIoError;
  }
  std::string error;
  escp::PdfBook book(pdf, paper_);
  if (!book.addPage(card, error) || !book.finish(error)) {
    log_("printer: " + error);
    std::error_code ec;
    std::filesystem::remove(pdf, ec);
    return printer_status::kIoError;
  }
  // The card at its true size on the sheet it was rendered on: nothing scaled to fit.
  cups_option_t* options = nullptr;
  int count = 0;
  count = cupsAddOption("media", mediaName(paper_), count, &options);
  count = cupsAddOption("print-scaling", "none", count, &options);
  count = cupsAddOption("fit-to-page", "false", count, &options);
  const int job = cupsPrintFile2(static_cast<http_t*>(http_), name_.c_str(), pdf.c_str(),
                                 "Yulecard card", count, options);
  cupsFreeOptions(count, options);
  std::error_code ec;
  std::filesystem::remove(pdf, ec);  // the scheduler has its own copy
  if (job <= 0) {
    log_("printer: " + describe() + " refused the card: " + cupsReason());
    closeConnection();
    return printer_status::kIoError;
  }
  log_("card sent to CUPS printer " + name_ + " as job " + std::to_string(job));
  cardDelivered();
  return printer_status::kReady;
}

}  // namespace yule
