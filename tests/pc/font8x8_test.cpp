#include "pc/font8x8.h"

#include <gtest/gtest.h>

#include <cstring>

namespace yule {
namespace {

int LitPixels(int code) {
  int count = 0;
  for (std::uint8_t row : kFont8x8[code]) {
    for (int bit = 0; bit < 8; ++bit)
      count += (row >> bit) & 1;
  }
  return count;
}

TEST(Font8x8Test, SpaceAndControlCodesAreBlank) {
  for (int code = 0; code <= 32; ++code)
    EXPECT_EQ(LitPixels(code), 0) << "code " << code;
}

TEST(Font8x8Test, EveryPrintableGlyphIsDrawnAndDistinct) {
  for (int code = 33; code <= 126; ++code) {
    EXPECT_GT(LitPixels(code), 0) << "code " << code;
    for (int other = code + 1; other <= 126; ++other) {
      EXPECT_NE(std::memcmp(kFont8x8[code], kFont8x8[other], 8), 0)
          << "codes " << code << " and " << other << " look the same";
    }
  }
}

TEST(Font8x8Test, PrintableGlyphsKeepTheRightColumnDark) {
  // The dark column is the gap between letters on a line.
  for (int code = 32; code <= 127; ++code) {
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(kFont8x8[code][row] & 1, 0) << "code " << code << " row " << row;
    }
  }
}

TEST(Font8x8Test, UnderscoreIsAWideBarOnTheBottomRows) {
  // '_' doubles as the blinking text cursor, so it must sit low and read as a bar.
  const std::uint8_t* underscore = kFont8x8[static_cast<int>('_')];
  for (int row = 0; row < 6; ++row)
    EXPECT_EQ(underscore[row], 0) << "row " << row;
  int widest = 0;
  for (int row = 6; row < 8; ++row) {
    int run = 0;
    for (int bit = 7; bit >= 0; --bit) {
      run = ((underscore[row] >> bit) & 1) ? run + 1 : 0;
      if (run > widest) widest = run;
    }
  }
  EXPECT_GE(widest, 5);
}

}  // namespace
}  // namespace yule
