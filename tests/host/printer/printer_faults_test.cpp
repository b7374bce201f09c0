// Printers that stall or vanish, the whole road from the card maker: for each fault, what the
// screen showed, what arrived (whole cards only) and that no command is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "card/card_fixture.h"
#include "card/greeting.h"
#include "card/printing.h"
#include "host/printer/printer_targets.h"

namespace yule {
namespace {

namespace fs = std::filesystem;
using testing::HookHost;
using testing::runWithKeys;
using testing::textAt;

constexpr std::size_t kCardBytes = 32976;
// The time-out of the rows about a printer that never takes the card: short, as each of them
// waits it out. The other rows' readers are prompt, however busy the machine is: their time-out
// only stops a fault from hanging the test.
constexpr int kTimeoutMs = 300;
constexpr int kPatientMs = 30000;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Counts the bytes offered to the target it passes them to, so that a row can act mid-card.
class Counting final : public PrinterTarget {
 public:
  explicit Counting(PrinterTarget& target) : target_(target) {}
  std::uint8_t print(std::uint8_t byte) override {
    ++offered;
    return target_.print(byte);
  }
  long offered = 0;

 private:
  PrinterTarget& target_;
};

// A disk that holds one card and a little: a small tmpfs where one can be mounted, else a limit
// on the size of files, which fails writes the way a full disk does (EFBIG).
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_);
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=40k") == 0;
    if (!mounted_) {
      ::getrlimit(RLIMIT_FSIZE, &old_);
      rlimit small = old_;
      small.rlim_cur = 40000;
      ::setrlimit(RLIMIT_FSIZE, &small);
      oldXfsz_ = ::signal(SIGXFSZ, SIG_IGN);
    }
  }
  ~SmallDisk() {
    if (mounted_) {
      ::umount(dir_.c_str());
    } else {
      ::setrlimit(RLIMIT_FSIZE, &old_);
      ::signal(SIGXFSZ, oldXfsz_);
    }
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
  rlimit old_{};
  void (*oldXfsz_)(int) = SIG_DFL;
};

class PrinterFaultTableTest : public testing::CardTest {};

TEST_F(PrinterFaultTableTest, NothingKillsHangsOrHalfDelivers) {
  std::vector<std::string> lines;
  const PrinterLog log = [&](const std::string& line) { lines.push_back(line); };
  const fs::path fifo = dir_ / "printer.fifo";
  const fs::path pidFile = dir_ / "command.pid";
  const fs::path out = dir_ / "out.prn";
  const fs::path disk = dir_ / "disk";
  // A stalled command goes on only once this file is there, which is after its run: it would
  // deliver then, unless it was ended.
  const fs::path go = dir_ / "go";
  const std::string stall = "while [ ! -e '" + go.string() + "' ]; do sleep 0.05; done; ";
  // A command that says which process group it leads, then does `rest`.
  const auto command = [&](const std::string& rest) {
    return "echo $$ > '" + pidFile.string() + "'; " + rest;
  };
  const std::string cardToOut = "cat > '" + out.string() + "'";

  struct Row {
    const char* name;
    std::function<std::unique_ptr<PrinterTarget>()> make;
    long closeAfter;    // bytes offered before the window is closed; -1: it stays open
    bool printerError;  // the screen shows the program's printer error
    const char* log;    // a part of what stderr says
    std::function<std::string()> arrived;
    std::string expected;  // what arrived
    std::function<void()> setUp = [] {};
    int timeoutMs = kPatientMs;
  };
  std::thread reader;
  std::atomic<bool> runOver{false};
  std::string readerGot;
  std::unique_ptr<SmallDisk> smallDisk;
  const Row rows[] = {
      {"a FIFO whose reader leaves after 1,000 bytes",
       [&] { return std::make_unique<FileTarget>(fifo, log); }, -1, true,
       "reader went before it had read the whole card", [&] { return readerGot; },
       std::string(1000, 'r'),
       [&] {
         ::mkfifo(fifo.c_str(), 0600);
         // Open before the run starts, so that the writer never finds the FIFO without it.
         const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
         reader = std::thread([&, fd] {
           // Reads until it has its share or the run is over, so that a fault cannot hang it.
           char buffer[1000];
           std::size_t got = 0;
           while (got < sizeof buffer && !runOver) {
             const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
             if (n > 0) got += static_cast<std::size_t>(n);
             if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
           }
           ::close(fd);
           readerGot = std::string(got, 'r');
         });
       }},
      {"a FIFO with no reader", [&] { return std::make_unique<FileTarget>(fifo, log); }, -1, true,
       "no program has read", [] { return std::string(); }, "",
       [&] { ::mkfifo(fifo.c_str(), 0600); }, kTimeoutMs},
      {"a command that stalls past the time-out, then would deliver",
       [&] { return std::make_unique<PipeTarget>(command(stall + cardToOut), log); }, -1, true,
       "has not read the card", [&] { return readAll(out); }, "", [] {}, kTimeoutMs},
      {"a command that exits 3",
       [&] { return std::make_unique<PipeTarget>(command(cardToOut + "; exit 3"), log); }, -1, true,
       "exited with status 3", [&] { return std::to_string(readAll(out).size()); },
       std::to_string(kCardBytes)},
      {"a window closed mid-card, a command",
       [&] { return std::make_unique<PipeTarget>(command(cardToOut), log); }, 12345, false,
       "not sent", [&] { return std::to_string(fs::exists(out)); }, "0"},
      {"a window closed mid-card, a file", [&] { return std::make_unique<FileTarget>(out, log); },
       12345, false, "not written", [&] { return readAll(out); }, "the last card",
       [&] { std::ofstream(out) << "the last card"; }},
      {"a window closed mid-card, a device: it has the stream as made",
       [&] { return std::make_unique<FileTarget>("/dev/null", log); }, 12345, false,
       "the run ended in the middle of a card on /dev/null", [] { return std::string(); }, ""},
      {"a window closed while a command stalls",
       [&] { return std::make_unique<PipeTarget>(command(stall + cardToOut), log); },
       static_cast<long>(kCardBytes) + 20, false, "was taking a card",
       [&] { return std::to_string(fs::exists(out)); }, "0"},
      {"a full disk: the second card is cut off",
       [&] { return std::make_unique<FileTarget>(disk / "cards.prn", log); }, -1, true, "cards.prn",
       [&] { return std::to_string(readAll(disk / "cards.prn").size()); },
       std::to_string(kCardBytes), [&] { smallDisk = std::make_unique<SmallDisk>(disk); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove(fifo);
    fs::remove(pidFile);
    fs::remove(out);
    fs::remove(go);
    runOver = false;
    r.setUp();
    lines.clear();
    {
      std::unique_ptr<PrinterTarget> target = r.make();
      if (auto* pipe = dynamic_cast<PipeTarget*>(target.get())) pipe->setBusyTimeoutMs(r.timeoutMs);
      if (auto* file = dynamic_cast<FileTarget*>(target.get())) file->setBusyTimeoutMs(r.timeoutMs);
      Counting counting(*target);
      HookHost host;
      host.onSync = [&](Keyboard&) {
        if (r.closeAfter >= 0 && counting.offered >= r.closeAfter) pc().requestEnd(0);
      };
      pc().attach(&host);
      pc().printer().attach(&counting);
      menuState();
      pc().clearScreen();
      openPrinter();
      // A full disk takes one card, then fails the next.
      const std::string keys = smallDisk ? "{Space}Alice{Enter}Bob{Enter}{Space}A{Enter}B{Enter}"
                                         : "{Space}Alice{Enter}Bob{Enter}";
      EXPECT_FALSE(runWithKeys(keys, showInstructions));
      EXPECT_EQ(textAt(25, 1, "Printer error-Press any key to continue"), r.printerError);
      pc().printer().attach(nullptr);
      pc().attach(nullptr);
    }
    runOver = true;
    if (reader.joinable()) reader.join();
    std::ofstream{go};
    std::string said;
    for (const std::string& line : lines)
      said += line + "\n";
    EXPECT_NE(said.find(r.log), std::string::npos) << said;
    EXPECT_EQ(r.arrived(), r.expected);
    smallDisk.reset();
    // No command is left, not even one its shell started.
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    if (fs::exists(pidFile)) {
      const pid_t group = std::stoi(readAll(pidFile));
      EXPECT_EQ(::kill(-group, 0), -1);
      EXPECT_EQ(errno, ESRCH);
    }
  }
}

}  // namespace
}  // namespace yule
