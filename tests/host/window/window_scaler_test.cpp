/*
 * Checks how WindowScaler maps the 320 x 200 source to a window of another size: where the picture
 * is placed, and which source pixels the output is made of. resize fixes the mode and the output
 * size and comes first; picture, rowTap and scaleRows then answer for that size. The pixel tests
 * scale a known pattern and mostly compare the output with source pixels found by plain division.
 */
#include "host/window/window_scaler.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace yule {
namespace {

constexpr int kW = WindowScaler::kSourceWidth, kH = WindowScaler::kSourceHeight;

// Source rows of alternating black and white, so that every blended output row shows.
std::vector<std::uint32_t> stripes() {
  // White where x + y is odd, so neighbours differ both across and down and a pixel taken one row
  // or column off is caught.
  std::vector<std::uint32_t> src(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      src[y * kW + x] = (y + x) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  return src;
}

TEST(WindowScalerTest, SharpAt960x720GivesEveryRowThreeOrFourOutputRows) {
  WindowScaler s;
  s.resize(ScalingMode::kSharp, 960, 720);
  EXPECT_EQ(s.picture().w, 960);
  EXPECT_EQ(s.picture().h, 720);
  std::map<int, int> pure;     // output rows showing one source row alone
  std::map<int, int> covered;  // output rows showing mostly one source row
  int blended = 0;
  bool lastBlended = false;
  for (int y = 0; y < 720; ++y) {
    const WindowScaler::Tap& t = s.rowTap(y);
    // The weight is the share of the second row, with 128 as half: below that the output row
    // counts for the first. A source row is 720 / 200 = 3.6 output rows high, hence the 3 or 4
    // checked below.
    ++covered[t.weight < 128 ? t.first : t.second];
    if (t.weight == 0) {
      EXPECT_EQ(t.first, t.second);
      ++pure[t.first];
      lastBlended = false;
    } else {
      // Only where two source rows meet, between rows of one source row each.
      EXPECT_EQ(t.second, t.first + 1) << y;
      EXPECT_FALSE(lastBlended) << "two blended rows at " << y;
      ++blended;
      lastBlended = true;
    }
  }
  ASSERT_EQ(pure.size(), 200u);
  ASSERT_EQ(covered.size(), 200u);
  for (const auto& [row, count] : covered) {
    EXPECT_GE(count, 3) << row;
    EXPECT_LE(count, 4) << row;
    EXPECT_GE(pure[row], 2) << row;
  }
  for (int y = 1; y + 1 < 720; ++y) {
    // A blended row must join its neighbours: the one above shows its first source row, the one
    // below its second.
    if (s.rowTap(y).weight == 0) continue;
    EXPECT_EQ(s.rowTap(y - 1).first, s.rowTap(y).first);
    EXPECT_EQ(s.rowTap(y + 1).first, s.rowTap(y).second);
  }
  EXPECT_GT(blended, 0);
  // Columns are exact at three times: no pixel of a pure row is blended.
  const std::vector<std::uint32_t> src = stripes();
  std::vector<std::uint32_t> out(960 * 720);
  s.scaleRows(src.data(), out.data(), 960, 0, 720);
  for (int y = 0; y < 720; ++y) {
    const WindowScaler::Tap& t = s.rowTap(y);
    if (t.weight != 0) continue;
    for (int x = 0; x < 960; ++x)
      ASSERT_EQ(out[y * 960 + x], src[t.first * kW + x / 3]) << x << "," << y;
  }
}

TEST(WindowScalerTest, EachModePlacesThePicture) {
  // The picture is centred and the rest is border. At 1024 x 768, 3 x 320 = 960 leaves 64 across,
  // so x is 32, and 3 x 200 = 600 leaves 168 down, so y is 84.
  struct Case {
    ScalingMode mode;
    int outW, outH;
    PixelRect picture;
  } cases[] = {
      {ScalingMode::kSharp, 960, 720, {0, 0, 960, 720}},
      {ScalingMode::kSharp, 1000, 720, {20, 0, 960, 720}},      // pillarboxed at 4:3
      {ScalingMode::kSmooth, 960, 800, {0, 40, 960, 720}},      // letterboxed at 4:3
      {ScalingMode::kInteger, 960, 720, {0, 60, 960, 600}},     // 3 x 3: 3 x 4 does not fit
      {ScalingMode::kInteger, 1600, 1200, {0, 0, 1600, 1200}},  // 5 x 6: exactly 4:3
      {ScalingMode::kInteger, 1024, 768, {32, 84, 960, 600}},
      {ScalingMode::kInteger, 320, 240, {0, 20, 320, 200}},
  };
  for (const Case& c : cases) {
    const PixelRect r = pictureRect(c.mode, c.outW, c.outH);
    EXPECT_EQ(r.x, c.picture.x) << scalingModeName(c.mode) << " " << c.outW << "x" << c.outH;
    EXPECT_EQ(r.y, c.picture.y) << scalingModeName(c.mode) << " " << c.outW << "x" << c.outH;
    EXPECT_EQ(r.w, c.picture.w) << scalingModeName(c.mode) << " " << c.outW << "x" << c.outH;
    EXPECT_EQ(r.h, c.picture.h) << scalingModeName(c.mode) << " " << c.outW << "x" << c.outH;
  }
}

TEST(WindowScalerTest, IntegerIsExactAndTheBordersBlack) {
  WindowScaler s;
  s.resize(ScalingMode::kInteger, 1024, 768);
  const std::vector<std::uint32_t> src = stripes();
  std::vector<std::uint32_t> out(1024 * 768);
  s.scaleRows(src.data(), out.data(), 1024, 0, 768);
  const PixelRect& p = s.picture();
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x) {
      const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
      // With the picture at 32, 84, output pixel 35, 90 comes from source column 1, row 2. The
      // buffer starts as 0, so a border pixel left unwritten fails against opaque black.
      const std::uint32_t want = inside ? src[(y - p.y) / 3 * kW + (x - p.x) / 3] : 0xFF000000u;
      ASSERT_EQ(out[y * 1024 + x], want) << x << "," << y;
    }
  }
}

TEST(WindowScalerTest, SmoothBlendsBetweenNeighbours) {
  WindowScaler s;
  s.resize(ScalingMode::kSmooth, 640, 480);
  std::vector<std::uint32_t> src(kW * kH, 0xFF000000u);
  for (int x = 0; x < kW; ++x)
    src[100 * kW + x] = 0xFFFFFFFFu;  // one white row
  std::vector<std::uint32_t> out(640 * 480);
  s.scaleRows(src.data(), out.data(), 640, 0, 480);
  int grey = 0;
  for (int y = 0; y < 480; ++y) {
    const std::uint32_t c = out[y * 640 + 320] & 0xFF;
    if (c != 0 && c != 0xFF) ++grey;
  }
  EXPECT_GE(grey, 2);
  // Row by row gives what the whole frame gives.
  std::vector<std::uint32_t> part(640 * 10);
  // The end row is not included: these are output rows 235 to 244, around the white row's start at
  // 100 x 2.4 = 240, and row 235 lands at the start of part.
  s.scaleRows(src.data(), part.data(), 640, 235, 245);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), out.begin() + 235 * 640));
}

}  // namespace
}  // namespace yule
