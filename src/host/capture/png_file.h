#pragma once
// Palette PNG files: screenshots and scene shots write them, tests and tools read them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "messages/status.h"
#include "pc/host.h"

namespace yule {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;    // one palette index a pixel, rows top to bottom
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  int greyBits = 0;  // a grey PNG's bits a level as read (1, 2, 4 or 8; 16 is cut to 8); 0 else
};

struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows top to bottom
};

// Writes `image` as an 8-bit palette PNG, as an OutputFile: no half-written file is left
// behind, a link is written through and a device or FIFO written directly.
Status writeIndexedPng(const std::filesystem::path& path, const IndexedImage& image);

// Reads a palette PNG, keeping its indices. Grey PNGs are read with their grey levels as
// indices (0 to 2^greyBits - 1) and no palette. A failure's reason names the file and the problem.
// An image that claims more than `maxPixels` is refused before anything is read into memory.
// Interlaced images are read too.
Result<IndexedImage> readIndexedPng(const std::filesystem::path& path,
                                    std::size_t maxPixels = std::size_t{1} << 26);

// Reads any PNG as 0xAARRGGBB pixels.
Result<ArgbImage> readArgbPng(const std::filesystem::path& path);

// The screen as a 320 x 200 image whose indices are the colour numbers 0 to 3.
IndexedImage screenImage(const ScreenBuffer& screen, const Palette& palette);

}  // namespace yule
