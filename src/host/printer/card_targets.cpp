// The targets that keep cards as files of their own: rendered (.pdf, .png) and the default
// card-N.prn with card-N.pdf. Each reads the card as it comes (escp's reader: the one parse a
// card has) and, at its form feed, writes the page that it read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "files/file_names.h"
#include "host/print_module/print_module.h"
#include "host/printer/printer_targets.h"

namespace yule {

namespace {

// `name` in `dir`; in the current directory, the name alone.
std::filesystem::path placeIn(const std::filesystem::path& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir / name;
}

// The card that the form feed ended: the one page of its stream.
escp::Page cardPage(escp::Reader& reader) {
  escp::Result card = reader.finish();
  return card.pages.empty() ? escp::Page{} : std::move(card.pages.front());
}

}  // namespace

// --- Rendered ---

RenderTarget::RenderTarget(std::filesystem::path path, escp::Paper paper, PrinterLog log)
    : path_(std::move(path)),
      paper_(paper),
      log_(std::move(log)),
      pdf_(extensionOf(path_) == ".pdf") {}

RenderTarget::~RenderTarget() {
  if (inCard_) {
    log_("printer: the run ended in the middle of a card; it was not added to " + path_.string());
  }
}

std::uint8_t RenderTarget::print(std::uint8_t byte) {
  inCard_ = true;
  if (!reader_.feed(byte)) return printer_status::kReady;
  inCard_ = false;
  const escp::Page card = cardPage(reader_);
  std::string error;
  bool written = false;
  if (pdf_) {
    // A PDF grows by a page a card, and is whole after each.
    if (!book_) book_ = std::make_unique<escp::PdfBook>(path_, paper_, cardCreationTime());
    written = book_->addPage(card, error) && book_->update(error);
  } else if (const Result<const PrintModule*> print = printModule(); !print) {
    error = print.reason();
  } else {
    written = (*print)->renderCardPng(card, path_, error);  // a PNG shows the last card
  }
  if (!written) {
    log_("printer: " + path_.string() + ": " + error);
    return printer_status::kIoError;
  }
  log_("card printed to " + path_.string());
  return printer_status::kReady;
}

// --- card-N.prn and card-N.pdf ---

CardFilesTarget::CardFilesTarget(std::filesystem::path dir, escp::Paper paper, PrinterLog log)
    : dir_(std::move(dir)), paper_(paper), log_(std::move(log)) {}

CardFilesTarget::~CardFilesTarget() {
  if (fd_ >= 0) {
    ::close(fd_);
    log_("the unfinished card is in " + prn_.string());
  }
}

bool CardFilesTarget::startCard() {
  // A folder of their own is made at the first card, so that a run without one leaves nothing.
  if (!dir_.empty() && dir_ != ".") {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) {
      log_("printer: cannot make the folder " + dir_.string() + ": " + ec.message());
      return false;
    }
  }
  for (int n = nextNumber_;; ++n) {
    const std::string stem = "card-" + std::to_string(n);
    const std::filesystem::path prn = placeIn(dir_, stem + ".prn");
    const std::filesystem::path pdf = placeIn(dir_, stem + ".pdf");
    // A name that is taken in any way, a link that leads nowhere included, is not written.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(pdf, ec))) continue;
    // O_EXCL: a card-N.prn that appeared meanwhile is never written over.
    fd_ = ::open(prn.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      number_ = n;
      nextNumber_ = n + 1;
      prn_ = prn;
      reader_.restart();
      return true;
    }
    if (errno == EEXIST) continue;
    log_("printer: cannot create " + prn.string() + ": " + std::strerror(errno));
    return false;
  }
}

std::uint8_t CardFilesTarget::endCard() {
  const int fd = std::exchange(fd_, -1);
  const std::filesystem::path pdf = placeIn(dir_, "card-" + std::to_string(number_) + ".pdf");
  const escp::Page card = cardPage(reader_);
  if (::close(fd) != 0) {
    const int err = errno;
    log_("printer: " + prn_.string() + ": " + std::strerror(err));
    return statusForWriteError(err);
  }
  escp::PdfBook book(pdf, paper_, cardCreationTime());
  std::string error;
  if (book.addPage(card, error) && book.finish(error)) {
    log_("card saved as " + prn_.string() + " and " + pdf.string());
  } else {
    log_("card saved as " + prn_.string() + " (no PDF: " + error + ")");
  }
  return printer_status::kReady;
}

std::uint8_t CardFilesTarget::print(std::uint8_t byte) {
  if (fd_ < 0 && !startCard()) return printer_status::kTimeOut;
  for (;;) {
    const ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    const int err = n < 0 ? errno : EIO;
    struct stat st;
    const bool empty = ::fstat(fd_, &st) == 0 && st.st_size == 0;
    ::close(fd_);
    fd_ = -1;
    if (empty) {
      // Nothing of the card got there: no empty card file is left behind.
      ::unlink(prn_.c_str());
      log_("printer: " + prn_.string() + ": " + std::strerror(err) + "; the card was not saved");
    } else {
      log_("printer: " + prn_.string() + ": " + std::strerror(err) +
           "; the card so far stays there");
    }
    reader_.restart();
    return statusForWriteError(err);
  }
  return reader_.feed(byte) ? endCard() : printer_status::kReady;
}

}  // namespace yule
