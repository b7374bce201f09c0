// yulecard_icon PICTURES_DIR OUT_DIR: runs the opening scene on the pictures in PICTURES_DIR
// (headless, no sound) and writes the square around its tree as the program's icon,
// OUT_DIR/NxN/apps/yulecard.png for each size the desktop asks for.
// yulecard_icon --page PICTURES_DIR OUT_DIR: the web page's pictures of the same screen instead:
// OUT_DIR/opening.png, the screen itself (320 x 200, its four colours), which the page shows
// behind its gate, and OUT_DIR/preview.png, the screen at 4:3 with sharp pixels in the middle of
// a black 1200 x 630, the picture of a link's preview.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "anim/show_observer.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "program/main_loop.h"

namespace {

namespace fs = std::filesystem;
using yule::pc;

// No window and no sound: only what the PC reports (a picture file that would not open) is said.
class ReportingHost final : public yule::Host {
 public:
  void present(const yule::ScreenBuffer&, const yule::Palette&) override {}
  void sound(const yule::SoundSpan&) override {}
  void pumpInput(yule::Keyboard&) override {}
  void pace(yule::VTime) override {}
  void report(std::string_view text) override {
    std::fprintf(stderr, "yulecard_icon: %.*s\n", static_cast<int>(text.size()), text.data());
  }
};

// The screen when the opening scene has finished.
class OpeningShot final : public yule::ShowObserver {
 public:
  void sceneFinished(const char* name) override {
    if (done || std::string(name) != "opening") return;
    done = true;
    palette = pc().palette();
    for (int y = 0; y < yule::kScreenHeight; ++y) {
      for (int x = 0; x < yule::kScreenWidth; ++x) {
        numbers.push_back(static_cast<std::uint8_t>(pc().pixel(x, y)));
        rgb.push_back(palette[numbers.back()]);
      }
    }
  }
  bool done = false;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, rows top to bottom
  yule::Palette palette{};
  std::vector<std::uint8_t> numbers;  // the colour numbers, rows top to bottom
};

// The part of the screen the icon shows: the tree with its presents, 216 pixels wide and 180
// rows high, which is square on the screen (its pixels are 1.2 times as tall as wide).
constexpr int kLeft = 52, kTop = 10, kWidth = 216, kHeight = 180;

bool writeRgbPng(const fs::path& path, int size, const std::vector<std::uint8_t>& rgb) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * size * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// A palette PNG of `width` x `height` colour numbers at `depth` bits each.
bool writePalettePng(const fs::path& path, int width, int height, int depth,
                     const std::vector<std::uint32_t>& colours,
                     const std::vector<std::uint8_t>& numbers) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> entries;
  for (std::uint32_t c : colours) {
    entries.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                static_cast<png_byte>(c)});
  }
  png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
  png_write_info(png, info);
  png_set_packing(png);  // one number a byte here, `depth` bits each in the file
  for (int y = 0; y < height; ++y) {
    png_write_row(png, numbers.data() + static_cast<std::size_t>(y) * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// The page's two pictures of the opening's screen (see the top of this file).
bool writePagePictures(const OpeningShot& shot, const fs::path& dir) {
  std::vector<std::uint32_t> colours(shot.palette.begin(), shot.palette.end());
  if (!writePalettePng(dir / "opening.png", yule::kScreenWidth, yule::kScreenHeight, 2, colours,
                       shot.numbers)) {
    return false;
  }
  // 200 rows to 630, and 320 columns to 840 (4:3), each output pixel the screen pixel it falls
  // in; colour 4 is the black around it.
  constexpr int kWidth = 1200, kHeight = 630, kPictureWidth = 840;
  constexpr int kLeftEdge = (kWidth - kPictureWidth) / 2;
  colours.push_back(0x000000);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight, 4);
  for (int y = 0; y < kHeight; ++y) {
    const int sy = y * yule::kScreenHeight / kHeight;
    for (int x = 0; x < kPictureWidth; ++x) {
      const int sx = x * yule::kScreenWidth / kPictureWidth;
      out[static_cast<std::size_t>(y) * kWidth + kLeftEdge + x] =
          shot.numbers[static_cast<std::size_t>(sy) * yule::kScreenWidth + sx];
    }
  }
  return writePalettePng(dir / "preview.png", kWidth, kHeight, 4, colours, out);
}

// The crop scaled to size x size, each icon pixel the average of the screen area it covers.
std::vector<std::uint8_t> scaled(const std::vector<std::uint32_t>& screen, int size) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < size; ++y) {
    const double y0 = kTop + static_cast<double>(y) * kHeight / size;
    const double y1 = kTop + static_cast<double>(y + 1) * kHeight / size;
    for (int x = 0; x < size; ++x) {
      const double x0 = kLeft + static_cast<double>(x) * kWidth / size;
      const double x1 = kLeft + static_cast<double>(x + 1) * kWidth / size;
      double sum[3] = {0, 0, 0}, area = 0;
      for (int sy = static_cast<int>(y0); sy < y1; ++sy) {
        const double h = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < x1; ++sx) {
          const double w = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
          const std::uint32_t c = screen[static_cast<std::size_t>(sy) * yule::kScreenWidth + sx];
          for (int k = 0; k < 3; ++k)
            sum[k] += w * h * ((c >> (16 - 8 * k)) & 255);
          area += w * h;
        }
      }
      for (double s : sum)
        out.push_back(static_cast<std::uint8_t>(s / area + 0.5));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool page = argc == 4 && std::string(argv[1]) == "--page";
  if (argc != 3 && !page) {
    std::fprintf(stderr, "usage: yulecard_icon [--page] PICTURES_DIR OUT_DIR\n");
    return 2;
  }
  if (page) ++argv;
  yule::MachineConfig config;
  config.picturesDir = argv[1];
  yule::resetProgram(config);
  pc().keyboard().setScript({}, true);  // the menu's first key read ends the run
  ReportingHost host;
  pc().attach(&host);
  OpeningShot shot;
  yule::setShowObserver(&shot);
  try {
    yule::runProgram();
  } catch (const yule::ProgramEnd&) {
  }
  yule::setShowObserver(nullptr);
  pc().attach(nullptr);
  if (!shot.done) {
    std::fprintf(stderr, "yulecard_icon: the opening scene did not finish\n");
    return 1;
  }
  if (page) {
    std::error_code ec;
    fs::create_directories(argv[2], ec);
    if (writePagePictures(shot, argv[2])) return 0;
    std::fprintf(stderr, "yulecard_icon: cannot write the page's pictures in %s\n", argv[2]);
    return 1;
  }
  for (int size : {32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path dir = fs::path(argv[2]) / name / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!writeRgbPng(dir / "yulecard.png", size, scaled(shot.rgb, size))) {
      std::fprintf(stderr, "yulecard_icon: cannot write %s\n", (dir / "yulecard.png").c_str());
      return 1;
    }
  }
  return 0;
}
