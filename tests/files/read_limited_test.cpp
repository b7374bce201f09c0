// Small files read without trusting them: a size limit, and only what may be read at all.
#include "files/read_limited.h"
#include "support/scratch_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace yule {
namespace {

namespace fs = std::filesystem;

// Builds one entry of each kind in a fresh folder, then runs a table of names through readLimited
// with a limit of 100 bytes, checking the status and either the text or part of the error.
TEST(ReadLimited, ReadsSmallRegularFilesAndRefusesTheRestAtOnce) {
  const fs::path dir = testing::freshTestDir("yule_read_limited");
  std::ofstream(dir / "small") << "abc";
  // One byte over the limit of 100 used below, the smallest size that must be refused.
  std::ofstream(dir / "big") << std::string(101, 'x');
  // The relative target is resolved from the link's own folder, so this leads to dir / "small"
  // wherever the test runs.
  fs::create_symlink("small", dir / "link");
  fs::create_symlink("/dev/zero", dir / "zero");
  // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang the
  // test.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  const struct {
    const char* name;
    ReadFrom from;
    LimitedRead::Status status;
    const char* text;  // the text, or a part of the error
  } rows[] = {
      {"small", ReadFrom::kRegularFile, LimitedRead::kRead, "abc"},
      {"link", ReadFrom::kRegularFile, LimitedRead::kRead, "abc"},
      {"missing", ReadFrom::kRegularFile, LimitedRead::kMissing, ""},
      {"big", ReadFrom::kRegularFile, LimitedRead::kFailed, "larger than 100 bytes"},
      {"zero", ReadFrom::kRegularFile, LimitedRead::kFailed, "is a device"},
      {"zero", ReadFrom::kFileOrStream, LimitedRead::kFailed, "is a device"},
      {"fifo", ReadFrom::kRegularFile, LimitedRead::kFailed, "is a FIFO"},  // without waiting
      {"folder", ReadFrom::kRegularFile, LimitedRead::kFailed, "is a folder"},
      {"folder", ReadFrom::kFileOrStream, LimitedRead::kFailed, "is a folder"},
  };
  for (const auto& r : rows) {
    const LimitedRead got = readLimited(dir / r.name, 100, r.from);
    EXPECT_EQ(got.status, r.status) << r.name << ": " << got.error;
    // A failed row is matched against the error, the others against the text; find accepts a match
    // anywhere in it.
    const std::string& seen = got.status == LimitedRead::kFailed ? got.error : got.text;
    EXPECT_NE(seen.find(r.text), std::string::npos) << r.name << ": " << seen;
  }
  fs::remove_all(dir);
}

TEST(ReadLimited, AStreamIsReadUpToTheLimit) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "12345", 5), 5);
  // With the last write end closed, a read past the fifth byte reports the end instead of waiting
  // for more.
  close(p[1]);
  const LimitedRead ok = readLimitedFd(p[0], "standard input", 5, ReadFrom::kFileOrStream);
  close(p[0]);
  EXPECT_EQ(ok.status, LimitedRead::kRead);
  EXPECT_EQ(ok.text, "12345");

  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "123456", 6), 6);
  close(p[1]);
  const LimitedRead over = readLimitedFd(p[0], "standard input", 5, ReadFrom::kFileOrStream);
  EXPECT_EQ(over.status, LimitedRead::kFailed);
  EXPECT_EQ(over.error, "standard input: larger than 5 bytes, not read");
  // Uses the descriptor again after the failed read, so readLimitedFd must leave it open; a pipe
  // counts as a FIFO, which kRegularFile refuses.
  const LimitedRead refused = readLimitedFd(p[0], "standard input", 5, ReadFrom::kRegularFile);
  EXPECT_NE(refused.error.find("is a FIFO"), std::string::npos);
  close(p[0]);
}

}  // namespace
}  // namespace yule
