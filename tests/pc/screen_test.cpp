#include "pc/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"

namespace yule {
namespace {

// Every reader of the screen sees what the machine drew: a pattern with all four colours in
// every position of a byte, on even and odd rows, decodes to the machine's own pixels.
TEST(ScreenDecode, GivesTheMachinesPixels) {
  pc().reset();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      pc().setPixel(x, y, (x + 3 * y + x / 7) & 3);
  }
  std::vector<std::uint8_t> numbers(kScreenWidth * kScreenHeight);
  decodeScreen(pc().screen(), numbers.data());
  const std::uint32_t colours[4] = {10, 11, 12, 13};
  std::uint32_t row[kScreenWidth];
  for (int y = 0; y < kScreenHeight; ++y) {
    decodeRow(pc().screen(), y, colours, row);
    for (int x = 0; x < kScreenWidth; ++x) {
      const int want = pc().pixel(x, y);
      ASSERT_EQ(numbers[y * kScreenWidth + x], want) << x << "," << y;
      ASSERT_EQ(screenPixel(pc().screen(), x, y), want) << x << "," << y;
      ASSERT_EQ(row[x], colours[want]) << x << "," << y;
    }
  }
  // The layout itself: the leftmost pixel of row 1 is the top bits of byte 8,192.
  EXPECT_EQ(pc().screen()[8192] >> 6, numbers[kScreenWidth]);
}

}  // namespace
}  // namespace yule
