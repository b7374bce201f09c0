// The strip routine: 200 bytes from the last to the first, masked, each sent copyCount times,
// with the failing status and byte in its result.
#include "card/strip_routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "card/card_fixture.h"
#include "card/printing.h"
#include "program/globals.h"

namespace yule {
namespace {

using testing::FaultyPrinter;

class StripRoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgram(MachineConfig{});
    // Capture bytes 1, 2, ..., 200 (row 0's first); the words before them are the header.
    g.stripImage[0] = 8;
    g.stripImage[1] = 200;
    for (int i = 0; i < 200; ++i)
      setImageByte(i, static_cast<std::uint8_t>(i + 1));
    g.stripParams = {};
    g.stripParams[0] = 2;
    g.stripParams[2] = 255;
    g.stripParams[5] = static_cast<std::int16_t>(stripImagePlace(101) + 1);
    g.stripParams[6] = 0x5555;
  }
  void TearDown() override { pc().printer().attach(nullptr); }

  static void setImageByte(int i, std::uint8_t b) {
    auto& w = reinterpret_cast<std::uint16_t&>(g.stripImage[2 + i / 2]);
    w = static_cast<std::uint16_t>(i % 2 ? (w & 0x00FF) | (b << 8) : (w & 0xFF00) | b);
  }
  std::uint16_t result() const { return static_cast<std::uint16_t>(g.stripParams[6]); }
};

TEST_F(StripRoutineTest, SendsEachByteTwiceFromTheLast) {
  FaultyPrinter printer;
  pc().printer().attach(&printer);
  const auto before = g.stripParams;
  sendStrip(g.stripParams.data());
  EXPECT_EQ(result(), 0);
  ASSERT_EQ(printer.taken.size(), 400u);
  for (int k = 0; k < 200; ++k) {
    EXPECT_EQ(printer.taken[2 * k], 200 - k);
    EXPECT_EQ(printer.taken[2 * k + 1], 200 - k);
  }
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(g.stripParams[i], before[i]);  // only entry 6 written
}

TEST_F(StripRoutineTest, StatusTable) {
  struct Row {
    std::uint8_t status;
    long failAt;           // the byte copy that answers the status
    std::uint16_t result;  // 0, or status x 256 + the byte being sent
    std::size_t offered;   // byte copies handed to the printer service
  };
  const Row rows[] = {
      {0x10, 0, 0, 400},    // selected
      {0x40, 7, 0, 400},    // acknowledge
      {0x80, 399, 0, 400},  // not busy
      {0xD0, 0, 0, 400},
      {0x20, 0, 0x20C8, 1},  // out of paper alone stops the strip, unlike the file
      {0x01, 0, 0x01C8, 1},
      {0x08, 5, 0x08C6, 6},  // the third byte sent (198), on its second copy
      {0x29, 399, 0x2901, 400},
      {0x88, 1, 0x88C8, 2},  // a failure on the second copy reports that byte
  };
  for (const Row& r : rows) {
    SetUp();
    FaultyPrinter printer(r.failAt, r.status);
    pc().printer().attach(&printer);
    sendStrip(g.stripParams.data());
    EXPECT_EQ(result(), r.result) << "status " << int(r.status) << " at " << r.failAt;
    EXPECT_EQ(printer.offered.size(), r.offered) << "status " << int(r.status);
  }
}

TEST_F(StripRoutineTest, MasksShiftAndCopies) {
  struct Row {
    int copyCount, repeatByte, andMask, orMask, shift;
    std::uint8_t byte;  // every capture byte
    std::uint8_t sent;  // what goes out
    std::size_t copiesPerByte;
  };
  const Row rows[] = {
      {2, 0, 255, 0, 0, 0x00, 0x00, 2},  // repeatByte 0: not even a 0 gets more copies
      {2, 0x5A, 255, 0, 0, 0x5A, 0x5A, 4},
      {3, 0x5A, 255, 0, 0, 0x5B, 0x5B, 3},
      {1, 0, 0x0F, 0x80, 2, 0xFF, 0x8F, 1},
      {1, 0, 255, 0, 8, 0xFF, 0x00, 1},                // shifted out entirely
      {0, 0, 255, 0, 0, 0x11, 0x11, 256},              // 0 copies stands for 256
      {0x102, 0, 0x1FF, 0x100, 0x100, 0x33, 0x33, 2},  // only the low bytes count
  };
  for (const Row& r : rows) {
    SetUp();
    for (int i = 0; i < 200; ++i)
      setImageByte(i, r.byte);
    g.stripParams[0] = static_cast<std::int16_t>(r.copyCount);
    g.stripParams[1] = static_cast<std::int16_t>(r.repeatByte);
    g.stripParams[2] = static_cast<std::int16_t>(r.andMask);
    g.stripParams[3] = static_cast<std::int16_t>(r.orMask);
    g.stripParams[4] = static_cast<std::int16_t>(r.shift);
    FaultyPrinter printer;
    pc().printer().attach(&printer);
    sendStrip(g.stripParams.data());
    EXPECT_EQ(result(), 0);
    ASSERT_EQ(printer.taken.size(), 200 * r.copiesPerByte) << "copies " << r.copyCount;
    EXPECT_EQ(printer.taken.front(), r.sent);
    EXPECT_EQ(printer.taken.back(), r.sent);
  }
}

TEST_F(StripRoutineTest, RunsOnlyWhereItIsInstalled) {
  FaultyPrinter printer;
  pc().printer().attach(&printer);
  EXPECT_THROW(callStripRoutine(stripParamsPlace(7), stripParamsPlace(0)), std::logic_error);
  loadStripRoutine();
  EXPECT_THROW(callStripRoutine(stripParamsPlace(8), stripParamsPlace(0)), std::logic_error);
  callStripRoutine(stripParamsPlace(7), stripParamsPlace(0));
  EXPECT_EQ(result(), 0);
  EXPECT_EQ(printer.taken.size(), 400u);
  // The routine is 42 words of 8086 code: it starts by setting the direction downwards.
  EXPECT_EQ(g.stripParams[7] & 0xFF, 0xFD);
}

}  // namespace
}  // namespace yule
