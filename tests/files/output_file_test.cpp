#include "files/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "escp/pdf.h"
#include "host/capture/png_file.h"
#include "host/capture/wav_file.h"
#include "support/scratch_dir.h"

namespace yule {
namespace {

namespace fs = std::filesystem;

IndexedImage tinyImage() {
  IndexedImage img;
  img.width = 2;
  img.height = 1;
  img.pixels = {0, 1};
  img.palette = {0x000000, 0xFFFFFF};
  return img;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool noHiddenFiles(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().front() == '.') return false;
  return true;
}

// What a written PNG goes through: a link keeps being a link and its target gets the picture, a
// device stays a device, a FIFO's reader gets the picture, and what cannot be written is told
// with its reason and left as it was.
TEST(OutputFile, WritesThroughLinksDevicesAndFifosAndTellsWhyNot) {
  const fs::path dir = testing::freshTestDir("output_file");
  const IndexedImage img = tinyImage();
  const Status plain = writeIndexedPng(dir / "plain.png", img);
  ASSERT_TRUE(plain) << plain.reason();
  const std::string png = contents(dir / "plain.png");
  ASSERT_EQ(png.substr(1, 3), "PNG");

  {  // a symbolic link, and one whose target is not there yet
    fs::create_directory(dir / "real");
    fs::create_symlink("real/target.png", dir / "link.png");
    fs::create_symlink("real/later.png", dir / "dangling.png");
    std::ofstream(dir / "real" / "target.png") << "old";
    for (const char* name : {"link.png", "dangling.png"}) {
      SCOPED_TRACE(name);
      const Status written = writeIndexedPng(dir / name, img);
      EXPECT_TRUE(written) << written.reason();
      EXPECT_TRUE(fs::is_symlink(dir / name));
      EXPECT_EQ(contents(dir / name), png);
    }
    EXPECT_TRUE(noHiddenFiles(dir / "real"));
  }
  {  // a device
    const Status written = writeIndexedPng("/dev/null", img);
    EXPECT_TRUE(written) << written.reason();
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
  {  // a FIFO with a reader, and one without, which is told at once instead of waiting
    const fs::path fifo = dir / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Status noReader = writeIndexedPng(fifo, img);
    EXPECT_FALSE(noReader);
    EXPECT_NE(noReader.reason().find("No such device or address"), std::string::npos)
        << noReader.reason();
    auto read = std::async(std::launch::async, [&] { return contents(fifo); });
    // The reader opens first; until it has, the writer is told there is none, so try again.
    Status written = Status::failure("not tried");
    for (int tries = 0; tries < 500 && !written; ++tries) {
      written = writeIndexedPng(fifo, img);
      if (!written) ::usleep(2000);
    }
    EXPECT_TRUE(written) << written.reason();
    EXPECT_EQ(read.get(), png);
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
  struct Refused {
    fs::path path;
    const char* reason;
  };
  for (const Refused& row : {Refused{dir / "real", "Is a directory"},
                             Refused{dir / "no" / "such.png", "No such file or directory"}}) {
    SCOPED_TRACE(row.path);
    const Status writable = checkWritable(row.path);
    EXPECT_FALSE(writable);
    EXPECT_EQ(writable.reason(), "cannot write " + row.path.string() + ": " + row.reason);
    const Status written = writeIndexedPng(row.path, img);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason(), "cannot write " + row.path.string() + ": " + row.reason);
  }
  EXPECT_TRUE(fs::is_directory(dir / "real"));
  EXPECT_TRUE(noHiddenFiles(dir));
  fs::remove_all(dir);
}

// The writers that grow a file or write it in one go, through a symbolic link and one that leads
// nowhere yet: the link stays a link, its target gets the whole file, and nothing else is left.
// A card PDF is whole after its first card and after its second; a WAV once it is closed.
TEST(OutputFile, CardPdfsAndSoundGoThroughLinksWhole) {
  const fs::path dir = testing::freshTestDir("output_file_links");
  fs::create_directory(dir / "real");
  std::ofstream(dir / "real" / "cards.pdf") << "old";
  fs::create_symlink("real/cards.pdf", dir / "cards.pdf");
  fs::create_symlink("real/new.pdf", dir / "new.pdf");
  escp::Page page;
  page.bands.push_back({0, 0, {0x80, 0xFF}});
  for (const char* name : {"cards.pdf", "new.pdf"}) {
    SCOPED_TRACE(name);
    escp::PdfBook book(dir / name, escp::Paper::kLetter, 0);
    std::string error;
    for (int card = 1; card <= 2; ++card) {
      ASSERT_TRUE(book.addPage(page, error) && book.update(error)) << error;
      const std::string pdf = contents(dir / name);
      EXPECT_EQ(pdf.rfind("%PDF-1.5", 0), 0u);
      EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
      EXPECT_NE(pdf.find("/Count " + std::to_string(card) + " "), std::string::npos);
      EXPECT_TRUE(fs::is_symlink(dir / name));
      EXPECT_TRUE(noHiddenFiles(dir / "real"));
    }
    ASSERT_TRUE(book.finish(error)) << error;
  }
  std::ofstream(dir / "real" / "sound.wav") << "old";
  fs::create_symlink("real/sound.wav", dir / "sound.wav");
  WavWriter wav;
  ASSERT_TRUE(wav.open(dir / "sound.wav", 8000).ok());
  const float samples[4] = {0, 0.5f, -0.5f, 0};
  wav.write(samples, 4);
  EXPECT_EQ(contents(dir / "real" / "sound.wav"), "old");  // until it is whole
  ASSERT_TRUE(wav.close().ok());
  EXPECT_TRUE(fs::is_symlink(dir / "sound.wav"));
  EXPECT_EQ(contents(dir / "real" / "sound.wav").substr(0, 4), "RIFF");
  EXPECT_TRUE(noHiddenFiles(dir / "real"));
  EXPECT_TRUE(noHiddenFiles(dir));
  fs::remove_all(dir);
}

// Two writers that lock a new file and both start before either has put it in place: the one
// that puts it there first keeps it, and the other is told, instead of replacing it with its own
// and leaving the first to write on into a file that no name leads to.
TEST(OutputFile, TwoLockedWritersOfANewFileNeverReplaceEachOther) {
  const fs::path dir = testing::freshTestDir("output_file_lock");
  escp::Page page;
  page.bands.push_back({0, 0, {0x80, 0xFF}});
  const fs::path path = dir / "cards.pdf";
  escp::PdfBook first(path, escp::Paper::kLetter, 0), second(path, escp::Paper::kLetter, 0);
  std::string error;
  ASSERT_TRUE(first.addPage(page, error)) << error;
  ASSERT_TRUE(second.addPage(page, error)) << error;
  ASSERT_TRUE(first.update(error)) << error;
  EXPECT_FALSE(second.update(error));
  EXPECT_EQ(error, path.string() + " is being written by another program");
  ASSERT_TRUE(first.addPage(page, error) && first.update(error)) << error;
  EXPECT_NE(contents(path).find("/Count 2 "), std::string::npos);

  // The same for writers in one go, where the last to commit would win.
  OutputFile a, b;
  ASSERT_TRUE(a.open(dir / "one", error) && a.lock(error)) << error;
  ASSERT_TRUE(b.open(dir / "one", error) && b.lock(error)) << error;
  std::fputs("a", a.stream());
  std::fputs("b", b.stream());
  ASSERT_TRUE(a.place(error)) << error;
  EXPECT_FALSE(b.commit(error));
  EXPECT_EQ(error, (dir / "one").string() + " is being written by another program");
  ASSERT_TRUE(a.commit(error)) << error;
  EXPECT_EQ(contents(dir / "one"), "a");
  EXPECT_TRUE(noHiddenFiles(dir));
  fs::remove_all(dir);
}

// A new file (kNew) takes no name that is there, a link that leads nowhere included, and can be
// given another; nothing of it is seen before it is in place.
TEST(OutputFile, ANewFileTakesOnlyAFreeName) {
  const fs::path dir = testing::freshTestDir("output_file_new");
  std::ofstream(dir / "taken") << "old";
  fs::create_symlink(dir / "nowhere", dir / "link");
  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.open(dir / "taken", error, Placing::kNew)) << error;
  std::fputs("new", out.stream());
  std::fflush(out.stream());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  EXPECT_FALSE(out.commit(error));
  EXPECT_TRUE(out.taken());
  out.rename(dir / "link");
  EXPECT_FALSE(out.commit(error));
  EXPECT_TRUE(out.taken());
  out.rename(dir / "free");
  ASSERT_TRUE(out.commit(error)) << error;
  EXPECT_EQ(contents(dir / "taken"), "old");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(contents(dir / "free"), "new");
  EXPECT_TRUE(noHiddenFiles(dir));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace yule
