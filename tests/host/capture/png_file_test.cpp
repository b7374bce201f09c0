/*
 * Writes small palette images to a scratch folder and reads them back, once as palette indices and
 * once as ARGB pixels, then checks the exact reasons given for failures. Both tests use the same
 * folder name, so each asks for it fresh and removes it at its end. Results are asserted before
 * they are dereferenced, because a failed one holds no image.
 */
#include "host/capture/png_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace yule {
namespace {

namespace fs = std::filesystem;

// A written palette PNG reads back as it was, by index and by colour.
TEST(PngFile, APalettePngReadsBackByIndexAndByColour) {
  const fs::path dir = testing::freshTestDir("png_file");
  IndexedImage image;
  image.width = 3;
  image.height = 2;
  image.pixels = {0, 1, 2, 2, 1, 0};
  // Palette entries are 0xRRGGBB with no alpha. The ARGB read adds an opaque top byte, so index 1
  // comes back as 0xFF55FFFF.
  image.palette = {0x000000, 0x55FFFF, 0xFF5555};
  const fs::path file = dir / "three.png";
  const Status written = writeIndexedPng(file, image);
  ASSERT_TRUE(written) << written.reason();

  const Result<IndexedImage> indexed = readIndexedPng(file);
  ASSERT_TRUE(indexed) << indexed.reason();
  EXPECT_EQ(indexed->width, 3);
  EXPECT_EQ(indexed->height, 2);
  EXPECT_EQ(indexed->pixels, image.pixels);
  EXPECT_EQ(indexed->palette, image.palette);
  EXPECT_EQ(indexed->greyBits, 0);

  const Result<ArgbImage> argb = readArgbPng(file);
  ASSERT_TRUE(argb) << argb.reason();
  EXPECT_EQ(argb->width, 3);
  EXPECT_EQ(argb->height, 2);
  EXPECT_EQ(argb->pixels, (std::vector<std::uint32_t>{0xFF000000, 0xFF55FFFF, 0xFFFF5555,
                                                      0xFFFF5555, 0xFF55FFFF, 0xFF000000}));
  fs::remove_all(dir);
}

// What cannot be read or written is told with the file's name and why; nothing is made of it.
TEST(PngFile, AFailureNamesTheFileAndWhy) {
  const fs::path dir = testing::freshTestDir("png_file");
  IndexedImage image;
  image.width = 4;
  image.height = 4;
  image.pixels.assign(16, 1);
  image.palette = {0x000000, 0xFFFFFF};
  ASSERT_TRUE(writeIndexedPng(dir / "four.png", image));
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads it.
  std::ofstream(dir / "text.png") << "not a picture";
  const fs::path missing = dir / "missing.png";

  struct Row {
    fs::path file;
    std::size_t maxPixels;
    std::string reason;
  };
  // The last row sets the limit one below the 4 x 4 = 16 pixels of a valid file, so the size alone
  // makes it fail.
  for (const Row& row : {
           Row{missing, 1u << 26, missing.string() + ": No such file or directory"},
           Row{dir / "text.png", 1u << 26,
               (dir / "text.png").string() + ": not a readable PNG file"},
           Row{dir / "four.png", 15,
               (dir / "four.png").string() +
                   ": 4 x 4 pixels is more than the 15 that can be taken"},
       }) {
    SCOPED_TRACE(row.file);
    const Result<IndexedImage> read = readIndexedPng(row.file, row.maxPixels);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.reason(), row.reason);
  }
  const Result<ArgbImage> argb = readArgbPng(missing);
  EXPECT_FALSE(argb);
  EXPECT_EQ(argb.reason().rfind(missing.string() + ": ", 0), 0u) << argb.reason();

  // Every pixel is index 1, so without a palette none of them has a colour. The writer has to
  // refuse this and leave no file behind.
  image.palette.clear();
  const Status bad = writeIndexedPng(dir / "bad.png", image);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.reason(), "bad image for " + (dir / "bad.png").string());
  EXPECT_FALSE(fs::exists(dir / "bad.png"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace yule
