#include "pc/machine.h"

#include <gtest/gtest.h>

#include "pc/font8x8.h"
#include "pc/program_end.h"

namespace yule {
namespace {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { pc().reset(); }
  Machine& m = pc();
};

TEST_F(MachineTest, ScreenLayoutIsInterlaced) {
  EXPECT_EQ(rowOffset(0), 0);
  EXPECT_EQ(rowOffset(1), 8192);
  EXPECT_EQ(rowOffset(2), 80);
  EXPECT_EQ(rowOffset(199), 8192 + 80 * 99);
  m.setPixel(5, 3, 2);  // byte 1 of row 3, second pixel: bits 5-4
  EXPECT_EQ(m.screen()[8192 + 80 + 1], 0x20);
  EXPECT_EQ(m.pixel(5, 3), 2);
}

TEST_F(MachineTest, FillClampsCornersAndTakesThemInEitherOrder) {
  struct Case {
    int x1, y1, x2, y2;
    int left, top, right, bottom;  // the pixels expected filled
  };
  const Case cases[] = {
      {10, 20, 13, 22, 10, 20, 13, 22},
      {13, 22, 10, 20, 10, 20, 13, 22},          // corners swapped
      {-5, -9, 2, 1, 0, 0, 2, 1},                // off the top left
      {318, 198, 400, 900, 318, 198, 319, 199},  // off the bottom right
      {7, 7, 7, 7, 7, 7, 7, 7},                  // one pixel
  };
  for (const Case& c : cases) {
    m.screen().fill(0);
    m.fillRect(c.x1, c.y1, c.x2, c.y2, 3);
    int filled = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        ASSERT_EQ(m.pixel(x, y), inside ? 3 : 0) << x << "," << y;
        filled += inside;
      }
    }
    EXPECT_EQ(filled, (c.right - c.left + 1) * (c.bottom - c.top + 1));
  }
}

TEST_F(MachineTest, CaptureLayout) {
  // A 4 x 200 strip: width 8 bits, 200 rows, one byte a row, two rows to a word, low byte first.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 4; ++x)
      m.setPixel(100 + x, y, (x + y) & 3);
  }
  std::int16_t strip[102] = {};
  m.capture(100, 0, 103, 199, strip, 102);
  EXPECT_EQ(strip[0], 8);
  EXPECT_EQ(strip[1], 200);
  auto byteAt = [&](int i) {
    return static_cast<std::uint16_t>(strip[2 + i / 2]) >> (8 * (i % 2)) & 0xFF;
  };
  for (int y = 0; y < 200; ++y) {
    int expected = 0;
    for (int x = 0; x < 4; ++x)
      expected |= ((x + y) & 3) << (6 - 2 * x);
    ASSERT_EQ(byteAt(y), expected) << "row " << y;
  }
  // A width that is not whole bytes rounds up, the spare pixels as 0: 6 pixels, 12 bits, 2 bytes.
  m.screen().fill(0xFF);
  std::int16_t small[4] = {};
  m.capture(5, 1, 0, 0, small, 4);  // corners in the other order
  EXPECT_EQ(small[0], 12);
  EXPECT_EQ(small[1], 2);
  EXPECT_EQ(static_cast<std::uint16_t>(small[2]), 0xF0FF);
  EXPECT_EQ(static_cast<std::uint16_t>(small[3]), 0xF0FF);
  // Never writes past the array it is given.
  std::int16_t tiny[3] = {0, 0, 0x1234};
  std::int16_t guard = 0x5555;
  m.capture(0, 0, 319, 199, tiny, 2);
  EXPECT_EQ(tiny[2], 0x1234);
  EXPECT_EQ(guard, 0x5555);
}

TEST_F(MachineTest, TextGoesToItsCellInColourThreeOnZero) {
  m.screen().fill(0xAA);  // colour 2 everywhere
  m.writeText(2, 3, "A");
  const std::uint8_t* glyph = kFont8x8[static_cast<int>('A')];
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      ASSERT_EQ(m.pixel(16 + gx, 8 + gy), (glyph[gy] >> (7 - gx)) & 1 ? 3 : 0);
    }
  }
  EXPECT_EQ(m.pixel(15, 8), 2);  // the cell to the left is untouched
  EXPECT_EQ(m.pixel(24, 8), 2);  // and the one to the right
  EXPECT_EQ(m.textRow(), 2);
  EXPECT_EQ(m.textCol(), 4);
  // Row 25, column 40 is the last cell; nothing beyond it is drawn and nothing wraps.
  m.screen().fill(0xAA);
  m.writeText(25, 40, "__");
  EXPECT_EQ(m.pixel(319, 199) == 3 || m.pixel(319, 199) == 0, true);
  EXPECT_EQ(m.pixel(0, 199), 2);
  m.clearScreen();
  EXPECT_EQ(m.textRow(), 1);
  EXPECT_EQ(m.textCol(), 1);
}

TEST_F(MachineTest, GateArrayWritesSetThePalette) {
  (void)m.portIn(0x3DA);
  for (std::uint8_t b : {0x11, 2, 0x12, 4, 0x13, 7, 1})
    m.portOut(0x3DA, b);
  EXPECT_EQ(m.palette(), (Palette{0x000000, 0x00AA00, 0xAA0000, 0xAAAAAA}));
  m.setGraphicsMode();
  EXPECT_EQ(m.palette(), (Palette{0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF}));
}

TEST_F(MachineTest, TimeOfDayRunsOnTheVirtualClock) {
  const TimeOfDay a = m.timeOfDay();
  m.charge(kTicksPerSecond * 235 / 100 + 1);
  const TimeOfDay b = m.timeOfDay();
  const int ha = ((a.hour * 60 + a.minute) * 60 + a.second) * 100 + a.hundredths;
  int hb = ((b.hour * 60 + b.minute) * 60 + b.second) * 100 + b.hundredths;
  if (hb < ha) hb += 24 * 360000;
  EXPECT_EQ(hb - ha, 235);
}

// A host or a printer target asks for the end; the machine ends the run where it next has
// control: in the sync once the input is pumped (the host is not paced), or as the printer's
// byte comes back. The first request stands, and each is acted on once.
TEST_F(MachineTest, AnEndAskedForIsActedOnWhenTheMachineNextHasControl) {
  struct Asking final : Host, PrinterTarget {
    int paced = 0;
    bool ask = false;
    void present(const ScreenBuffer&, const Palette&) override {}
    void sound(const SoundSpan&) override {}
    void pumpInput(Keyboard&) override {
      if (!ask) return;
      pc().requestEnd(3, "why");
      pc().requestEnd(9);
    }
    void pace(VTime) override { ++paced; }
    void report(std::string_view) override {}
    std::uint8_t print(std::uint8_t) override {
      pc().requestEnd(4);
      return printer_status::kReady;
    }
  } host;
  m.attach(&host);
  m.sync();
  EXPECT_EQ(host.paced, 1);
  host.ask = true;
  try {
    m.sync();
    ADD_FAILURE() << "the sync went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 3);
    EXPECT_EQ(end.reason, "why");
  }
  EXPECT_EQ(host.paced, 1);
  EXPECT_FALSE(m.endRequested());
  host.ask = false;
  m.sync();
  EXPECT_EQ(host.paced, 2);

  m.printer().attach(&host);
  try {
    m.printer().send(0x1B);
    ADD_FAILURE() << "the byte came back";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 4);
  }

  // A signal's request yields to one made before it, and then ends every sync after.
  m.printer().attach(nullptr);
  m.requestEnd(5);
  m.requestEndFromSignal(15);
  for (const int code : {5, 128 + 15, 128 + 15}) {
    try {
      m.sync();
      ADD_FAILURE() << "the sync went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, code);
    }
  }
  m.reset();
  EXPECT_FALSE(m.endRequested());
}

}  // namespace
}  // namespace yule
