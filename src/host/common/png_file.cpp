/*
 * Moves pictures between memory and PNG files through libpng. A decoded screen becomes an indexed
 * image of one byte per pixel plus a palette, which can be written out and read back in that form;
 * a separate reader turns a PNG into 32-bit colour values. The readers and the writer return false
 * with a message in error when they fail. Writing goes to a temporary file beside the target,
 * which takes the target's name only after the data has been flushed.
 */
#include "host/common/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/screen.h"

namespace yule {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

IndexedImage screenImage(const ScreenBuffer& screen, const Palette& palette) {
  IndexedImage img;
  img.width = kScreenWidth;
  img.height = kScreenHeight;
  // The buffer gets its full size first, because decodeScreen is given only a bare pointer to
  // fill.
  img.pixels.resize(kScreenWidth * kScreenHeight);
  decodeScreen(screen, img.pixels.data());
  img.palette.assign(palette.begin(), palette.end());
  return img;
}

bool writeIndexedPng(const std::filesystem::path& path, const IndexedImage& image,
                     std::string& error) {
  // The row loop below trusts these sizes: pixels must hold exactly width * height bytes. A
  // palette of 1 to 256 colours is what an 8-bit index can address. Nothing is created on disk for
  // an image refused here.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
      image.palette.empty() || image.palette.size() > 256) {
    error = "bad image for " + path.string();
    return false;
  }
  // The temporary file is in the target's own folder, so the rename at the end stays on one file
  // system. Until then an existing file at path keeps its content.
  const std::filesystem::path temp = path.string() + ".part";
  File f(std::fopen(temp.c_str(), "wb"));
  if (!f) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // info is also null when png could not be made, so this one test covers both allocations.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory writing " + path.string();
    return false;
  }
  // libpng reports an error by jumping back here, where setjmp then returns nonzero. png, info and
  // f are set before this point and stay unchanged while libpng works, so they can still be
  // released. A new libpng call that may fail belongs after this line.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    f.reset();
    std::filesystem::remove(temp);
    error = "cannot write " + path.string();
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal(image.palette.size());
  for (std::size_t i = 0; i < pal.size(); ++i) {
    // Palette entries are 0xRRGGBB: 0x12AB34 gives red 0x12, green 0xAB and blue 0x34. Bits above
    // the lowest 24 are dropped.
    pal[i].red = (image.palette[i] >> 16) & 0xFF;
    pal[i].green = (image.palette[i] >> 8) & 0xFF;
    pal[i].blue = image.palette[i] & 0xFF;
  }
  png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    // Rows lie end to end without padding, so row y starts at y * width; with a width of 320, row
    // 2 starts at byte 640.
    png_write_row(png,
                  const_cast<png_bytep>(&image.pixels[static_cast<std::size_t>(y) * image.width]));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // The last buffered bytes leave the stream here, so a full disk may show only now. The result
  // decides whether the temporary file may replace the target.
  const bool flushed = std::fflush(f.get()) == 0;
  f.reset();
  std::error_code ec;
  if (!flushed) {
    std::filesystem::remove(temp, ec);
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  // The rename replaces an existing file in one step, so a reader finds either the old picture or
  // the whole new one.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    error = "cannot write " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool readIndexedPng(const std::filesystem::path& path, IndexedImage& image, std::string& error) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = path.string() + ": out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path.string() + ": not a readable PNG file";
    return false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  // Type and depth are taken before the conversions below are applied to info. Afterwards a 2-bit
  // grey file would report a depth of 8, and greyBits would be wrong.
  const int type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (type != PNG_COLOR_TYPE_PALETTE && type != PNG_COLOR_TYPE_GRAY) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path.string() + ": not a palette or grey PNG";
    return false;
  }
  // Both conversions lead to one byte per pixel, which the row pointers below rely on. Packed
  // pixels of 1, 2 or 4 bits are spread out but not scaled, so 2-bit grey stays 0..3; 16-bit grey
  // keeps its high byte, 0xABCD becoming 0xAB.
  if (depth < 8) png_set_packing(png);
  if (depth == 16) png_set_strip_16(png);
  // Must follow the conversion requests and precede the reading of rows, since it puts them into
  // effect.
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y)
    rows[y] = &image.pixels[static_cast<std::size_t>(y) * image.width];
  png_read_image(png, rows.data());
  image.palette.clear();
  // Tells the caller the range of the grey values: 2 means 0..3, 8 means 0..255, also for a 16-bit
  // file. 0 marks a palette image; a grey one leaves the palette empty.
  image.greyBits = type == PNG_COLOR_TYPE_GRAY ? (depth > 8 ? 8 : depth) : 0;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp pal = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &pal, &count) != 0) {
      for (int i = 0; i < count; ++i) {
        image.palette.push_back((pal[i].red << 16) | (pal[i].green << 8) | pal[i].blue);
      }
    }
  }
  // Reads on to the end of the PNG, so a file cut off after its pixels still fails through the
  // jump above.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool readArgbPng(const std::filesystem::path& path, int& width, int& height,
                 std::vector<std::uint32_t>& pixels, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path.string() + ": " + image.message;
    return false;
  }
  // libpng converts whatever kind of PNG it finds to four bytes per pixel, which is the size of
  // one element of pixels.
  image.format = PNG_FORMAT_BGRA;
  pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = path.string() + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // Byte order to value: B, G, R, A in memory.
  for (std::uint32_t& p : pixels) {
    // Building the value from its bytes makes it 0xAARRGGBB on either byte order: B 0x10, G 0x20,
    // R 0x30, A 0xFF gives 0xFF302010. On a little-endian machine the value does not change.
    const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
    p = static_cast<std::uint32_t>(b[3]) << 24 | static_cast<std::uint32_t>(b[2]) << 16 |
        static_cast<std::uint32_t>(b[1]) << 8 | b[0];
  }
  // Set only on success, whereas pixels has been resized even when decoding fails.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace yule
