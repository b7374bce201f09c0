// What the graphics engine's work costs on the virtual clock.
#include <gtest/gtest.h>

#include "gfx/picture_fixture.h"
#include "gfx/snow.h"
#include "gfx/sprite_put.h"

namespace yule {
namespace {

// Takes the virtual clock before and after each graphics call and expects the difference to equal
// exactly its fixed cost plus its per-unit costs.
TEST(GfxCostTest, PutsFlakesAndLoadsChargeByTheirWork) {
  resetProgram(MachineConfig{});
  const Costs& c = pc().cost();
  testing::loadSprites({testing::patternSprite(80, 200)});
  const std::int32_t record = testing::recordOf(1);
  const std::int16_t zero = 0, three = 3, ten = 10;

  // Zero count and rows mean the whole sprite: 200 rows of 80 bytes, so 16000 bytes.
  VTime before = pc().now();
  BLKPUT(zero, zero, record, zero, zero, zero, zero);
  EXPECT_EQ(pc().now() - before, c.putCall + 200 * c.putRow + 16000 * c.putByte);
  // About 55 ms on the reference machine.
  EXPECT_NEAR(static_cast<double>(pc().now() - before) / kTicksPerSecond, 0.055, 0.005);

  // Only what is copied counts: 10 rows of 3 bytes make 30.
  before = pc().now();
  BLKPUT(ten, ten, record, zero, zero, three, ten);
  EXPECT_EQ(pc().now() - before, c.putCall + 10 * c.putRow + 30 * c.putByte);

  // Sets up 400 flakes before the clock is read, keeping setup out of the difference.
  startSnowfall();
  before = pc().now();
  const std::int16_t frames = 2;
  SNOWFALL(frames);
  EXPECT_EQ(pc().now() - before, 2 * 400 * c.snowFlake);
  EXPECT_NEAR(static_cast<double>(c.snowFlake) * 400 / kTicksPerSecond, 0.015, 0.0005);

  // The zero status doubles as the limit, so all 1000 bytes load.
  const std::vector<std::uint8_t> bytes(1000, 7);
  std::int16_t status = 0;
  before = pc().now();
  loadPictureBytes(bytes.data(), bytes.size(), status, 1, status);
  EXPECT_EQ(pc().now() - before, c.pictureOpen + 1000 * c.pictureByte);
}

}  // namespace
}  // namespace yule
