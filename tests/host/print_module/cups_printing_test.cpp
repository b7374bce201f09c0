// --printer cups against a real scheduler: a cupsd of the test's own (its own folder and socket)
// with a CUPS-PDF queue whose output folder is the test's, a card printed through it and found
// again by its job number, a job refused, and no scheduler at all. Needs root (the CUPS-PDF
// backend runs as root) and the cups and printer-driver-cups-pdf packages.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "card/card_fixture.h"
#include "card/printing.h"
#include "escp/pdf.h"
#include "host/capture/ffmpeg_process.h"
#include "host/print_module/card_render.h"
#include "host/printer/printer_targets.h"
#include "pc/machine.h"

extern char** environ;

namespace yule {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
    out.append(buffer, n);
  ::pclose(p);
  return out;
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// A page of a PDF as ghostscript draws it in grey: the sheet's size and the box around
// everything darker than mid-grey, in inches.
struct Ink {
  double sheetWidth = 0, sheetHeight = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
};

// Every page of `pdf` at `dpi`.
std::vector<Ink> pagesOf(const fs::path& pdf, int dpi = 100) {
  const std::string pgm = run("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pgmraw -r" +
                              std::to_string(dpi) + " -sOutputFile=- '" + pdf.string() + "'");
  std::vector<Ink> pages;
  std::size_t at = 0;
  while (at < pgm.size()) {
    // P5, width, height, largest value, each after blanks and # comments, then one blank.
    long fields[4] = {0, 0, 0, 0};
    std::size_t p = at;
    for (int f = 0; f < 4 && p < pgm.size(); ++f) {
      while (p < pgm.size() &&
             (std::isspace(static_cast<unsigned char>(pgm[p])) || pgm[p] == '#')) {
        if (pgm[p] == '#') p = pgm.find('\n', p);
        if (p == std::string::npos) return pages;
        ++p;
      }
      if (f == 0) {
        if (pgm.compare(p, 2, "P5") != 0) return pages;
        p += 2;
        continue;
      }
      while (p < pgm.size() && std::isdigit(static_cast<unsigned char>(pgm[p])))
        fields[f] = fields[f] * 10 + (pgm[p++] - '0');
    }
    const int width = static_cast<int>(fields[1]), height = static_cast<int>(fields[2]);
    const std::size_t start = p + 1;
    if (width <= 0 || height <= 0 || pgm.size() < start + static_cast<std::size_t>(width) * height)
      break;
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (static_cast<unsigned char>(pgm[start + static_cast<std::size_t>(y) * width + x]) <
            128) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      }
    }
    Ink ink;
    ink.sheetWidth = static_cast<double>(width) / dpi;
    ink.sheetHeight = static_cast<double>(height) / dpi;
    ink.any = x1 >= 0;
    ink.left = static_cast<double>(x0) / dpi;
    ink.top = static_cast<double>(y0) / dpi;
    ink.right = static_cast<double>(x1 + 1) / dpi;
    ink.bottom = static_cast<double>(y1 + 1) / dpi;
    pages.push_back(ink);
    at = start + static_cast<std::size_t>(width) * height;
  }
  return pages;
}

// The scheduler of the test: started in SetUp, stopped by its pid in TearDown.
class CupsPrintingTest : public testing::CardTest {
 protected:
  void SetUp() override {
    testing::CardTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "the CUPS-PDF backend needs root";
    for (const char* tool : {"cupsd", "lpadmin", "gs"}) {
      if (findOnPath(tool).empty() && !fs::exists(fs::path("/usr/sbin") / tool))
        GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(fs::exists("/usr/lib/cups/backend/cups-pdf")) << "printer-driver-cups-pdf";

    // One folder for the whole test process: the CUPS library keeps the first server it is
    // given.
    root_ = fs::temp_directory_path() / ("yulecard-cups-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* sub : {"spool", "tmp", "cache", "state", "ppd", "out"})
      fs::create_directories(root_ / sub);
    // The filters run as lp: they go through the folders, and write their temporary files.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const group* lp = ::getgrnam("lp");
    ASSERT_NE(lp, nullptr) << "no lp group";
    ASSERT_EQ(::chown((root_ / "tmp").c_str(), 0, lp->gr_gid), 0);
    fs::permissions(root_ / "tmp",
                    fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit);
    socket_ = root_ / "cups.sock";
    writeText(root_ / "cupsd.conf", "Listen " + socket_.string() +
                                        "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n"
                                        "</Location>\n");
    writeText(root_ / "cups-files.conf",
              "ServerRoot " + root_.string() + "\nRequestRoot " + (root_ / "spool").string() +
                  "\nTempDir " + (root_ / "tmp").string() + "\nCacheDir " +
                  (root_ / "cache").string() + "\nStateDir " + (root_ / "state").string() +
                  "\nErrorLog " + (root_ / "error_log").string() + "\nAccessLog " +
                  (root_ / "access_log").string() + "\nPageLog " + (root_ / "page_log").string() +
                  "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\n");
    // CUPS-PDF reads the settings of a queue whose address is cups-pdf:/NAME from
    // cups-pdf-NAME.conf beside its own: the output and its log go into the test's folder.
    instance_ = "yulecard-test-" + std::to_string(::getpid());
    pdfConf_ = fs::path("/etc/cups") / ("cups-pdf-" + instance_ + ".conf");
    writeText(pdfConf_,
              "Out " + (root_ / "out").string() + "\nLog " + root_.string() + "\nLabel 2\n");

    std::string cupsd = findOnPath("cupsd").string();
    if (cupsd.empty()) cupsd = "/usr/sbin/cupsd";
    const std::string conf = (root_ / "cupsd.conf").string();
    const std::string files = (root_ / "cups-files.conf").string();
    std::vector<std::string> args = {cupsd, "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&cupsd_, cupsd.c_str(), nullptr, nullptr, argv.data(), environ), 0);

    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
      std::this_thread::sleep_for(100ms);
      up = run("lpstat -r 2>&1").find("is running") != std::string::npos;
    }
    ASSERT_TRUE(up) << "cupsd did not start";
    ASSERT_EQ(std::system(("lpadmin -p PDF -E -v cups-pdf:/" + instance_ +
                           " -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null && lpadmin -d PDF")
                              .c_str()),
              0);
  }

  void TearDown() override {
    stopScheduler();
    std::error_code ec;
    if (!pdfConf_.empty()) fs::remove(pdfConf_, ec);
    if (!root_.empty()) fs::remove_all(root_, ec);
    ::unsetenv("CUPS_SERVER");
    testing::CardTest::TearDown();
  }

  void stopScheduler() {
    if (cupsd_ <= 0) return;
    ::kill(cupsd_, SIGTERM);
    int status = 0;
    ::waitpid(cupsd_, &status, 0);
    cupsd_ = -1;
  }

  // Prints the screen as it is through `target`, with a key ready for a printer error.
  void printThrough(PrinterTarget& target) {
    pc().printer().attach(&target);
    openPrinter();
    testing::runWithKeys("k", printCard);
    pc().printer().attach(nullptr);
  }

  // The file CUPS-PDF made of job `job`, once the job is done.
  fs::path outputOf(int job) {
    const std::string done = "PDF-" + std::to_string(job) + " ";
    for (int i = 0; i < 600; ++i) {
      if (run("lpstat -W completed -o PDF").find(done) != std::string::npos) break;
      std::this_thread::sleep_for(100ms);
    }
    const std::string suffix = "-job_" + std::to_string(job) + ".pdf";
    for (const auto& entry : fs::directory_iterator(root_ / "out")) {
      const std::string name = entry.path().filename().string();
      if (name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return entry.path();
    }
    return {};
  }

  fs::path root_, socket_, pdfConf_;
  std::string instance_;
  pid_t cupsd_ = -1;
  std::vector<std::string> log_;
  PrinterLog log = [this](const std::string& line) { log_.push_back(line); };
};

TEST_F(CupsPrintingTest, ACardArrivesAsOnePagePdfAtItsTrueSize) {
  // A frame round the whole screen, so that the ink shows the card's full extent.
  pc().fillRect(0, 0, 319, 199, 3);
  pc().fillRect(2, 2, 317, 197, 0);
  pc().writeText(12, 15, "Yulecard");

  CupsTarget target("", escp::Paper::kLetter, log);  // the default queue
  printThrough(target);
  ASSERT_EQ(log_.size(), 1u);
  const std::string said = "printer PDF as job ";
  const std::size_t at = log_[0].find(said);
  ASSERT_TRUE(at != std::string::npos && at + said.size() < log_[0].size() &&
              std::isdigit(static_cast<unsigned char>(log_[0][at + said.size()])))
      << log_[0];
  EXPECT_FALSE(testing::textAt(25, 1, "Printer error"));
  const fs::path printed = outputOf(std::stoi(log_[0].substr(at + said.size())));
  ASSERT_FALSE(printed.empty()) << "no PDF from CUPS-PDF; see " << (root_ / "error_log");
  const std::vector<Ink> pages = pagesOf(printed);
  ASSERT_EQ(pages.size(), 1u);

  // 400 dot columns at 60 an inch across, 640 dot rows at 72 an inch down, on a Letter sheet,
  // where the card's own renderer puts them.
  const Ink& ink = pages[0];
  ASSERT_TRUE(ink.any);
  EXPECT_NEAR(ink.sheetWidth, 8.5, 0.02);
  EXPECT_NEAR(ink.sheetHeight, 11.0, 0.02);
  EXPECT_NEAR(ink.right - ink.left, 6.67, 0.04);
  EXPECT_NEAR(ink.bottom - ink.top, 8.89, 0.04);
  testing::FaultyPrinter recorder;
  printThrough(recorder);
  const fs::path direct = dir_ / "direct.pdf";
  std::string error;
  ASSERT_EQ(escp::renderPdf(escp::parse(recorder.taken), direct, escp::Paper::kLetter), "");
  const Ink want = pagesOf(direct).at(0);
  EXPECT_NEAR(ink.left, want.left, 0.04);
  EXPECT_NEAR(ink.top, want.top, 0.04);
}

TEST_F(CupsPrintingTest, ARefusedJobOrNoSchedulerIsAPrinterErrorWithCupsReason) {
  ASSERT_EQ(std::system("cupsreject PDF"), 0);
  CupsTarget refused("PDF", escp::Paper::kLetter, log);
  printThrough(refused);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("CUPS printer PDF refused the card: "), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("not accepting jobs"), std::string::npos) << log_[0];
  EXPECT_EQ(g.errorKey, "k");
  EXPECT_TRUE(testing::textAt(25, 1, "Printer error-Press any key to continue"));

  log_.clear();
  pc().clearScreen();
  CupsTarget missing("NoSuchQueue", escp::Paper::kLetter, log);
  printThrough(missing);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("CUPS printer NoSuchQueue: "), std::string::npos) << log_[0];
  EXPECT_TRUE(testing::textAt(25, 1, "Printer error-Press any key to continue"));

  stopScheduler();
  log_.clear();
  pc().clearScreen();
  CupsTarget gone("PDF", escp::Paper::kLetter, log);
  printThrough(gone);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("no CUPS scheduler is running (nothing answers at " + socket_.string()),
            std::string::npos)
      << log_[0];
  EXPECT_TRUE(testing::textAt(25, 1, "Printer error-Press any key to continue"));
}

// A headless card to "cups" where a scheduler answers but no printer is its default: the run
// says so and exits 1, the card undelivered.
TEST_F(CupsPrintingTest, NoDefaultQueueIsACardNotDeliveredWithExitCode1) {
  ASSERT_EQ(std::system("lpadmin -x PDF"), 0);
  const fs::path err = root_ / "err";
  const std::string bin = YULE_BINARY_DIR;
  // HOME of the test's own: no lpoptions of whoever runs it names a default.
  const int status =
      std::system(("cd '" + root_.string() + "' && HOME='" + root_.string() + "' '" + bin +
                   "/yulecard' --headless --pictures '" + bin +
                   "/test-pictures' --card Ann/Bob --printer cups 2>'" + err.string() + "'")
                      .c_str());
  std::ifstream in(err);
  const std::string said{std::istreambuf_iterator<char>(in), {}};
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  // In CUPS's words ("No default destination.") or, where it gives none, the program's own.
  EXPECT_TRUE(said.find("the default CUPS printer: No default destination") != std::string::npos ||
              said.find("the default CUPS printer: no default printer is set") != std::string::npos)
      << said;
}

TEST(CupsTargetTest, CupsAndCupsColonQueueNameTheScheduler) {
  for (const char* name : {"cups", "cups:Office", "cups.prn", "./cups"}) {
    PrinterSetup setup;
    setup.target = name;
    const Result<std::unique_ptr<CardTarget>> target = makePrinterTarget(setup);
    ASSERT_TRUE(target) << target.reason();
    const bool cups = std::string(name).rfind("cups", 0) == 0 && std::string(name) != "cups.prn";
    EXPECT_EQ(dynamic_cast<CupsTarget*>(target->get()) != nullptr, cups) << name;
  }
}

}  // namespace
}  // namespace yule
