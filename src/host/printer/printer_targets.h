#pragma once
// Where printed cards go on the host (--printer TARGET). Every target turns a host failure into
// a printer status, so that the program sees a printer that failed and carries on:
//   cannot open the file, device or command  -> time-out (nothing answers)
//   disk full, file too large                 -> out of paper with I/O error
//   any other failed write, a broken pipe     -> I/O error
// A target that waits on a slow reader answers busy meanwhile, so the program runs on.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "escp/parse.h"
#include "escp/pdf.h"
#include "files/output_file.h"
#include "host/printer/delivery.h"
#include "messages/status.h"
#include "pc/printer.h"

namespace yule {

// Where the targets say what they did or why they failed (one line, without a newline).
using PrinterLog = std::function<void(const std::string&)>;
// Writes "yulecard: LINE" on stderr.
PrinterLog stderrPrinterLog();

// The creation date that card PDFs carry: SOURCE_DATE_EPOCH when it is set; else, once
// fixCardDates(true) was called (headless runs), 1 January 1970, so that runs are
// byte-identical; else -1, the time of rendering.
void fixCardDates(bool fixed);
long long cardCreationTime();

// The status that a failed write with `err` (an errno) stands for.
std::uint8_t statusForWriteError(int err);

// A target of the host: the port's target that also counts the cards it has delivered whole (a
// file written, a command that has read its card and exited, a job that the scheduler took), so
// that the run knows when a card is out without reading the stream a second time.
class CardTarget : public PrinterTarget {
 public:
  int delivered() const { return delivered_; }

 protected:
  void cardDelivered() { ++delivered_; }

 private:
  int delivered_ = 0;
};

// A file or device path: the raw stream.
// - A regular file gets each card whole at its form feed. It is emptied when the run's first
//   card arrives; every later card is added to it. A card that cannot be written whole is cut
//   back off, and one that the run ends in the middle of is never written.
// - A FIFO (or socket) gets each card whole too, and a card counts as printed once the reader
//   has read all of it. It is opened without waiting; a FIFO that no program reads is a printer
//   that does not answer.
// - A device gets the stream as it is made, byte by byte, as a printer port would.
// (FIDELITY.md: "Cards arrive whole".)
class FileTarget final : public CardTarget {
 public:
  FileTarget(std::filesystem::path path, PrinterLog log);
  ~FileTarget() override;
  FileTarget(const FileTarget&) = delete;
  FileTarget& operator=(const FileTarget&) = delete;
  std::uint8_t print(std::uint8_t byte) override;

  // How long a reader may take nothing, or a FIFO have no reader, in milliseconds.
  void setBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }

 private:
  enum class Kind { kFile, kPipe, kDevice };
  std::uint8_t openTarget();
  std::uint8_t deliver();
  std::uint8_t fail(int err);
  void closeTarget();
  void removeMade();

  std::filesystem::path path_;
  PrinterLog log_;
  int fd_ = -1;
  Kind kind_ = Kind::kFile;
  bool openedBefore_ = false;
  bool created_ = false;  // the run made the file
  dev_t madeDev_ = 0;     // which file that is
  ino_t madeIno_ = 0;
  bool emptied_ = false;     // its old contents are gone (at the first whole card)
  long long wholeSize_ = 0;  // the file's size after its last whole card
  bool waitingForReader_ = false;
  std::chrono::steady_clock::time_point readerDeadline_;
  bool delivering_ = false;
  bool cardStarted_ = false;  // a device has part of a card
  std::vector<std::uint8_t> card_;
  escp::Reader pageEnds_{escp::Reader::Keep::kEnds};
  std::unique_ptr<Delivery> delivery_;
  int busyTimeoutMs_ = kPrinterTimeoutMs;
};

// "|COMMAND": each card is piped whole into a fresh run of COMMAND (through /bin/sh -c, in a
// process group of its own), started at the card's form feed. The card counts as printed when
// the command has read all of it and ended well, or is still running 2 s after the end of its
// input (a viewer). A command that does not read for the time-out, or that is still running
// when the run ends, is ended: SIGTERM to its group, SIGKILL 2 s later. (FIDELITY.md: "Cards
// arrive whole".)
class PipeTarget final : public CardTarget {
 public:
  PipeTarget(std::string command, PrinterLog log);
  ~PipeTarget() override;
  PipeTarget(const PipeTarget&) = delete;
  PipeTarget& operator=(const PipeTarget&) = delete;
  std::uint8_t print(std::uint8_t byte) override;

  // How long the command may read nothing, in milliseconds.
  void setBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }
  // A card counts as printed only once the command has also exited well, within the time-out
  // (for a run that ends on its card: a command still running then would be ended with it).
  void setWaitForExit(bool wait) { waitForExit_ = wait; }

 private:
  enum class State { kCollecting, kWriting, kExiting, kEnding };
  std::uint8_t step();
  void closeInput();
  void reapRunning();

  std::string command_;
  PrinterLog log_;
  State state_ = State::kCollecting;
  std::vector<std::uint8_t> card_;
  escp::Reader pageEnds_{escp::Reader::Keep::kEnds};
  std::unique_ptr<Delivery> delivery_;
  std::unique_ptr<CommandEnder> ender_;
  int input_ = -1;
  pid_t child_ = -1;
  std::chrono::steady_clock::time_point exitDeadline_;
  std::uint8_t failure_ = 0;    // the status to answer once an ended command is gone
  std::vector<pid_t> running_;  // commands that had their card and run on
  int busyTimeoutMs_ = kPrinterTimeoutMs;
  bool waitForExit_ = false;
};

// A path ending in .pdf or .png: the card rendered as printed. A PDF gets every card of the run,
// a page each, added at each card's form feed at the same cost for every card; a PNG shows the
// last card.
class RenderTarget final : public CardTarget {
 public:
  RenderTarget(std::filesystem::path path, escp::Paper paper, PrinterLog log);
  ~RenderTarget() override;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  std::uint8_t print(std::uint8_t byte) override;

 private:
  std::filesystem::path path_;
  escp::Paper paper_;
  PrinterLog log_;
  bool pdf_ = false;
  std::unique_ptr<escp::PdfBook> book_;  // the PDF's pages so far
  escp::Reader reader_;                  // the card being printed, read as it comes
  bool inCard_ = false;
};

// The default: each card is kept in `dir` as card-N.prn (the raw stream) and card-N.pdf, with
// the next N for which neither exists. A card is written as a file of no name and named
// card-N.prn only once it is whole, by a link that takes no name that is there (so two runs in
// one folder never take one N, and a run killed mid-card leaves nothing); card-N.pdf follows it
// the same way. A write that fails is told at the card's form feed. (FIDELITY.md: "Cards arrive
// whole".)
class CardFilesTarget final : public CardTarget {
 public:
  CardFilesTarget(std::filesystem::path dir, escp::Paper paper, PrinterLog log);
  ~CardFilesTarget() override;
  std::uint8_t print(std::uint8_t byte) override;

 private:
  bool startCard();
  // Names card-N.prn and renders card-N.pdf; returns the status for the form feed.
  std::uint8_t endCard();
  std::uint8_t failCard(int err);

  std::filesystem::path dir_;
  escp::Paper paper_;
  PrinterLog log_;
  OutputFile prn_;  // the card being printed, until it is whole
  bool inCard_ = false;
  int nextNumber_ = 1;   // where the search for a free N starts
  escp::Reader reader_;  // the card being printed, read as it comes
};

// "cups" or "cups:QUEUE": each card rendered as a PDF on `paper` and handed to the CUPS
// scheduler, to the default printer or to QUEUE. A printer that cannot be found (no scheduler,
// no such queue) fails at the card's first byte with a time-out; a job that the scheduler
// refuses fails at the form feed with an I/O error. The log says CUPS's reason, or the job's
// number.
class CupsTarget final : public CardTarget {
 public:
  CupsTarget(std::string queue, escp::Paper paper, PrinterLog log);
  ~CupsTarget() override;
  CupsTarget(const CupsTarget&) = delete;
  CupsTarget& operator=(const CupsTarget&) = delete;
  std::uint8_t print(std::uint8_t byte) override;

 private:
  bool findPrinter();
  void closeConnection();
  std::uint8_t submit(const escp::Page& card);
  std::string describe() const;

  std::string queue_;  // empty for the default printer
  escp::Paper paper_;
  PrinterLog log_;
  void* http_ = nullptr;  // the connection to the scheduler (http_t), CUPS's type kept out of here
  std::string name_;      // the printer found for the card being printed
  escp::Reader reader_;   // the card being printed, read as it comes
  bool inCard_ = false;
};

// The kinds of target that --printer takes, for the help, the settings file's target and
// makePrinterTarget. Each kind is more particular than the ones before it: a target is of the
// last kind that takes it ("|lpr x.pdf" is a command, "cups:x.pdf" a queue, "x.pdf" a card).
struct PrinterKind {
  enum Kind { kFile, kRendered, kCups, kCommand } kind;
  const char* form;
  const char* what;
  bool (*takes)(std::string_view target);
};
namespace printer_kinds {
bool anyPath(std::string_view target);
bool pdfOrPng(std::string_view target);   // by its extension, in any case
bool cupsQueue(std::string_view target);  // "cups" or "cups:QUEUE"
bool command(std::string_view target);    // "|COMMAND"
}  // namespace printer_kinds
inline constexpr PrinterKind kPrinterKinds[] = {
    {PrinterKind::kFile, "a file or device", "the raw printer stream", printer_kinds::anyPath},
    {PrinterKind::kRendered, "a .pdf or .png file", "the card as printed", printer_kinds::pdfOrPng},
    {PrinterKind::kCups, "'cups' or 'cups:QUEUE'", "the card as a PDF to the CUPS printer",
     printer_kinds::cupsQueue},
    {PrinterKind::kCommand, "'|COMMAND'", "the stream piped to COMMAND", printer_kinds::command},
};
// The kind of `target` (not empty: that is the default, card files).
PrinterKind::Kind printerKindOf(std::string_view target);
// Whether `target` names a file of ours to write (not a queue or a command).
inline bool printerNamesFile(std::string_view target) {
  if (target.empty()) return false;
  const PrinterKind::Kind kind = printerKindOf(target);
  return kind == PrinterKind::kFile || kind == PrinterKind::kRendered;
}

struct PrinterSetup {
  std::string target;  // --printer; empty for the default
  escp::Paper paper = escp::Paper::kSystemDefault;
  std::filesystem::path cardDir = ".";  // where the default target keeps its cards
  PrinterLog log;                       // empty: stderr
  // Card PDFs dated by SOURCE_DATE_EPOCH or else 1 January 1970 (headless runs), so that two
  // runs give the same bytes.
  bool fixedDates = false;
  // The run ends on its card: a command counts as printing it once it has exited.
  bool deliverBeforeEnd = false;
};

// The target that --printer names, or why it cannot be (an empty command, a queue or a PNG
// without the print module).
Result<std::unique_ptr<CardTarget>> makePrinterTarget(const PrinterSetup& setup);

}  // namespace yule
