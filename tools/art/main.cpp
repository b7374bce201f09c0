// yule_art: draws the seven pictures of the show and writes each sprite as a palette PNG
// (indices = colour numbers), with a manifest per picture that lists them in sprite order for
// `qpc pack`. With --preview it also writes a sheet of each picture's sprites for reviewing the
// art.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/capture/png_file.h"
#include "picture.h"
#include "preview.h"
#include "stamps.h"

namespace fs = std::filesystem;
using namespace yule::art;

namespace {

// Entry order matters: a pixel's colour number is its index here, so reordering would recolour
// every PNG.
const std::vector<std::uint32_t> kPcPalette = {0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF};

// Checks the limits that every sprite must keep wherever the show draws it.
void check(const Picture& pic) {
  // The count is in 16-bit words, starting with one per sprite.
  long words = long(pic.sprites.size());
  for (std::size_t i = 0; i < pic.sprites.size(); ++i) {
    const Sprite& s = pic.sprites[i];
    const int bytes = s.image.width() / 4;
    // Each sprite adds two words plus its pixel bytes rounded up to whole words. For 21 bytes by
    // 63 rows that is 1323 bytes, hence 662 + 2 words.
    words += 2 + (long(bytes) * s.image.height() + 1) / 2;
    const std::string who = pic.file + " sprite " + std::to_string(i + 1);
    // A sum of exactly 200 passes, since the last row used is then 199: the bottom border starts
    // at row 189 and has 11 rows.
    if (s.row + s.image.height() > 200) throw std::runtime_error(who + " reaches below row 199");
    // Sprites with a negative column skip this test.
    if (s.col >= 0 && s.col + bytes > 80)
      throw std::runtime_error(who + " reaches beyond column 79");
  }
  if (words * 2 > 53760)
    throw std::runtime_error(pic.file + " is " + std::to_string(words * 2) +
                             " bytes, more than the sprite table holds (53,760)");
}

// Files are numbered from 1, like the sprites in Picture, so 01.png is sprite 1. A failed PNG
// write throws and ends the whole run.
void writeSprites(const Picture& pic, const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream manifest(dir / "manifest.txt");
  for (std::size_t i = 0; i < pic.sprites.size(); ++i) {
    const Sprite& s = pic.sprites[i];
    yule::IndexedImage img;
    img.width = s.image.width();
    img.height = s.image.height();
    img.pixels = s.image.pixels();
    img.palette = kPcPalette;
    char name[32];
    std::snprintf(name, sizeof name, "%02zu.png", i + 1);
    if (const yule::Status written = yule::writeIndexedPng(dir / name, img); !written)
      throw std::runtime_error(written.reason());
    // The name goes in without its directory, and only after its PNG was written.
    manifest << name << "\n";
  }
}

}  // namespace

// Returns 2 for bad usage, 1 when drawing, checking or writing throws, and 0 on success. An option
// given last without its value also ends in the usage text.
int main(int argc, char** argv) {
  fs::path assets = "assets", out, preview;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--preview" && i + 1 < argc) {
      preview = argv[++i];
    } else {
      std::fprintf(
          stderr,
          "usage: yule_art [--assets DIR] --out DIR [--preview DIR]\n"
          "Draws the seven pictures; writes OUT/zevaN/NN.png and OUT/zevaN/manifest.txt.\n");
      return 2;
    }
  }
  if (out.empty() && preview.empty()) {
    std::fprintf(stderr, "yule_art: give --out DIR or --preview DIR\n");
    return 2;
  }
  try {
    // Stamps must be loaded before the drawing functions receive them. All seven pictures are
    // drawn before the first file is written, so an exception while drawing leaves no partial
    // output.
    Stamps stamps;
    stamps.load(assets / "art");
    std::vector<Picture> pics = {drawPicture1(stamps), drawPicture2(stamps), drawPicture3(stamps),
                                 drawPicture4(stamps), drawPicture5(stamps), drawPicture6(stamps),
                                 drawPicture7(stamps)};
    for (std::size_t i = 0; i < pics.size(); ++i) {
      // Checking happens just before each picture's own write, so a failure at the third leaves
      // the first two on disk. It also runs when only previews are wanted.
      check(pics[i]);
      if (!out.empty()) writeSprites(pics[i], out / ("zeva" + std::to_string(i + 1)));
    }
    if (!preview.empty()) writeSpriteSheets(pics, preview);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "yule_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
