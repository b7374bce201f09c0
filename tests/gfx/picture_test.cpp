#include "gfx/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/picture_fixture.h"
#include "support/report_keeper.h"
#include "support/scratch_dir.h"

namespace yule {
namespace {

namespace fs = std::filesystem;
using testing::patternSprite;
using testing::pictureFile;

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::freshTestDir("yule_picture");
    MachineConfig config;
    config.picturesDir = dir_;
    resetProgram(config);
    // A table that is not all zeros, so that untouched words can be told from loaded ones.
    for (int i = 0; i < kSpriteTableWords; ++i)
      spriteTable()[i] = static_cast<std::int16_t>(-i);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::uint8_t> bytesOfLength(std::size_t n) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i)
      b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return b;
  }
  // Loads with separate variables: limit in, status out.
  std::int16_t load(const std::string& name, int limit) {
    std::int16_t reserved = 0, lim = static_cast<std::int16_t>(limit), status = -1;
    PICLOAD(name, reserved, lim, 1, status);
    return status;
  }
  // The table word k + 1 as the file's word k (for files built by bytesOfLength).
  static std::int16_t fileWord(const std::vector<std::uint8_t>& b, std::size_t k) {
    return static_cast<std::int16_t>(b[2 * k] | (b[2 * k + 1] << 8));
  }

  fs::path dir_;
};

TEST_F(PictureTest, ExampleFileFindsSecondRecordOneWordOn) {
  const std::vector<std::uint8_t> file = pictureFile({patternSprite(4, 2), patternSprite(2, 1)});
  writeFile("ZEVA1.QPC", file);
  EXPECT_EQ(load("ZEVA1.QPC", 0), kLoadOk);
  const SpriteTable& t = spriteTable();
  EXPECT_EQ(t[0], 0);  // index 0 is never part of a picture
  EXPECT_EQ(t[1], 2);
  EXPECT_EQ(t[2], 8);
  EXPECT_EQ(t[3], 32);  // sprite 1's record at index table[1] + 1
  EXPECT_EQ(t[4], 2);
  EXPECT_EQ(t[5], 0x0201);  // its first two pixel bytes, low byte first
  EXPECT_EQ(t[9], 16);      // sprite 2's record at table[2] + 1 = 9
  EXPECT_EQ(t[10], 1);
  EXPECT_EQ(t[12], static_cast<std::int16_t>(-12));  // past the file: as before
}

TEST_F(PictureTest, LengthAgainstLimit) {
  struct Case {
    std::size_t fileBytes;
    int limit;
    std::int16_t status;
    std::size_t bytesLoaded;
  };
  const Case cases[] = {
      {0, 0, kLoadOk, 0},                     // empty file: nothing read, table unchanged
      {9, 10, kLoadOk, 9},                    // shorter than the limit
      {10, 10, kLoadFilledLimit, 10},         // exactly the limit: 8, though nothing was cut
      {11, 10, kLoadFilledLimit, 10},         // longer: the first limit bytes stay
      {53759, 0, kLoadOk, 53759},             // limit 0 is 65,520, cut to the table
      {53760, 0, kLoadFilledLimit, 53760},    // fills the table exactly
      {60000, 0, kLoadFilledLimit, 53760},    // longer than the table: filled to 26,880
      {60000, -16, kLoadFilledLimit, 53760},  // 65,520 as an unsigned limit, also cut
  };
  for (const Case& c : cases) {
    SetUp();
    const std::vector<std::uint8_t> bytes = bytesOfLength(c.fileBytes);
    writeFile("P.QPC", bytes);
    SCOPED_TRACE(::testing::Message() << c.fileBytes << " bytes, limit " << c.limit);
    EXPECT_EQ(load("P.QPC", c.limit), c.status);
    const SpriteTable& t = spriteTable();
    EXPECT_EQ(t[0], 0);
    for (std::size_t k = 0; k < c.bytesLoaded / 2; ++k) {
      ASSERT_EQ(t[k + 1], fileWord(bytes, k)) << "word " << k;
    }
    const std::size_t w = c.bytesLoaded / 2 + 1;
    if (c.bytesLoaded % 2) {
      // An odd byte count replaces only the low byte of the last word.
      EXPECT_EQ(t[w], static_cast<std::int16_t>((-static_cast<int>(w) & 0xFF00) | bytes.back()));
    } else if (w < kSpriteTableWords) {
      EXPECT_EQ(t[w], static_cast<std::int16_t>(-static_cast<int>(w)));
    }
  }
}

TEST_F(PictureTest, FailedOpensKeepTheTableAndSayWhy) {
  fs::create_directories(dir_ / "ADIR.QPC");
  writeFile("FILE", {1, 2});
  struct Case {
    std::string name;
    std::int16_t status;
  };
  const Case cases[] = {
      {"MISSING.QPC", kOpenNoFile},
      {"FILE/ZEVA1.QPC", kOpenNoPath},
      {"ADIR.QPC", kOpenDenied},
  };
  testing::ReportKeeper host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.name, 0), c.status);
    const std::string err = host.take();
    EXPECT_NE(err.find(c.name), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (int i = 0; i < 100; ++i)
      ASSERT_EQ(spriteTable()[i], static_cast<std::int16_t>(-i));
  }
}

// Picture files in memory load as the same files from the pictures directory do: the same
// status, the same table and the same virtual time, and a name they lack is a missing file.
TEST_F(PictureTest, FilesInMemoryLoadAsFilesOnDisk) {
  const std::vector<std::uint8_t> small = bytesOfLength(9), big = bytesOfLength(60000);
  struct Case {
    std::string name;
    int limit;
  };
  const Case cases[] = {{"SMALL.QPC", 0}, {"SMALL.QPC", 4}, {"BIG.QPC", 0}, {"NONE.QPC", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << ", limit " << c.limit);
    std::vector<std::int16_t> tables[2];
    std::int16_t statuses[2];
    VTime spent[2];
    std::string reports[2];
    for (int inMemory = 0; inMemory < 2; ++inMemory) {
      SetUp();
      if (inMemory) {
        MachineConfig config;
        config.pictureFiles = {{"SMALL.QPC", small.data(), small.size()},
                               {"BIG.QPC", big.data(), big.size()}};
        resetProgram(config);
        for (int i = 0; i < kSpriteTableWords; ++i)
          spriteTable()[i] = static_cast<std::int16_t>(-i);
      } else {
        writeFile("SMALL.QPC", small);
        writeFile("BIG.QPC", big);
      }
      testing::ReportKeeper host;
      const VTime before = pc().now();
      statuses[inMemory] = load(c.name, c.limit);
      spent[inMemory] = pc().now() - before;
      tables[inMemory].assign(spriteTable().begin(), spriteTable().end());
      reports[inMemory] = host.take();
    }
    EXPECT_EQ(statuses[1], statuses[0]);
    EXPECT_EQ(spent[1], spent[0]);
    EXPECT_TRUE(tables[1] == tables[0]);
    EXPECT_EQ(reports[1].empty(), reports[0].empty()) << reports[1];
    if (c.name == "NONE.QPC") {
      EXPECT_EQ(statuses[1], kOpenNoFile);
    }
  }
}

TEST(PictureOpenErrorTest, HostReasonsBecomeDiskCodes) {
  const std::pair<int, std::int16_t> cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},
      {ENFILE, 4}, {EACCES, 5},  {EPERM, 5},        {EISDIR, 5},
  };
  for (const auto& [error, code] : cases)
    EXPECT_EQ(openErrorCode(error), code) << error;
}

// The loader's own rule: one variable as reserved word, limit and status, so each load's status
// is the next one's limit.
TEST_F(PictureTest, StatusOfOneLoadIsTheLimitOfTheNext) {
  const std::vector<std::uint8_t> bytes = bytesOfLength(40);
  writeFile("P.QPC", bytes);
  std::int16_t v = 0;
  const testing::ReportKeeper host;
  PICLOAD("MISSING.QPC", v, v, 1, v);
  EXPECT_EQ(v, kOpenNoFile);
  PICLOAD("P.QPC", v, v, 1, v);  // reads only 2 bytes, which is the limit
  EXPECT_EQ(v, kLoadFilledLimit);
  EXPECT_EQ(spriteTable()[1], fileWord(bytes, 0));
  EXPECT_EQ(spriteTable()[2], -2);
  PICLOAD("P.QPC", v, v, 1, v);  // and then 8
  EXPECT_EQ(v, kLoadFilledLimit);
  EXPECT_EQ(spriteTable()[4], fileWord(bytes, 3));
  EXPECT_EQ(spriteTable()[5], -5);
}

// The callers' side: the status variable goes back to 0 before every load, so a failed or full
// load does not shorten the loads after it, and a run where every load succeeds is unchanged.
TEST_F(PictureTest, CallersLoadTheWholePictureWhateverTheLastStatus) {
  const std::vector<std::uint8_t> bytes = bytesOfLength(40);
  writeFile("P.QPC", bytes);
  for (std::int16_t before : {std::int16_t{0}, kOpenNoFile, kLoadFilledLimit}) {
    SetUp();
    writeFile("P.QPC", bytes);
    g.loadStatus = before;
    g.pictureName = "P.QPC";
    loadPicture(g.loadStatus);
    EXPECT_EQ(g.loadStatus, kLoadOk) << before;
    for (std::size_t k = 0; k < 20; ++k)
      ASSERT_EQ(spriteTable()[k + 1], fileWord(bytes, k));
  }
  g.pictureName = "MISSING.QPC";
  ::testing::internal::CaptureStderr();
  loadPicture(g.loadStatus);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g.loadStatus, kOpenNoFile);
}

TEST(PictureBytesTest, TableRoomCutsTheLimitAtAnyDestination) {
  resetProgram(MachineConfig{});
  const std::vector<std::uint8_t> bytes(100, 0xAB);
  std::int16_t limit = 0, status = -1;
  loadPictureBytes(bytes.data(), bytes.size(), limit, kSpriteTableWords - 3, status);
  EXPECT_EQ(status, kLoadFilledLimit);  // three words of room
  EXPECT_EQ(spriteTable()[kSpriteTableWords - 1], static_cast<std::int16_t>(0xABAB));
  EXPECT_EQ(spriteTable()[kSpriteTableWords - 4], 0);
  for (std::int32_t outside : {-1, kSpriteTableWords, 100000}) {
    status = -1;
    loadPictureBytes(bytes.data(), bytes.size(), limit, outside, status);
    EXPECT_EQ(status, kLoadFilledLimit) << outside;  // no room at all
  }
}

}  // namespace
}  // namespace yule
