#pragma once
// The two ways the window host puts frames on the screen (the window's own pixels, a texture)
// must show the same pixels: both after a whole frame and after a frame in which a few rows
// changed. Returns "" when they agree, else what differs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "pc/machine.h"

namespace yule::testing {

inline std::string comparePresenters(ScalingMode scaling, int scale) {
  ScreenBuffer screen{};
  std::uint32_t seed = 12345;
  for (std::uint8_t& b : screen) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  const Palette palette{0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
  std::vector<std::uint32_t> shown[2][2];
  int w[2] = {}, h[2] = {};
  const SdlHostOptions::Presenter presenters[2] = {SdlHostOptions::Presenter::kSurface,
                                                   SdlHostOptions::Presenter::kTexture};
  for (int p = 0; p < 2; ++p) {
    SdlHostOptions options;
    options.scale = scale;
    options.scaling = scaling;
    options.mute = true;
    options.presenter = presenters[p];
    std::string error;
    // Now and then SDL, started again in the same process, does not find the X display at once.
    Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(options);
    for (int attempt = 1; attempt < 3 && !opened; ++attempt)
      opened = SdlHost::open(options);
    if (!opened) return "cannot open the window: " + opened.reason();
    const std::unique_ptr<SdlHost> host = std::move(*opened);
    if (host->presentsToSurface() != (p == 0)) return "the presenter asked for was not used";
    ScreenBuffer frame = screen;
    host->present(frame, palette);
    if (!host->capture(shown[p][0], w[p], h[p])) return "cannot read the window back";
    // A few rows change: only they are drawn again.
    for (int i = 0; i < 80; ++i)
      frame[rowOffset(37) + i] ^= 0xFF;
    for (int i = 0; i < 80; ++i)
      frame[rowOffset(150) + i] = 0x1B;
    host->present(frame, palette);
    if (!host->capture(shown[p][1], w[p], h[p])) return "cannot read the window back";
  }
  if (w[0] != w[1] || h[0] != h[1]) return "the two windows differ in size";
  for (int f = 0; f < 2; ++f) {
    for (std::size_t i = 0; i < shown[0][f].size(); ++i) {
      if ((shown[0][f][i] & 0xFFFFFF) != (shown[1][f][i] & 0xFFFFFF)) {
        return "frame " + std::to_string(f + 1) + " differs at " +
               std::to_string(i % static_cast<std::size_t>(w[0])) + "," +
               std::to_string(i / static_cast<std::size_t>(w[0]));
      }
    }
  }
  if (shown[0][0] == shown[0][1]) return "the second frame did not change the window";
  return "";
}

}  // namespace yule::testing
