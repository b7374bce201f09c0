// The graphics engine's host cost: one snow frame of 400 flakes, and a put of the whole screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/picture.h"
#include "gfx/snow.h"
#include "gfx/sprite_put.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule {
namespace {

void BM_SnowFrame400(benchmark::State& state) {
  resetProgram(MachineConfig{});
  startSnowfall();
  const std::int16_t one = 1;
  SNOWFALL(one);  // flakes on the screen, so that every frame erases as well as draws
  for (auto _ : state) {
    SNOWFALL(one);
    benchmark::DoNotOptimize(pc().screen().data());
  }
  state.SetItemsProcessed(state.iterations() * kMaxFlakes);
}
BENCHMARK(BM_SnowFrame400);

void BM_FullScreenPut(benchmark::State& state) {
  resetProgram(MachineConfig{});
  // One sprite of 320 x 200: directory word 1, then its record.
  std::vector<std::uint8_t> file = {1, 0, 0x80, 0x02, 200, 0};
  for (int i = 0; i < 80 * 200; ++i)
    file.push_back(static_cast<std::uint8_t>(i * 37));
  std::int16_t status = 0;
  loadPictureBytes(file.data(), file.size(), status, 1, status);
  const std::int32_t record = std::int32_t{spriteTable()[1]} + 1;
  const std::int16_t zero = 0;
  for (auto _ : state) {
    BLKPUT(zero, zero, record, zero, zero, zero, zero);
    benchmark::DoNotOptimize(pc().screen().data());
  }
  state.SetBytesProcessed(state.iterations() * 80 * 200);
}
BENCHMARK(BM_FullScreenPut);

}  // namespace
}  // namespace yule
