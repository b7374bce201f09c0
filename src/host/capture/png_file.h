#pragma once
// Palette PNG files: screenshots and scene shots write them, tests and tools read them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/host.h"

namespace yule {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;    // one palette index a pixel, rows top to bottom
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  int greyBits = 0;  // a grey PNG's bits a level as read (1, 2, 4 or 8; 16 is cut to 8); 0 else
};

// Writes `image` as an 8-bit palette PNG, as an OutputFile: no half-written file is left
// behind, a link is written through and a device or FIFO written directly. Returns false with
// `error` set on failure.
bool writeIndexedPng(const std::filesystem::path& path, const IndexedImage& image,
                     std::string& error);

// Reads a palette PNG, keeping its indices. Grey PNGs are read with their grey levels as
// indices (0 to 2^greyBits - 1) and no palette. Returns false with `error` set (naming the problem)
// on failure.
// An image that claims more than `maxPixels` is refused before anything is read into memory.
// Interlaced images are read too.
bool readIndexedPng(const std::filesystem::path& path, IndexedImage& image, std::string& error,
                    std::size_t maxPixels = std::size_t{1} << 26);

// Reads any PNG as 0xAARRGGBB pixels, rows top to bottom. Returns false with `error` set on
// failure.
bool readArgbPng(const std::filesystem::path& path, int& width, int& height,
                 std::vector<std::uint32_t>& pixels, std::string& error);

// The screen as a 320 x 200 image whose indices are the colour numbers 0 to 3.
IndexedImage screenImage(const ScreenBuffer& screen, const Palette& palette);

}  // namespace yule
