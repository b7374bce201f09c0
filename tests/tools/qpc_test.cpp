// The qpc tool, run as a user runs it.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/picture_file.h"
#include "host/capture/png_file.h"
#include "support/scratch_dir.h"

namespace yule {
namespace {

namespace fs = std::filesystem;

// Tests the qpc program from the outside: each test writes small input files into a scratch
// directory, runs the built binary through the shell, and checks its exit code, its messages and
// the files it leaves. Helpers make the inputs, from ordinary palette and grey PNGs to interlaced
// ones and ones that only claim a size. Each run replaces the captured output, so checks on it
// must come before the next run. Results are compared byte for byte, or decoded with the project's
// own picture and PNG readers.
class QpcTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::freshTestDir("yule_qpc"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs qpc with `args`; returns the exit code, keeps stdout and stderr.
  int qpc(const std::string& args) {
    // The arguments are pasted in as shell text, so the shell splits them at spaces. Both
    // redirections truncate their files, so nothing from an earlier run remains.
    const std::string cmd = std::string(YULE_BINARY_DIR) + "/qpc " + args + " >" +
                            (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
    const int rc = std::system(cmd.c_str());
    out_ = text(dir_ / "out.txt");
    err_ = text(dir_ / "err.txt");
    // std::system returns a wait status, not an exit code, so it has to be decoded. The -1 matches
    // none of the codes the tests expect (0, 1 and 2).
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // Reads in binary so that picture bytes arrive unchanged. A file that cannot be opened gives an
  // empty string, not an error.
  static std::string text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::vector<std::uint8_t> bytes(const fs::path& p) {
    const std::string t = text(p);
    return {t.begin(), t.end()};
  }
  fs::path at(const std::string& name) const { return dir_ / name; }
  std::string arg(const std::string& name) const { return at(name).string(); }

  // A palette PNG of w x h whose pixel (x, y) has index f(x, y).
  template <typename F>
  fs::path palettePng(const std::string& name, int w, int h, F f, int paletteSize = 4) {
    IndexedImage img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        img.pixels.push_back(static_cast<std::uint8_t>(f(x, y)));
    }
    // Entry i is the grey 0x111111 * i, so the entries all differ. The palette size is independent
    // of the indices that f returns, which lets a test choose the two separately.
    for (int i = 0; i < paletteSize; ++i)
      img.palette.push_back(0x111111u * i);
    // An ASSERT_ macro returns without a value and so cannot be used in a function that returns a
    // path; a failed write is recorded and the test goes on.
    const Status written = writeIndexedPng(at(name), img);
    EXPECT_TRUE(written) << written.reason();
    return at(name);
  }
  // A grey PNG with `bits` bits a level.
  fs::path greyPng(const std::string& name, int w, int h, int bits,
                   const std::vector<std::uint8_t>& levels) {
    std::FILE* f = std::fopen(at(name).c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, bits, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // `levels` holds one byte a pixel at every depth. Packing makes libpng squeeze those bytes
    // into 1, 2 or 4 bits, so each level must fit the depth: 0 to 3 for 2 bits.
    if (bits < 8) png_set_packing(png);
    for (int y = 0; y < h; ++y) {
      png_write_row(png, const_cast<png_bytep>(&levels[static_cast<std::size_t>(y) * w]));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes; qpc is another process and sees only what has reached
    // the file.
    std::fclose(f);
    return at(name);
  }

  // A palette PNG that only claims w x h: a header and no image data, like a hostile file.
  fs::path claimingPng(const std::string& name, png_uint_32 w, png_uint_32 h) {
    std::FILE* f = std::fopen(at(name).c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // png_set_IHDR checks the size against libpng's user limits, so they are set to the claimed
    // size before the header is made.
    png_set_user_limits(png, w, h);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[4] = {};
    png_set_PLTE(png, info, colours, 4);
    png_write_info(png, info);
    // An empty image data chunk: a reader meets it as soon as it has read the header.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), nullptr, 0);
    // The end chunk is written by hand too, because png_write_end raises an error when no image
    // data has gone through libpng's row writer.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return at(name);
  }
  // An interlaced palette PNG of w x h whose pixel (x, y) has index f(x, y).
  template <typename F>
  fs::path interlacedPng(const std::string& name, int w, int h, F f) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        pixels.push_back(static_cast<std::uint8_t>(f(x, y)));
    }
    std::vector<png_bytep> rows;
    // These pointers lead into `pixels`, so it must be complete first: a later push_back could
    // move its storage. All rows are needed at once because png_write_image goes over them once
    // for each Adam7 pass.
    for (int y = 0; y < h; ++y)
      rows.push_back(&pixels[static_cast<std::size_t>(y) * w]);
    std::FILE* file = std::fopen(at(name).c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // All four entries are black, so only the indices tell the pixels apart.
    png_color colours[4] = {};
    png_set_PLTE(png, info, colours, 4);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return at(name);
  }

  fs::path dir_;
  // Overwritten by each qpc() call. A failed check streams err_ after the call has returned, so it
  // shows the messages of that same run.
  std::string out_, err_;
};

// Offsets count 16-bit words and widths are stored in bits, two a pixel. Sprite 1 takes 4 header
// bytes and 3 rows of 4 bytes, 16 bytes or 8 words, so sprite 2 starts at word 3 + 8 = 11. Sprite
// 2 takes 4 + 5 = 9 bytes and needs a pad byte before sprite 3 can start on a word.
TEST_F(QpcTest, PackUnpackPackGivesTheSameBytes) {
  palettePng("a.png", 16, 3, [](int x, int y) { return (x + y) % 4; });
  palettePng("b.png", 4, 5, [](int x, int y) { return (x * y) % 4; });  // odd record length
  palettePng("c.png", 12, 1, [](int x, int) { return 3 - x % 4; });
  ASSERT_EQ(
      qpc("pack " + arg("P.QPC") + " " + arg("a.png") + " " + arg("b.png") + " " + arg("c.png")), 0)
      << err_;
  const std::vector<std::uint8_t> first = bytes(at("P.QPC"));
  // Directory 3 words; sprite 1 at word 3: 32 bits, 3 rows, 12 bytes; sprite 2 at word 11.
  ASSERT_GE(first.size(), 22u);
  EXPECT_EQ(first[0], 3);
  EXPECT_EQ(first[2], 11);
  EXPECT_EQ(first[6], 32);
  EXPECT_EQ(first[8], 3);
  EXPECT_EQ(first[10], 0b00011011);  // colours 0 1 2 3
  EXPECT_EQ(first.size() % 2, 0u);

  ASSERT_EQ(qpc("unpack " + arg("P.QPC") + " " + arg("sprites")), 0) << err_;
  ASSERT_EQ(qpc("pack " + arg("Q.QPC") + " " + arg("sprites/sprite01.png") + " " +
                arg("sprites/sprite02.png") + " " + arg("sprites/sprite03.png")),
            0)
      << err_;
  // Equality covers the directory and the padding as well as the pixels.
  EXPECT_EQ(bytes(at("Q.QPC")), first);

  ASSERT_EQ(qpc("info " + arg("P.QPC")), 0) << err_;
  EXPECT_NE(out_.find("3 sprites"), std::string::npos) << out_;
  EXPECT_NE(out_.find("     1     16       3  word 3"), std::string::npos) << out_;
  EXPECT_NE(out_.find("     2      4       5  word 11"), std::string::npos) << out_;
}

TEST_F(QpcTest, UnpacksFilesItDidNotWrite) {
  // Records in reverse order, with a gap of unread bytes between them.
  const std::vector<std::uint8_t> file = {
      11, 0, 2, 0,           // directory: sprite 1 at word 11, sprite 2 at word 2
      8,  0, 1, 0, 0xE4, 0,  // sprite 2: 4 pixels, 1 row (0 1 2 3), pad byte
      9,  9, 9, 9, 9,    9,    9,    9,    9, 9, 9, 9,  // never read
      16, 0, 2, 0, 0xFF, 0x00, 0x55, 0xAA,              // sprite 1: 8 pixels, 2 rows
  };
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // qpc opens it.
  std::ofstream(at("X.QPC"), std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ASSERT_EQ(qpc("unpack " + arg("X.QPC") + " " + arg("out")), 0) << err_;
  Result<IndexedImage> img = readIndexedPng(at("out/sprite02.png"));
  ASSERT_TRUE(img) << img.reason();
  EXPECT_EQ(img->width, 4);
  // The leftmost pixel sits in the top two bits: 0xE4 is 11 10 01 00, which reads 3 2 1 0.
  EXPECT_EQ(img->pixels, (std::vector<std::uint8_t>{3, 2, 1, 0}));
  img = readIndexedPng(at("out/sprite01.png"));
  ASSERT_TRUE(img) << img.reason();
  EXPECT_EQ(img->pixels, (std::vector<std::uint8_t>{3, 3, 3, 3, 0, 0, 0, 0,  //
                                                    1, 1, 1, 1, 2, 2, 2, 2}));
  // Packed again: the same sprites in qpc's own layout.
  ASSERT_EQ(
      qpc("pack " + arg("Y.QPC") + " " + arg("out/sprite01.png") + " " + arg("out/sprite02.png")),
      0)
      << err_;
  std::vector<SpriteEntry> entries;
  std::string error;
  const std::vector<std::uint8_t> y = bytes(at("Y.QPC"));
  ASSERT_TRUE(readPictureDirectory(y, entries, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  // `img` was last assigned from sprite01.png, so it is compared with entry 0, the first sprite
  // packed.
  EXPECT_EQ(unpackSprite(y, entries[0]).pixels, img->pixels);
}

TEST_F(QpcTest, GreyLevelsSpreadOverTheFourColours) {
  // The four colours lie 255 / 3 = 85 levels apart, so these levels hit them exactly.
  greyPng("g8.png", 4, 1, 8, {0, 85, 170, 255});
  greyPng("g2.png", 4, 1, 2, {3, 2, 1, 0});
  // With one bit, level 1 is full white and must become colour 3, not colour 1.
  greyPng("g1.png", 4, 1, 1, {0, 1, 0, 1});
  ASSERT_EQ(
      qpc("pack " + arg("G.QPC") + " " + arg("g8.png") + " " + arg("g2.png") + " " + arg("g1.png")),
      0)
      << err_;
  const std::vector<std::uint8_t> g = bytes(at("G.QPC"));
  std::vector<SpriteEntry> entries;
  std::string error;
  ASSERT_TRUE(readPictureDirectory(g, entries, error)) << error;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(unpackSprite(g, entries[0]).pixels, (std::vector<std::uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(unpackSprite(g, entries[1]).pixels, (std::vector<std::uint8_t>{3, 2, 1, 0}));
  EXPECT_EQ(unpackSprite(g, entries[2]).pixels, (std::vector<std::uint8_t>{0, 3, 0, 3}));
}

TEST_F(QpcTest, InterlacedPngsPackAsTheirPlainTwins) {
  // The x * y term changes the step along a row: 3 in row 0, 0 in row 1. Nine rows and 16 columns
  // reach past a single 8 x 8 Adam7 tile.
  const auto pattern = [](int x, int y) { return (x * 3 + y * 5 + x * y) % 4; };
  palettePng("plain.png", 16, 9, pattern);
  interlacedPng("adam7.png", 16, 9, pattern);
  ASSERT_EQ(qpc("pack " + arg("PLAIN.QPC") + " " + arg("plain.png")), 0) << err_;
  ASSERT_EQ(qpc("pack " + arg("ADAM7.QPC") + " " + arg("adam7.png")), 0) << err_;
  EXPECT_EQ(bytes(at("ADAM7.QPC")), bytes(at("PLAIN.QPC")));
}

TEST_F(QpcTest, UsageErrorsExitWithTwoAndNameTheArgument) {
  // The last case names a file that does not exist and still expects code 2, so the surplus
  // argument must be reported ahead of the missing file.
  const std::pair<const char*, const char*> cases[] = {
      {"", "subcommand"}, {"bogus", "bogus"}, {"unpack", "IN"}, {"info a.QPC extra", "extra"}};
  for (const auto& [args, named] : cases) {
    SCOPED_TRACE(args);
    EXPECT_EQ(qpc(args), 2);
    EXPECT_NE(err_.find(named), std::string::npos) << err_;
  }
}

TEST_F(QpcTest, BadInputNamesTheFileAndLeavesNothingBehind) {
  palettePng("ok.png", 8, 2, [](int x, int) { return x % 4; });
  palettePng(
      "five.png", 8, 2, [](int x, int) { return x % 5; }, 5);
  // Only two different indices are used, but 5 does not fit in two bits.
  palettePng(
      "index5.png", 8, 2, [](int x, int) { return x % 2 ? 5 : 0; }, 6);
  palettePng("w13.png", 13, 2, [](int, int) { return 0; });
  // One picture takes 4 + 80 * 200 = 16004 bytes. Four of them with an 8-byte directory make
  // 64024, above the 53760 that the message must quote; three would stay below it.
  palettePng("big.png", 320, 200, [](int, int) { return 1; });
  greyPng("grey5.png", 8, 1, 8, {0, 10, 20, 30, 40, 0, 0, 0});
  // Just four levels, but 0 and 10 are both nearest to colour 0.
  greyPng("clash.png", 4, 1, 8, {0, 10, 200, 255});
  std::ofstream(at("notpng.png")) << "hello";
  // The directory's first word is 16, byte 32 of a 6-byte file. The length is passed explicitly
  // because the data contains zero bytes.
  std::ofstream(at("OUTSIDE.QPC"), std::ios::binary).write("\x10\x00\x08\x00\x01\x00", 6);
  // The record at word 1 claims 16 bits by 5 rows, which is 10 bytes, while only 2 follow its
  // header.
  std::ofstream(at("SHORT.QPC"), std::ios::binary).write("\x01\x00\x10\x00\x05\x00\x00\x00", 8);
  // An output that exists beforehand: the failing pack onto it must leave its content alone, as
  // checked after the loop.
  std::ofstream(at("old.QPC")) << "old";
  // Hostile PNGs: sizes that no sprite can be, claimed in a few bytes, and a cut-off file.
  claimingPng("huge.png", 1000000, 1000000);
  // 60000 * 60000 is 3.6 billion, more than a signed 32-bit integer holds.
  claimingPng("wide.png", 60000, 60000);
  {
    const std::string whole =
        text(palettePng("whole.png", 64, 64, [](int x, int y) { return (x ^ y) % 4; }));
    std::ofstream(at("cut.png"), std::ios::binary) << whole.substr(0, whole.size() / 2);
  }
  struct Case {
    std::string args;
    std::string named;    // the file the message must name
    std::string problem;  // a word of the problem
  };
  const Case cases[] = {
      {"pack OUT.QPC ok.png five.png", "five.png", "5 colours"},
      {"pack OUT.QPC index5.png", "index5.png", "index 5"},
      {"pack OUT.QPC w13.png", "w13.png", "multiple of 4"},
      {"pack OUT.QPC big.png big.png big.png big.png", "OUT.QPC", "53760"},
      {"pack OUT.QPC grey5.png", "grey5.png", "5 grey levels"},
      {"pack OUT.QPC clash.png", "clash.png", "both become colour 0"},
      {"pack OUT.QPC missing.png", "missing.png", "No such file"},
      {"pack OUT.QPC notpng.png", "notpng.png", "PNG"},
      {"pack old.QPC w13.png", "w13.png", "multiple of 4"},
      {"info OUTSIDE.QPC", "OUTSIDE.QPC", "outside the file"},
      {"unpack OUTSIDE.QPC OUT", "OUTSIDE.QPC", "outside the file"},
      {"info SHORT.QPC", "SHORT.QPC", "past the end"},
      {"info missing.QPC", "missing.QPC", "No such file"},
      {"pack OUT.QPC huge.png", "huge.png", "1000000 x 1000000"},
      {"pack OUT.QPC wide.png", "wide.png", "60000 x 60000"},
      {"pack OUT.QPC ok.png cut.png", "cut.png", "not a readable PNG"},
      {"info /dev/zero", "/dev/zero", "53760"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string args;
    for (std::size_t i = 0, j; i < c.args.size(); i = j + 1) {
      j = c.args.find(' ', i);
      // Without this the last word would leave j at npos, and j + 1 would wrap to 0 and start the
      // loop again.
      if (j == std::string::npos) j = c.args.size();
      const std::string word = c.args.substr(i, j - i);
      // Words with a dot, and OUT, become scratch paths. Subcommands stay as they are, and so does
      // /dev/zero, which never ends and so tests that reading stops by itself.
      args += (word.find('.') != std::string::npos || word == "OUT" ? arg(word) : word) + " ";
    }
    EXPECT_EQ(qpc(args), 1);
    EXPECT_NE(err_.find(c.named), std::string::npos) << err_;
    EXPECT_NE(err_.find(c.problem), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(at("OUT.QPC")));
    // No input made here starts with a dot, so such a name would be something a failed run left
    // behind.
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    EXPECT_FALSE(fs::exists(at("OUT")));
  }
  EXPECT_EQ(text(at("old.QPC")), "old");
}

}  // namespace
}  // namespace yule
