// qpc: picture files from PNG sprites and back.
//   qpc pack OUT.QPC SPRITE1.png SPRITE2.png ...
//   qpc unpack IN.QPC DIR
//   qpc info IN.QPC
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "files/output_file.h"
#include "gfx/picture.h"
#include "gfx/picture_file.h"
#include "host/capture/png_file.h"

namespace fs = std::filesystem;
using yule::IndexedImage;
using yule::SpriteEntry;
using yule::SpriteImage;

namespace {

// The show's four colours, for the PNGs that unpack writes (index = colour number).
const std::vector<std::uint32_t> kColours = {0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF};

// Carries a complete message up to main, which puts "qpc: " before it and exits with 1. Whoever
// throws it must therefore name the file in the text.
struct Failure {
  std::string message;
};

[[noreturn]] void fail(const fs::path& file, const std::string& problem) {
  throw Failure{file.string() + ": " + problem};
}

// A palette PNG's indices are the colour numbers; a grey PNG's levels are spread evenly over
// the four colours (black 0, white 3), so 0/85/170/255 or a 2-bit grey image map exactly.
SpriteImage spriteFromPng(const fs::path& path) {
  // No sprite has more pixels than the sprite table has room for, four to a byte.
  yule::Result<IndexedImage> read =
      yule::readIndexedPng(path, std::size_t{yule::kMaxPictureBytes} * 4);
  if (!read) throw Failure{read.reason()};
  const IndexedImage& img = *read;
  // The file format packs four pixels to a byte, so a row has to fill whole bytes.
  if (img.width % 4 != 0) {
    fail(path, "width " + std::to_string(img.width) + " is not a multiple of 4 pixels");
  }
  // Being a map, it lists the values in rising order, which is also the order in which the grey
  // levels are given colours below.
  std::map<int, int> used;  // index or level -> pixels
  for (std::uint8_t p : img.pixels)
    ++used[p];
  if (used.size() > 4) {
    fail(path, "uses " + std::to_string(used.size()) +
                   (img.greyBits ? " grey levels" : " colours") + "; a sprite has at most 4");
  }
  SpriteImage s{img.width, img.height, img.pixels};
  // No grey bits marks a palette image. Its pixels already are colour numbers, so they only need
  // checking, and the count above is not enough: a PNG using just index 7 has one colour but is
  // refused.
  if (img.greyBits == 0) {
    for (const auto& [index, count] : used) {
      if (index > 3) {
        fail(path, "uses palette index " + std::to_string(index) +
                       "; the indices are the colour numbers 0 to 3");
      }
    }
    return s;
  }
  const int top = (1 << img.greyBits) - 1;
  std::map<int, int> colourOf;
  std::map<int, int> levelOf;
  for (const auto& [level, count] : used) {
    // Scales the level to 0..3 and rounds to the nearest. With 8 bits top is 255: level 100 gives
    // (300 + 127) / 255 = 1, level 42 gives 253 / 255 = 0 and level 43 gives 256 / 255 = 1. With 1
    // bit, level 1 gives 3.
    const int colour = top == 0 ? 0 : (level * 3 + top / 2) / top;
    // Two levels on one colour would merge parts of the drawing that differ in the PNG, so this is
    // an error. Levels 80 and 90 of an 8-bit image, for example, both come to colour 1.
    if (levelOf.count(colour)) {
      fail(path, "grey levels " + std::to_string(levelOf[colour]) + " and " +
                     std::to_string(level) + " both become colour " + std::to_string(colour));
    }
    levelOf[colour] = level;
    colourOf[level] = colour;
  }
  // Every pixel's level was counted in used, so the lookup always finds an entry.
  for (std::uint8_t& p : s.pixels)
    p = static_cast<std::uint8_t>(colourOf[p]);
  return s;
}

// Reads a picture file, but never more than a picture file can be and one byte more, however
// much there is (a device that never ends, say).
std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::error_code ec;
  // On some systems a folder opens like a file and fails only when read; asking first gives a
  // clear message.
  if (fs::is_directory(path, ec)) fail(path, "is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, std::strerror(errno));
  // The extra byte tells a file of exactly the limit, which passes, from a longer one, which fills
  // the buffer and is refused below.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(yule::kMaxPictureBytes) + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets the end and fail bits but not bad, so the usual case is no
  // error here; gcount then gives the true length.
  if (in.bad()) fail(path, "read error");
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > static_cast<std::size_t>(yule::kMaxPictureBytes)) {
    fail(path, "larger than the " + std::to_string(yule::kMaxPictureBytes) +
                   " bytes the sprite table holds");
  }
  return bytes;
}

// Writes the whole file as an OutputFile: renamed into place when complete.
void writeFileAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  yule::OutputFile out;
  std::string error;
  if (!out.open(path, error)) throw Failure{error};
  std::fwrite(bytes.data(), 1, bytes.size(), out.stream());
  if (!out.commit(error)) throw Failure{error};
}

// Turns the reader's false into a Failure naming the file, for both unpack and info.
std::vector<SpriteEntry> directoryOf(const fs::path& path, const std::vector<std::uint8_t>& file) {
  std::vector<SpriteEntry> entries;
  std::string error;
  if (!yule::readPictureDirectory(file, entries, error)) fail(path, error);
  return entries;
}

// Reads and checks every PNG and builds the whole file in memory before the output is opened, so a
// bad sprite leaves an existing OUT as it was. The order of the arguments gives the sprite
// numbers.
void pack(const fs::path& out, const std::vector<std::string>& pngs) {
  std::vector<SpriteImage> sprites;
  for (const std::string& png : pngs)
    sprites.push_back(spriteFromPng(png));
  std::vector<std::uint8_t> file;
  std::string error;
  if (!yule::packPicture(sprites, file, error)) fail(out, error);
  writeFileAtomically(out, file);
}

void unpack(const fs::path& in, const fs::path& dir) {
  const std::vector<std::uint8_t> file = readFile(in);
  // The directory is read before the folder is made, so a file that is no picture creates nothing.
  const std::vector<SpriteEntry> entries = directoryOf(in, file);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir))
    fail(dir, "cannot make the folder" + (ec ? ": " + ec.message() : ""));
  // Pads the numbers so that names sort in sprite order: sprite 7 is sprite07.png, or
  // sprite007.png in a picture of 100 or more.
  const int digits = entries.size() >= 100 ? 3 : 2;
  std::vector<fs::path> written;
  for (const SpriteEntry& e : entries) {
    const SpriteImage s = yule::unpackSprite(file, e);
    IndexedImage img;
    img.width = s.width;
    img.height = s.height;
    img.pixels = s.pixels;
    img.palette = kColours;
    char name[32];
    std::snprintf(name, sizeof name, "sprite%0*d.png", digits, e.number);
    const fs::path path = dir / name;
    if (const yule::Status saved = yule::writeIndexedPng(path, img); !saved) {
      // Takes back the sprites this run has already written, so that a failure does not leave a
      // partial set. Reusing ec lets a removal that fails pass quietly, and the write error is
      // still the one reported. The folder itself stays.
      for (const fs::path& p : written)
        fs::remove(p, ec);
      throw Failure{saved.reason()};
    }
    written.push_back(path);
  }
}

void info(const fs::path& in) {
  const std::vector<std::uint8_t> file = readFile(in);
  const std::vector<SpriteEntry> entries = directoryOf(in, file);
  std::printf("%s: %zu sprites, %zu bytes\n", in.string().c_str(), entries.size(), file.size());
  std::printf("sprite  width  height  record\n");
  for (const SpriteEntry& e : entries) {
    // Widths are stored in bits at two a pixel: 64 bits are 32 pixels.
    std::printf("%6d  %5d  %6d  word %zu\n", e.number, e.widthBits / 2, e.height, e.recordWord);
  }
  std::printf("(width in pixels; record: the word position in the file where it starts)\n");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "qpc: makes picture files out of PNG sprites, and takes them apart again.\n"
      "Sprites are palette or grey PNGs of at most four colours whose width is a multiple of\n"
      "4 pixels. A palette index is the colour number (0 to 3); grey levels are spread from\n"
      "black (colour 0) to white (colour 3).",
      "qpc"};
  app.set_version_flag("--version", "qpc " YULE_VERSION);
  // Exactly one command must be named, so just one of the three calls at the end runs.
  app.require_subcommand(1, 1);

  std::string packOut;
  std::vector<std::string> packIn;
  CLI::App* packCmd = app.add_subcommand("pack", "Pack PNG sprites 1, 2, ... into a picture file");
  packCmd->add_option("OUT", packOut, "The picture file to write")->required();
  packCmd->add_option("SPRITES", packIn, "The sprites' PNGs, sprite 1 first")->required();

  std::string unpackIn, unpackDir;
  CLI::App* unpackCmd = app.add_subcommand("unpack", "Write each sprite of a picture as a PNG");
  unpackCmd->add_option("IN", unpackIn, "The picture file to read")->required();
  unpackCmd->add_option("DIR", unpackDir, "The folder for sprite01.png, sprite02.png, ...")
      ->required();

  std::string infoIn;
  CLI::App* infoCmd = app.add_subcommand("info", "List the sprites of a picture file");
  infoCmd->add_option("IN", infoIn, "The picture file to read")->required();

  try {
    // CLI11 reports help and version as exceptions derived from ParseError. They must be caught
    // before it, or asking for help would end as a usage error with status 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::printf("%s\n", e.what());
    return 0;
  } catch (const CLI::ParseError& e) {
    // A first word that is neither an option nor a command gets a message listing the commands;
    // all other mistakes keep the library's own wording.
    const std::string first = argc > 1 ? argv[1] : "";
    if (!first.empty() && first[0] != '-' && first != "pack" && first != "unpack" &&
        first != "info") {
      std::fprintf(stderr, "qpc: unknown command %s: the commands are pack, unpack and info\n",
                   first.c_str());
    } else {
      std::fprintf(stderr, "qpc: %s\n", e.what());
    }
    std::fputs("Run qpc --help for the commands.\n", stderr);
    return 2;
  }

  // The work starts only after the command line has parsed, so its failures exit with 1 and usage
  // errors with 2.
  try {
    if (*packCmd) pack(packOut, packIn);
    if (*unpackCmd) unpack(unpackIn, unpackDir);
    if (*infoCmd) info(infoIn);
  } catch (const Failure& f) {
    std::fprintf(stderr, "qpc: %s\n", f.message.c_str());
    return 1;
  }
  return 0;
}
