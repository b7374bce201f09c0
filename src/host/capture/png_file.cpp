/*
 * Writes and reads palette PNGs row by row with libpng, and reads PNGs as 32-bit pixels through
 * its simplified interface. In the row-by-row part libpng reports an error by a long jump, so the
 * calls that move image data sit in small helpers that turn the jump into false. Their callers
 * hold the buffers, the file and libpng's state, and release them by destructors on each way out.
 */
#include "host/capture/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/output_file.h"
#include "pc/screen.h"

namespace yule {

namespace {

// unique_ptr skips the deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

IndexedImage screenImage(const ScreenBuffer& screen, const Palette& palette) {
  IndexedImage img;
  img.width = kScreenWidth;
  img.height = kScreenHeight;
  // decodeScreen() gets a bare pointer, so the room for every pixel must exist before the call.
  img.pixels.resize(kScreenWidth * kScreenHeight);
  decodeScreen(screen, img.pixels.data());
  img.palette.assign(palette.begin(), palette.end());
  return img;
}

namespace {

// The parts of libpng's work where a failure jumps back to setjmp. They own nothing, so the
// jump frees nothing that it should; whatever owns memory lives in their callers.
bool encodeRows(png_structp png, png_infop info, std::FILE* f, const IndexedImage& image,
                const png_color* palette, int colours) {
  // Each helper sets its own jump point, because a jump back into a function that has already
  // returned is undefined.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  // The depth is 8 however few the colours, to match the one byte a pixel that the rows hold.
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, &image.pixels[static_cast<std::size_t>(y) * image.width]);
  }
  png_write_end(png, info);
  return true;
}

bool decodeHeader(png_structp png, png_infop info, std::FILE* f) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_read_info(png, info);
  return true;
}

bool decodeRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Puts the conversions the caller asked for into effect, so it must come before the first row is
  // read; `rows` needs one pointer for each row of the image.
  png_read_update_info(png, info);
  png_read_image(png, rows);
  // Reads on to the end of the file, so damage after the pixels can fail the read as well.
  png_read_end(png, nullptr);
  return true;
}

// libpng's state for one image, freed however the work on it ends.
struct PngWrite {
  // `png` is declared before `info` because the second initialiser uses it. When either cannot be
  // made `info` is null, so callers test that alone.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~PngWrite() { png_destroy_write_struct(&png, &info); }
};
struct PngRead {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

}  // namespace

Status writeIndexedPng(const std::filesystem::path& path, const IndexedImage& image) {
  // The row loop trusts these sizes, and a PNG palette holds 1 to 256 colours. The cast makes the
  // product a size_t before it can overflow an int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
      image.palette.empty() || image.palette.size() > 256) {
    return Status::failure("bad image for " + path.string());
  }
  std::vector<png_color> pal(image.palette.size());
  for (std::size_t i = 0; i < pal.size(); ++i) {
    // 0xFF8000 splits into red 255, green 128 and blue 0.
    pal[i].red = (image.palette[i] >> 16) & 0xFF;
    pal[i].green = (image.palette[i] >> 8) & 0xFF;
    pal[i].blue = image.palette[i] & 0xFF;
  }
  std::string error;
  OutputFile out;
  if (!out.open(path, error)) return Status::failure(error);
  PngWrite w;
  if (!w.info) return Status::failure("out of memory writing " + path.string());
  errno = 0;  // so that a failed write's reason is the one told
  if (!encodeRows(w.png, w.info, out.stream(), image, pal.data(), static_cast<int>(pal.size()))) {
    // Saved before abandon(), which may change errno. libpng can also fail without a system error;
    // errno is then still 0 and EIO stands in.
    const int err = errno ? errno : EIO;
    out.abandon();
    return Status::failure("cannot write " + path.string() + ": " + std::strerror(err));
  }
  // Reached only after the whole image was encoded; each earlier failure returns without a commit.
  if (!out.commit(error)) return Status::failure(error);
  return {};
}

Result<IndexedImage> readIndexedPng(const std::filesystem::path& path, std::size_t maxPixels) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return Status::failure(path.string() + ": " + std::strerror(errno));
  // Declared after the file, so libpng's state is freed before the file is closed.
  PngRead r;
  if (!r.info) return Status::failure(path.string() + ": out of memory");
  if (!decodeHeader(r.png, r.info, f.get()))
    return Status::failure(path.string() + ": not a readable PNG file");
  // Type and depth are taken before decodeRows() applies the conversions, since greyBits must tell
  // the depth stored in the file.
  const int type = png_get_color_type(r.png, r.info);
  const int depth = png_get_bit_depth(r.png, r.info);
  const png_uint_32 width = png_get_image_width(r.png, r.info);
  const png_uint_32 height = png_get_image_height(r.png, r.info);
  if (type != PNG_COLOR_TYPE_PALETTE && type != PNG_COLOR_TYPE_GRAY)
    return Status::failure(path.string() + ": not a palette or grey PNG");
  // The size it claims is judged before anything of that size is made.
  if (static_cast<std::uint64_t>(width) * height > maxPixels) {
    return Status::failure(path.string() + ": " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels is more than the " +
                           std::to_string(maxPixels) + " that can be taken");
  }
  // Spreads 1-, 2- and 4-bit pixels to a byte each without scaling them, so a 4-bit grey of 15
  // stays 15 and palette indices keep their values.
  if (depth < 8) png_set_packing(r.png);
  // Keeps the high byte of each level: 0xABCD is read as 0xAB.
  if (depth == 16) png_set_strip_16(r.png);
  png_set_interlace_handling(r.png);  // an interlaced image is read whole, pass by pass
  IndexedImage image;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  // The rows point into image.pixels, which must not be resized until they are read.
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = &image.pixels[static_cast<std::size_t>(y) * width];
  if (!decodeRows(r.png, r.info, rows.data()))
    return Status::failure(path.string() + ": not a readable PNG file");
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.greyBits = type == PNG_COLOR_TYPE_GRAY ? (depth > 8 ? 8 : depth) : 0;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp pal = nullptr;
    int count = 0;
    // The colours belong to libpng's state, which goes when `r` does, so they are copied out.
    if (png_get_PLTE(r.png, r.info, &pal, &count) != 0) {
      for (int i = 0; i < count; ++i) {
        image.palette.push_back((pal[i].red << 16) | (pal[i].green << 8) | pal[i].blue);
      }
    }
  }
  return image;
}

Result<ArgbImage> readArgbPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // This interface returns its errors in png.message rather than by a jump, so no helper is
  // needed. Width and height are known from here on.
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    return Status::failure(path.string() + ": " + png.message);
  // The format is set between the two calls, as the first fills the structure in and the second
  // converts to what it finds there.
  png.format = PNG_FORMAT_BGRA;
  ArgbImage image;
  image.pixels.assign(static_cast<std::size_t>(png.width) * png.height, 0);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    Status failed = Status::failure(path.string() + ": " + png.message);
    png_image_free(&png);
    return failed;
  }
  // Byte order to value: B, G, R, A in memory.
  for (std::uint32_t& p : image.pixels) {
    // Putting the value together from its bytes gives the same result on any byte order: 10 20 30
    // FF in memory becomes 0xFF302010.
    const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
    p = static_cast<std::uint32_t>(b[3]) << 24 | static_cast<std::uint32_t>(b[2]) << 16 |
        static_cast<std::uint32_t>(b[1]) << 8 | b[0];
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

}  // namespace yule
