// Where printed cards go on the host: files and devices, pipes and the default card files.
#include "host/printer/printer_targets.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace yule {
namespace {

namespace fs = std::filesystem;
using namespace printer_status;

// A short card: ESC 3 24, one band of 4 columns that hold 12 (a form feed's code), the form feed.
const std::vector<std::uint8_t> kCard = {27, '3', 24, 27, 'K', 4, 0, 12, 12, 12, 12, 13, 10, 12};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PrinterTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::freshTestDir("yule_targets");
    log_ = [this](const std::string& line) { lines_.push_back(line); };
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Sends bytes until one fails, offering a byte again while the target is busy as the printer
  // service does; returns the statuses.
  static std::vector<std::uint8_t> send(PrinterTarget& t, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> statuses;
    for (std::uint8_t b : bytes) {
      std::uint8_t status;
      while ((status = t.print(b)) == kBusy) {
      }
      statuses.push_back(status);
      if (statuses.back() & kFailureBits) break;
    }
    return statuses;
  }
  bool logged(const std::string& part) const {
    for (const std::string& l : lines_) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  fs::path dir_;
  PrinterLog log_;
  std::vector<std::string> lines_;
};

// Two runs on one printer file: the first has it until its end, and the second fails at its
// first card, saying why, instead of mixing its cards in; a raw file and a card PDF alike.
TEST_F(PrinterTargetTest, TwoRunsOnOneFileNeverMix) {
  for (const char* name : {"cards.prn", "cards.pdf"}) {
    SCOPED_TRACE(name);
    PrinterSetup setup;
    setup.target = (dir_ / name).string();
    setup.log = log_;
    Result<std::unique_ptr<CardTarget>> madeFirst = makePrinterTarget(setup);
    Result<std::unique_ptr<CardTarget>> madeSecond = makePrinterTarget(setup);
    ASSERT_TRUE(madeFirst && madeSecond) << madeFirst.reason() << madeSecond.reason();
    const std::unique_ptr<PrinterTarget> first = std::move(*madeFirst);
    const std::unique_ptr<PrinterTarget> second = std::move(*madeSecond);
    EXPECT_EQ(send(*first, kCard).back(), kReady);
    const std::string after = readAll(dir_ / name);
    const std::vector<std::uint8_t> statuses = send(*second, kCard);
    EXPECT_TRUE(statuses.back() & kFailureBits);
    EXPECT_TRUE(logged("by another program")) << name;
    EXPECT_EQ(readAll(dir_ / name), after);
    EXPECT_EQ(send(*first, kCard).back(), kReady);  // the first goes on
    lines_.clear();
  }
}

TEST_F(PrinterTargetTest, AFileGetsTheRawStreamAndFailuresBecomeStatuses) {
  const fs::path out = dir_ / "card.prn";
  std::ofstream(out) << "old contents";
  {
    FileTarget t(out, log_);
    EXPECT_EQ(send(t, kCard).back(), kReady);
    EXPECT_EQ(send(t, kCard).back(), kReady);
  }
  EXPECT_EQ(readAll(out),
            std::string(kCard.begin(), kCard.end()) + std::string(kCard.begin(), kCard.end()));

  FileTarget missing(dir_ / "no" / "card.prn", log_);
  EXPECT_EQ(missing.print(27), kTimeOut);
  EXPECT_TRUE(logged("cannot open"));

  FileTarget full("/dev/full", log_);
  const std::uint8_t status = full.print(27);
  EXPECT_EQ(status, kOutOfPaper | kIoError);  // error 27 through the printer file
  EXPECT_EQ(printerFileError(status), 27);
}

TEST_F(PrinterTargetTest, DefaultCardsTakeTheNextFreeNumber) {
  std::ofstream(dir_ / "card-1.prn") << "x";
  std::ofstream(dir_ / "card-2.pdf") << "x";
  CardFilesTarget t(dir_, escp::Paper::kSystemDefault, log_);
  EXPECT_EQ(send(t, kCard).back(), kReady);
  EXPECT_EQ(readAll(dir_ / "card-3.prn"), std::string(kCard.begin(), kCard.end()));
  EXPECT_TRUE(logged("card-3.prn"));
  send(t, kCard);
  EXPECT_TRUE(fs::exists(dir_ / "card-4.prn"));
  EXPECT_EQ(readAll(dir_ / "card-1.prn"), "x");
}

TEST_F(PrinterTargetTest, DefaultCardsMakeTheirFolderAtTheFirstCard) {
  const fs::path folder = dir_ / "Documents" / "Yulecard";
  CardFilesTarget t(folder, escp::Paper::kSystemDefault, log_);
  EXPECT_FALSE(fs::exists(dir_ / "Documents"));
  EXPECT_EQ(send(t, kCard).back(), kReady);
  EXPECT_EQ(readAll(folder / "card-1.prn"), std::string(kCard.begin(), kCard.end()));
}

TEST_F(PrinterTargetTest, DefaultCardsTakeNoLinkedNameAndLeaveNoEmptyFile) {
  // A link, even one that leads nowhere, takes its number: nothing is written through it.
  fs::create_symlink(dir_ / "elsewhere.pdf", dir_ / "card-1.pdf");
  fs::create_symlink(dir_ / "elsewhere.prn", dir_ / "card-2.prn");
  {
    CardFilesTarget t(dir_, escp::Paper::kSystemDefault, log_);
    EXPECT_EQ(send(t, kCard).back(), kReady);
  }
  EXPECT_EQ(readAll(dir_ / "card-3.prn"), std::string(kCard.begin(), kCard.end()));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.pdf"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.prn"));

  // A disk that takes nothing more (a file size limit fails writes as a full one does): the
  // card fails at its end, and no file is left of it.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit none = old;
  none.rlim_cur = 0;
  void (*oldXfsz)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &none);
  std::vector<std::uint8_t> statuses;
  {
    CardFilesTarget t(dir_, escp::Paper::kSystemDefault, log_);
    statuses = send(t, kCard);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldXfsz);
  EXPECT_EQ(statuses.size(), kCard.size());
  EXPECT_EQ(statuses.back(), kOutOfPaper | kIoError);
  EXPECT_FALSE(fs::exists(dir_ / "card-4.prn"));
  EXPECT_TRUE(logged("was not saved"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

// A card is named only once it is whole: one that the run ends in the middle of leaves no file,
// and two runs printing into one folder at once each take an N of their own.
TEST_F(PrinterTargetTest, DefaultCardsAreNamedWholeAndNeverShareANumber) {
  const std::string card(kCard.begin(), kCard.end());
  const std::vector<std::uint8_t> half(kCard.begin(), kCard.begin() + 7);
  const std::vector<std::uint8_t> rest(kCard.begin() + 7, kCard.end());
  {
    CardFilesTarget cut(dir_, escp::Paper::kSystemDefault, log_);
    send(cut, half);
  }
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(logged("the run ended in the middle of a card; it was not saved"));

  CardFilesTarget first(dir_, escp::Paper::kSystemDefault, log_);
  CardFilesTarget second(dir_, escp::Paper::kSystemDefault, log_);
  send(first, half);
  EXPECT_EQ(send(second, kCard).back(), kReady);
  EXPECT_EQ(send(first, rest).back(), kReady);
  EXPECT_EQ(send(second, kCard).back(), kReady);
  for (const char* name : {"card-1.prn", "card-2.prn", "card-3.prn"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readAll(dir_ / name), card);
    fs::path pdf = dir_ / name;
    EXPECT_EQ(readAll(pdf.replace_extension(".pdf")).rfind("%PDF-", 0), 0u);
  }
  EXPECT_TRUE(logged("card saved as " + (dir_ / "card-2.prn").string()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 6);
}

TEST_F(PrinterTargetTest, DefaultCardsInAFolderThatCannotBeWritten) {
  std::ofstream(dir_ / "file") << "x";
  CardFilesTarget under(dir_ / "file" / "cards", escp::Paper::kSystemDefault, log_);
  EXPECT_EQ(under.print(27), kTimeOut);
  EXPECT_TRUE(logged("cannot make the folder"));
}

TEST_F(PrinterTargetTest, APipeGetsEachCardAsOneRun) {
  const fs::path out = dir_ / "piped";
  PipeTarget t("cat >> '" + out.string() + "'; echo run >> '" + out.string() + ".runs'", log_);
  EXPECT_EQ(send(t, kCard).back(), kReady);
  EXPECT_EQ(send(t, kCard).back(), kReady);
  EXPECT_EQ(readAll(out),
            std::string(kCard.begin(), kCard.end()) + std::string(kCard.begin(), kCard.end()));
  EXPECT_EQ(readAll(out.string() + ".runs"), "run\nrun\n");
}

TEST_F(PrinterTargetTest, APipeThatFailsIsAPrinterThatFails) {
  struct Row {
    const char* command;
    const char* log;
  };
  const Row rows[] = {
      {"exit 0", "read"},  // gone at once, with the card unread
      {"cat >/dev/null; exit 3", "exited with status 3"},
      {"no-such-command-here 2>/dev/null", "read"},
  };
  for (const Row& r : rows) {
    lines_.clear();
    PipeTarget t(r.command, log_);
    const std::vector<std::uint8_t> statuses = send(t, kCard);
    EXPECT_EQ(statuses.back(), kIoError) << r.command;
    EXPECT_TRUE(logged(r.log)) << r.command << ": " << (lines_.empty() ? "" : lines_[0]);
  }
  // A command that never reads: the printer times out instead of hanging the program. (It would
  // end of itself long after the time-out, however busy the machine; it is ended before then.)
  PipeTarget stuck("sleep 60", log_);
  stuck.setBusyTimeoutMs(100);
  EXPECT_EQ(send(stuck, kCard).back(), kTimeOut);
}

// Each spelling of --printer makes its kind of target: the most particular kind that takes it.
// Each kind of target tells when a card is out whole, and only then: the run ends on it.
TEST_F(PrinterTargetTest, EachTargetCountsTheCardsItDelivered) {
  const std::string cards = (dir_ / "cards").string();
  struct Row {
    std::string target;
    int delivered;
  };
  const Row rows[] = {
      {"", 2},                                   // card-N.prn and card-N.pdf
      {(dir_ / "raw.prn").string(), 2},          // a file
      {(dir_ / "cards.pdf").string(), 2},        // rendered
      {"/dev/null", 2},                          // a device
      {"|cat >/dev/null", 2},                    // a command
      {"|cat >/dev/null; exit 1", 0},            // a command that fails
      {(dir_ / "no" / "such.prn").string(), 0},  // nothing answers
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    PrinterSetup setup;
    setup.target = row.target;
    setup.cardDir = cards;
    setup.log = log_;
    Result<std::unique_ptr<CardTarget>> made = makePrinterTarget(setup);
    ASSERT_TRUE(made.ok()) << made.reason();
    CardTarget& target = **made;
    const std::vector<std::uint8_t> half(kCard.begin(), kCard.begin() + 7);
    send(target, half);
    EXPECT_EQ(target.delivered(), 0);
    send(target, std::vector<std::uint8_t>(kCard.begin() + 7, kCard.end()));
    send(target, kCard);
    EXPECT_EQ(target.delivered(), row.delivered);
  }
}

TEST_F(PrinterTargetTest, TheTargetForEachSpelling) {
  enum Made { kCardFiles, kPipe, kFile, kRender };
  struct Row {
    const char* target;
    Made made;
    PrinterKind::Kind kind;
  };
  for (const Row& row : {
           Row{"", kCardFiles, PrinterKind::kFile},
           Row{"|  lpr -o raw", kPipe, PrinterKind::kCommand},
           Row{"|lpr card.pdf", kPipe, PrinterKind::kCommand},
           Row{"/dev/usb/lp0", kFile, PrinterKind::kFile},
           Row{"cups.prn", kFile, PrinterKind::kFile},
           Row{"card.PDF", kRender, PrinterKind::kRendered},
           Row{"cups.pdf", kRender, PrinterKind::kRendered},
           Row{"card.png", kRender, PrinterKind::kRendered},
       }) {
    SCOPED_TRACE(row.target);
    PrinterSetup setup;
    setup.log = log_;
    setup.target = row.target;
    if (row.made == kFile || row.made == kRender) setup.target = (dir_ / row.target).string();
    if (!setup.target.empty()) {
      EXPECT_EQ(printerKindOf(setup.target), row.kind);
    }
    const Result<std::unique_ptr<CardTarget>> made = makePrinterTarget(setup);
    ASSERT_TRUE(made) << made.reason();
    PrinterTarget* target = made->get();
    switch (row.made) {
      case kCardFiles:
        EXPECT_NE(dynamic_cast<CardFilesTarget*>(target), nullptr);
        break;
      case kPipe:
        EXPECT_NE(dynamic_cast<PipeTarget*>(target), nullptr);
        break;
      case kFile:
        EXPECT_NE(dynamic_cast<FileTarget*>(target), nullptr);
        break;
      case kRender:
        EXPECT_NE(dynamic_cast<RenderTarget*>(target), nullptr);
        break;
    }
  }
  EXPECT_EQ(printerKindOf("cups"), PrinterKind::kCups);
  EXPECT_EQ(printerKindOf("cups:x.pdf"), PrinterKind::kCups);
  PrinterSetup empty;
  empty.target = "| ";
  const Result<std::unique_ptr<CardTarget>> none = makePrinterTarget(empty);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.reason(), "--printer: '|' must be followed by a command");
}

}  // namespace
}  // namespace yule
