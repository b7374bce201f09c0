// The targets that keep cards as files of their own: rendered (.pdf, .png) and the default
// card-N.prn with card-N.pdf. Each reads the card as it comes (escp's reader: the one parse a
// card has) and, at its form feed, writes the page that it read.
#include <cerrno>
#include <cstdio>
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
  // A PDF grows by a page a card, and is whole after each; a PNG shows the last card.
  if (pdf_) {
    if (!book_) book_ = std::make_unique<escp::PdfBook>(path_, paper_, cardCreationTime());
    written = book_->addPage(card, error) && book_->update(error);
  } else if (const Result<const PrintModule*> print = printModule(); !print) {
    error = print.reason();
  } else if (const Status drawn = (*print)->renderCardPng(card, path_); !drawn) {
    error = drawn.reason();
  } else {
    written = true;
  }
  if (!written) {
    log_("printer: " + path_.string() + ": " + error);
    return printer_status::kIoError;
  }
  log_("card printed to " + path_.string());
  cardDelivered();
  return printer_status::kReady;
}

// --- card-N.prn and card-N.pdf ---

CardFilesTarget::CardFilesTarget(std::filesystem::path dir, escp::Paper paper, PrinterLog log)
    : dir_(std::move(dir)), paper_(paper), log_(std::move(log)) {}

CardFilesTarget::~CardFilesTarget() {
  if (inCard_) log_("printer: the run ended in the middle of a card; it was not saved");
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
  std::string error;
  const std::string name = "card-" + std::to_string(nextNumber_) + ".prn";
  if (!prn_.open(placeIn(dir_, name), error, Placing::kNew)) {
    log_("printer: " + error);
    return false;
  }
  inCard_ = true;
  reader_.restart();
  return true;
}

std::uint8_t CardFilesTarget::failCard(int err) {
  prn_.abandon();
  inCard_ = false;
  reader_.restart();
  log_("printer: " + placeIn(dir_, "card-" + std::to_string(nextNumber_) + ".prn").string() + ": " +
       std::strerror(err) + "; the card was not saved");
  return statusForWriteError(err);
}

std::uint8_t CardFilesTarget::endCard() {
  const escp::Page card = cardPage(reader_);
  if (std::fflush(prn_.stream()) != 0) return failCard(errno ? errno : EIO);
  inCard_ = false;
  // The first N whose names are both free: a name taken in any way, a link that leads nowhere
  // included, is passed over, and the link that names card-N.prn is what takes N.
  std::filesystem::path prn, pdf;
  std::string error;
  for (int n = nextNumber_;; ++n) {
    const std::string stem = "card-" + std::to_string(n);
    prn = placeIn(dir_, stem + ".prn");
    pdf = placeIn(dir_, stem + ".pdf");
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(pdf, ec))) continue;
    prn_.rename(prn);
    if (prn_.commit(error)) {
      nextNumber_ = n + 1;
      break;
    }
    if (!prn_.taken()) {
      log_("printer: " + error + "; the card was not saved");
      return printer_status::kIoError;
    }
  }
  cardDelivered();
  escp::PdfBook book(pdf, paper_, cardCreationTime(), Placing::kNew);
  if (book.addPage(card, error) && book.finish(error)) {
    log_("card saved as " + prn.string() + " and " + pdf.string());
  } else {
    log_("card saved as " + prn.string() + " (no PDF: " + error + ")");
  }
  return printer_status::kReady;
}

std::uint8_t CardFilesTarget::print(std::uint8_t byte) {
  if (!inCard_ && !startCard()) return printer_status::kTimeOut;
  if (std::fputc(byte, prn_.stream()) == EOF) return failCard(errno ? errno : EIO);
  return reader_.feed(byte) ? endCard() : printer_status::kReady;
}

}  // namespace yule
