// Printing the card: the stream of one card, and printer failures from the first byte to the
// form feed, through the printer file and through the strip routine.
#include "card/printing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "card/card_fixture.h"
#include "card/greeting.h"
#include "host/printer/printer_targets.h"

namespace yule {
namespace {

using testing::CardTest;
using testing::FaultyPrinter;
using testing::runWithKeys;
using testing::textAt;

constexpr std::size_t kCardBytes = 32976;
constexpr std::size_t kBandStart = 9;    // after ESC 3 24 CR LF and CR LF CR LF
constexpr std::size_t kBandBytes = 412;  // margin, ESC K 144 1, 400 image bytes, CR LF

std::string bytesAt(const std::vector<std::uint8_t>& s, std::size_t at, std::size_t n) {
  return std::string(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + n));
}

class PrintingTest : public CardTest {
 protected:
  // Prints the screen as it is on a printer that fails at byte `failAt` with `status`; a key
  // is there for the error message.
  FaultyPrinter print(long failAt = -1, std::uint8_t status = 0) {
    FaultyPrinter printer(failAt, status);
    pc().printer().attach(&printer);
    testing::setKeys("k");
    openPrinter();
    printCard();
    pc().printer().attach(nullptr);
    return printer;
  }
  // The beeps queued on the speaker so far: 800 Hz for 128 units.
  static std::size_t beeps() {
    std::size_t n = 0;
    for (const SpeakerEntry& e : pc().speaker().entries())
      n += e.hz == 800 && e.units == 128;
    return n;
  }
};

TEST_F(PrintingTest, OneCardIsTheScreenInEightyBands) {
  // Every pixel a colour of its own pattern.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      pc().setPixel(x, y, (x * 7 + y * 13 + x * y) % 4);
  }
  const FaultyPrinter printer = print();
  const std::vector<std::uint8_t>& s = printer.taken;
  ASSERT_EQ(s.size(), kCardBytes);
  EXPECT_EQ(bytesAt(s, 0, 9), "\x1b\x33\x18\r\n\r\n\r\n");
  for (int band = 0; band < 80; ++band) {
    const std::size_t at = kBandStart + band * kBandBytes;
    ASSERT_EQ(bytesAt(s, at, 10), std::string("      \x1bK\x90\x01", 10)) << "band " << band;
    for (int k = 0; k < 200; ++k) {
      // Screen row 199 - k, byte column `band`, twice.
      const std::uint8_t want = pc().screen()[rowOffset(199 - k) + band];
      ASSERT_EQ(s[at + 10 + 2 * k], want) << "band " << band << " row " << 199 - k;
      ASSERT_EQ(s[at + 11 + 2 * k], want) << "band " << band << " row " << 199 - k;
    }
    ASSERT_EQ(bytesAt(s, at + 410, 2), "\r\n");
  }
  EXPECT_EQ(bytesAt(s, kBandStart + 80 * kBandBytes, 7), "\x1b\x32\x1b\x40\r\n\x0c");
  EXPECT_EQ(g.stripX, 320);
}

TEST_F(PrintingTest, TheBottomLeftPixelIsTheFirstBandsTopTwoDots) {
  pc().setPixel(0, 199, 3);
  const FaultyPrinter printer = print();
  ASSERT_EQ(printer.taken.size(), kCardBytes);
  std::size_t lit = 0;
  for (int band = 0; band < 80; ++band) {
    for (int i = 0; i < 400; ++i)
      lit += printer.taken[kBandStart + band * kBandBytes + 10 + i] != 0;
  }
  EXPECT_EQ(printer.taken[kBandStart + 10], 0xC0);  // bit 7 and bit 6: the top two pins
  EXPECT_EQ(printer.taken[kBandStart + 11], 0xC0);
  EXPECT_EQ(lit, 2u);
}

TEST_F(PrintingTest, AFailureStopsTheCardWhereItHappens) {
  struct Row {
    long failAt;
    std::uint8_t status;
    std::size_t offered;  // bytes handed to the printer, the failed one included
  };
  const std::size_t firstImage = kBandStart + 10;
  const Row rows[] = {
      {0, 0x08, 1},  // off line at the first byte
      {0, 0x28, 1},  // out of paper through the file
      {static_cast<long>(kBandStart + 3 * kBandBytes), 0x01, kBandStart + 3 * kBandBytes + 1},
      {static_cast<long>(firstImage), 0x20, firstImage + 1},            // out of paper in the strip
      {static_cast<long>(firstImage + 5000), 0x08, firstImage + 5001},  // mid-strip
      {static_cast<long>(kCardBytes - 1), 0x01, kCardBytes},            // the form feed
  };
  for (const Row& r : rows) {
    const std::size_t tones = beeps();
    const FaultyPrinter printer = print(r.failAt, r.status);
    EXPECT_EQ(printer.offered.size(), r.offered) << "failing at " << r.failAt;
    EXPECT_TRUE(textAt(25, 1, "Printer error-Press any key to continue")) << r.failAt;
    EXPECT_EQ(beeps(), tones + 1) << r.failAt;
    EXPECT_EQ(g.errorKey, "k");
    // The next card starts again from the line spacing.
    const FaultyPrinter next = print();
    EXPECT_EQ(next.taken.size(), kCardBytes);
  }
}

TEST_F(PrintingTest, OutOfPaperAloneIsNoErrorForTheFile) {
  const FaultyPrinter printer = print(0, 0x20);
  EXPECT_EQ(printer.offered.size(), kCardBytes);
  EXPECT_FALSE(textAt(25, 1, "Printer error"));
  EXPECT_EQ(beeps(), 0u);
}

// The whole road: the card screen, two names, the printing, the message and the key, the
// instruction screen again, for printers that fail in each of the ways a host can fail.
class PrinterFaultTest : public PrintingTest {};

TEST_F(PrinterFaultTest, EveryFailureGivesTheMessageAndTheInstructionScreen) {
  const std::filesystem::path missing = dir_ / "no-such-folder" / "card.prn";
  struct Row {
    const char* name;
    std::function<std::unique_ptr<PrinterTarget>()> make;
  };
  const PrinterLog quiet = [](const std::string&) {};
  const Row rows[] = {
      {"first byte", [] { return std::make_unique<FaultyPrinter>(0, 0x08); }},
      {"mid-card", [] { return std::make_unique<FaultyPrinter>(12345, 0x01); }},
      {"out of paper, file", [] { return std::make_unique<FaultyPrinter>(1, 0x28); }},
      {"out of paper, strip", [] { return std::make_unique<FaultyPrinter>(500, 0x20); }},
      {"cannot open", [&] { return std::make_unique<FileTarget>(missing, quiet); }},
      {"/dev/full", [&] { return std::make_unique<FileTarget>("/dev/full", quiet); }},
      {"command exits at once", [&] { return std::make_unique<PipeTarget>("exit 0", quiet); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    menuState();
    std::unique_ptr<PrinterTarget> target = r.make();
    pc().printer().attach(target.get());
    openPrinter();
    // The script ends at the key wait: the message is on the screen.
    EXPECT_FALSE(runWithKeys("{Space}Alice{Enter}Bob{Enter}", showInstructions));
    EXPECT_TRUE(textAt(25, 1, "Printer error-Press any key to continue"));
    EXPECT_TRUE(textAt(15, 27, "Alice"));
    // With a key for it, the instruction screen comes back.
    target = r.make();
    pc().printer().attach(target.get());
    EXPECT_FALSE(runWithKeys("{Space}Alice{Enter}Bob{Enter}k", showInstructions));
    EXPECT_EQ(g.errorKey, "k");
    EXPECT_TRUE(textAt(6, 2, "On the next screen, type your name"));
    EXPECT_TRUE(runWithKeys("{Esc}", showInstructions));
    pc().printer().attach(nullptr);
  }
}

}  // namespace
}  // namespace yule
