// The printer port and the device file "lpt1:".
#include "pc/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "card/card_fixture.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule {
namespace {

using testing::FaultyPrinter;

TEST(PrinterFile, StatusesBecomeTheFilesErrors) {
  struct Row {
    std::uint8_t status;
    int error;
  };
  const Row rows[] = {
      {0x90, 0},
      {0x10, 0},
      {0x40, 0},
      {0x80, 0},
      {0xD0, 0},
      {0x20, 0},  // out of paper alone
                  // is no error for the
                  // file
      {0x30, 0},
      {0x28, 27},
      {0x29, 27},
      {0x08, 25},
      {0x09, 25},
      {0x01, 24},
      {0x21, 24},
      {0x11, 24},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(printerFileError(r.status), r.error) << "status " << int(r.status);
  }
  EXPECT_STREQ(printerErrorText(24), "Device Timeout");
  EXPECT_STREQ(printerErrorText(25), "Device Fault");
  EXPECT_STREQ(printerErrorText(27), "Out of Paper");
}

class PrinterFileTest : public ::testing::Test {
 protected:
  void SetUp() override { resetProgram(MachineConfig{}); }
  void TearDown() override { pc().printer().attach(nullptr); }
  std::string sent(const FaultyPrinter& p) { return {p.offered.begin(), p.offered.end()}; }
};

TEST_F(PrinterFileTest, TextsGoOutUnchanged) {
  FaultyPrinter printer;
  pc().printer().attach(&printer);
  PrinterFile& lpt = pc().printerFile();
  lpt.open();
  lpt.setWidth(255);
  EXPECT_EQ(lpt.print("AB\r", false), 0);  // a carriage return goes out alone
  EXPECT_EQ(lpt.print("C", true), 0);      // the end of line is CR LF
  EXPECT_EQ(lpt.print(std::string(1000, 'x'), false), 0);
  EXPECT_EQ(sent(printer), "AB\rC\r\n" + std::string(1000, 'x'));  // no line break at 255
}

TEST_F(PrinterFileTest, ANarrowerLineBreaksBeforeTheCharacterPastTheWidth) {
  FaultyPrinter printer;
  pc().printer().attach(&printer);
  PrinterFile& lpt = pc().printerFile();
  lpt.open();  // width 80
  EXPECT_EQ(lpt.print(std::string(81, 'x'), false), 0);
  EXPECT_EQ(sent(printer), std::string(80, 'x') + "\r\n" + "x");
}

TEST_F(PrinterFileTest, AFailedByteStopsTheText) {
  FaultyPrinter printer(2, 0x08);
  pc().printer().attach(&printer);
  PrinterFile& lpt = pc().printerFile();
  lpt.open();
  lpt.setWidth(255);
  EXPECT_EQ(lpt.print("ABCDE", true), 25);
  EXPECT_EQ(sent(printer), "ABC");  // the failed byte was offered, nothing after it
}

TEST_F(PrinterFileTest, NothingConnectedTimesOutAndAClosedFileIsNoFile) {
  PrinterFile& lpt = pc().printerFile();
  EXPECT_EQ(lpt.print("A", false), 52);
  lpt.open();
  EXPECT_EQ(lpt.print("A", false), 24);
  pc().closeAllFiles();
  EXPECT_FALSE(lpt.isOpen());
}

// A busy printer is asked again with the clock running, so the host keeps being met.
TEST(PrinterPort, ABusyPrinterIsAskedAgainWithTheClockRunning) {
  resetProgram(MachineConfig{});
  struct Slow final : PrinterTarget {
    int busyLeft = 30;
    std::vector<std::uint8_t> offered;
    std::uint8_t print(std::uint8_t byte) override {
      offered.push_back(byte);
      return busyLeft-- > 0 ? printer_status::kBusy : printer_status::kReady;
    }
  } slow;
  testing::HookHost host;
  int syncs = 0;
  host.onSync = [&](Keyboard&) { ++syncs; };
  Machine& m = pc();
  m.attach(&host);
  m.printer().attach(&slow);
  const VTime before = m.now();
  EXPECT_EQ(m.printer().send('x'), printer_status::kReady);
  EXPECT_EQ(slow.offered, std::vector<std::uint8_t>(31, 'x'));
  EXPECT_GE(m.now() - before, 30 * kBusyPoll);
  EXPECT_GE(syncs, 17);  // 0.3 s of frames
  m.printer().attach(nullptr);
  m.attach(nullptr);
}

}  // namespace
}  // namespace yule
