// yulecard_icon PICTURES_DIR OUT_DIR: runs the opening scene on the pictures in PICTURES_DIR
// (headless, no sound) and writes the square around its tree as the program's icon,
// OUT_DIR/NxN/apps/yulecard.png for each size the desktop asks for.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "program/main_loop.h"
#include "scenes/show_observer.h"

namespace {

namespace fs = std::filesystem;
using yule::pc;

// The screen when the opening scene has finished.
class OpeningShot final : public yule::ShowObserver {
 public:
  void sceneFinished(const char* name) override {
    if (done || std::string(name) != "opening") return;
    done = true;
    const yule::Palette palette = pc().palette();
    for (int y = 0; y < yule::kScreenHeight; ++y) {
      for (int x = 0; x < yule::kScreenWidth; ++x)
        rgb.push_back(palette[pc().pixel(x, y)]);
    }
  }
  bool done = false;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, rows top to bottom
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
  if (argc != 3) {
    std::fprintf(stderr, "usage: yulecard_icon PICTURES_DIR OUT_DIR\n");
    return 2;
  }
  yule::MachineConfig config;
  config.picturesDir = argv[1];
  yule::resetProgram(config);
  pc().keyboard().setScript({}, true);  // the menu's first key read ends the run
  OpeningShot shot;
  yule::setShowObserver(&shot);
  try {
    yule::runProgram();
  } catch (const yule::ProgramEnd&) {
  }
  yule::setShowObserver(nullptr);
  if (!shot.done) {
    std::fprintf(stderr, "yulecard_icon: the opening scene did not finish\n");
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
