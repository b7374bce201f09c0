#pragma once
// Where printed cards go on the host (--printer TARGET). Every target turns a host failure into
// a printer status, so that the program sees a printer that failed and carries on:
//   cannot open the file, device or command  -> time-out (nothing answers)
//   disk full, file too large                 -> out of paper with I/O error
//   any other failed write, a broken pipe     -> I/O error
// Bytes that were written stay where they went.
#include <sys/types.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/printer/card_render.h"
#include "host/printer/page_ends.h"
#include "platform/printer.h"

namespace yule {

// Where the targets say what they did or why they failed (one line, without a newline).
using PrinterLog = std::function<void(const std::string&)>;
// Writes "yulecard: LINE" on stderr.
PrinterLog stderrPrinterLog();

// The status that a failed write with `err` (an errno) stands for.
std::uint8_t statusForWriteError(int err);

// A file or device path: the raw stream. The file is created (or emptied) at the first byte of
// the run; every later card is added to it.
class FileTarget final : public PrinterTarget {
 public:
  FileTarget(std::filesystem::path path, PrinterLog log);
  ~FileTarget() override;
  std::uint8_t print(std::uint8_t byte) override;

 private:
  std::filesystem::path path_;
  PrinterLog log_;
  int fd_ = -1;
  bool openedBefore_ = false;
};

// "|COMMAND": each card is piped into a fresh run of COMMAND (through /bin/sh -c), which starts
// at the card's first byte and gets the end of its input after the form feed that ends it.
class PipeTarget final : public PrinterTarget {
 public:
  PipeTarget(std::string command, PrinterLog log);
  ~PipeTarget() override;
  std::uint8_t print(std::uint8_t byte) override;

  // How long a write may wait for a command that does not read, in milliseconds.
  void setBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }

 private:
  bool start();
  // Ends the current card: waits until the command has read it, closes its input and looks at
  // how it ended. Returns the status for the form feed.
  std::uint8_t finishCard();
  // Gives up the current card after a failure.
  void abandonCard();
  bool writeByte(std::uint8_t byte, std::uint8_t& status);
  void reap(bool wait);

  std::string command_;
  PrinterLog log_;
  int fd_ = -1;
  pid_t child_ = -1;
  PageEnds pageEnds_;
  std::vector<pid_t> finished_;  // commands whose input is closed, not yet reaped
  int busyTimeoutMs_ = 30000;
};

// A path ending in .pdf or .png: the card rendered as printed. A PDF gets every card of the run,
// a page each; a PNG shows the last card.
class RenderTarget final : public PrinterTarget {
 public:
  RenderTarget(std::filesystem::path path, CardPaper paper, PrinterLog log);
  std::uint8_t print(std::uint8_t byte) override;

 private:
  std::filesystem::path path_;
  CardPaper paper_;
  PrinterLog log_;
  bool pdf_ = false;
  PageEnds pageEnds_;
  std::vector<std::uint8_t> done_;  // the finished cards of the run (PDF)
  std::vector<std::uint8_t> card_;  // the card being printed
};

// The default: each card is kept in `dir` as card-N.prn (the raw stream) and card-N.pdf, with
// the next N for which neither exists.
class CardFilesTarget final : public PrinterTarget {
 public:
  CardFilesTarget(std::filesystem::path dir, CardPaper paper, PrinterLog log);
  ~CardFilesTarget() override;
  std::uint8_t print(std::uint8_t byte) override;

 private:
  bool startCard();
  // Closes card-N.prn and renders card-N.pdf; returns the status for the form feed.
  std::uint8_t endCard();

  std::filesystem::path dir_;
  CardPaper paper_;
  PrinterLog log_;
  int fd_ = -1;
  int number_ = 0;      // N of the card being printed
  int nextNumber_ = 1;  // where the search for a free N starts
  std::filesystem::path prn_;
  PageEnds pageEnds_;
  std::vector<std::uint8_t> card_;
};

// "cups" or "cups:QUEUE": each card rendered as a PDF on `paper` and handed to the CUPS
// scheduler, to the default printer or to QUEUE. A printer that cannot be found (no scheduler,
// no such queue) fails at the card's first byte with a time-out; a job that the scheduler
// refuses fails at the form feed with an I/O error. The log says CUPS's reason, or the job's
// number.
class CupsTarget final : public PrinterTarget {
 public:
  CupsTarget(std::string queue, CardPaper paper, PrinterLog log);
  ~CupsTarget() override;
  CupsTarget(const CupsTarget&) = delete;
  CupsTarget& operator=(const CupsTarget&) = delete;
  std::uint8_t print(std::uint8_t byte) override;

 private:
  bool findPrinter();
  void closeConnection();
  std::uint8_t submit(const std::vector<std::uint8_t>& card);
  std::string describe() const;

  std::string queue_;  // empty for the default printer
  CardPaper paper_;
  PrinterLog log_;
  void* http_ = nullptr;  // the connection to the scheduler (http_t), CUPS's type kept out of here
  std::string name_;      // the printer found for the card being printed
  PageEnds pageEnds_;
  std::vector<std::uint8_t> card_;
};

struct PrinterSetup {
  std::string target;  // --printer; empty for the default
  CardPaper paper = CardPaper::kSystemDefault;
  std::filesystem::path cardDir = ".";  // where the default target keeps its cards
  PrinterLog log;                       // empty: stderr
};

// The target that --printer names. Returns nullptr with a message for a target that cannot be
// (an empty command, a PDF or PNG in a build without the renderer).
std::unique_ptr<PrinterTarget> makePrinterTarget(const PrinterSetup& setup, std::string& error);

}  // namespace yule
