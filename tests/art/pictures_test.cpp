// The seven picture files the build draws and packs (build/pictures), checked against what the
// scenes do with their sprites: sizes, places, the limits of the screen and of the sprite table.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct SpriteInfo {
  int bytes = 0, rows = 0;
  std::vector<std::uint8_t> pixels;  // rows of `bytes` bytes, screen format
  int colour(int x, int y) const {   // x, y within the sprite
    return (pixels[std::size_t(y) * bytes + x / 4] >> (6 - 2 * (x % 4))) & 3;
  }
};

class PictureFile {
 public:
  bool load(int n) {
    const auto path =
        std::filesystem::path(YULE_BINARY_DIR) / "pictures" / ("ZEVA" + std::to_string(n) + ".QPC");
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data_.assign(std::istreambuf_iterator<char>(in), {});
    return true;
  }
  std::size_t size() const { return data_.size(); }
  int word(std::size_t k) const {
    return std::int16_t(std::uint8_t(data_.at(2 * k)) | std::uint8_t(data_.at(2 * k + 1)) << 8);
  }
  SpriteInfo sprite(int i) const {
    const std::size_t at = std::size_t(word(std::size_t(i) - 1));
    SpriteInfo s;
    s.bytes = word(at) / 8;
    s.rows = word(at + 1);
    const std::size_t from = 2 * (at + 2);
    s.pixels.assign(data_.begin() + long(from),
                    data_.begin() + long(from) + long(s.bytes * s.rows));
    return s;
  }

 private:
  std::string data_;
};

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 7; ++n)
      if (!pic[n].load(n)) GTEST_SKIP() << "the pictures are not built";
  }
  PictureFile pic[8];
};

TEST_F(Pictures, FitTheSpriteTableAndHoldEverySpriteTheScenesDraw) {
  const int used[8] = {0, 14, 11, 23, 20, 25, 6, 12};
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("ZEVA" + std::to_string(n));
    EXPECT_LE(pic[n].size(), 53760u);
    for (int i = 1; i <= used[n]; ++i) {
      const SpriteInfo s = pic[n].sprite(i);
      EXPECT_GT(s.bytes, 0) << "sprite " << i;
      EXPECT_GT(s.rows, 0) << "sprite " << i;
    }
  }
}

// Pieces at fixed places: (picture, sprite, byte column, row); none may reach below row 199 or
// beyond column 79; those inside the picture area stay above the bottom border (row 189).
struct Place {
  int pic, sprite, col, row;
  bool border;  // a border piece or the card, placed without clipping
};
const Place kPlaces[] = {
    {1, 1, 20, 114, false}, {1, 2, 22, 94, false},   {1, 3, 23, 70, false},  {1, 4, 18, 42, false},
    {1, 5, 11, 12, false},  {1, 6, 19, 12, false},   {1, 7, 20, 132, false}, {1, 8, 20, 120, false},
    {1, 9, 20, 120, false}, {1, 10, 20, 128, false}, {1, 11, 0, 0, true},    {1, 12, 77, 11, true},
    {1, 13, 0, 189, true},  {1, 14, 0, 11, true},    {2, 1, 3, 11, false},   {2, 2, 41, 94, false},
    {2, 3, 41, 94, false},  {2, 4, 41, 94, false},   {2, 5, 3, 12, false},   {2, 6, 15, 24, false},
    {2, 7, 15, 24, false},  {2, 8, 15, 24, false},   {2, 9, 3, 12, false},   {2, 10, 32, 18, false},
    {2, 11, 39, 18, false}, {3, 11, 3, 12, false},   {3, 21, 57, 89, false}, {4, 1, 3, 12, false},
    {4, 10, 3, 12, false},  {4, 11, 42, 99, false},  {4, 12, 3, 75, false},  {4, 20, 42, 83, false},
    {5, 7, 35, 102, false}, {5, 17, 3, 180, false},  {5, 21, 3, 12, false},  {6, 1, 63, 74, false},
    {6, 3, 7, 12, false},   {6, 6, 3, 12, false},    {7, 1, 6, 48, false},   {7, 3, 0, 1, true},
    {7, 4, 3, 11, false},   {7, 5, 14, 16, false},   {7, 6, 7, 101, false},  {7, 7, 42, 100, false},
    {7, 8, 0, 0, true},     {7, 9, 77, 11, true},    {7, 10, 0, 189, true},  {7, 11, 0, 11, true},
    {7, 12, 45, 111, true},
};

TEST_F(Pictures, PiecesStayOnTheScreenAndOffTheBorder) {
  for (const Place& p : kPlaces) {
    SCOPED_TRACE("ZEVA" + std::to_string(p.pic) + " sprite " + std::to_string(p.sprite));
    const SpriteInfo s = pic[p.pic].sprite(p.sprite);
    EXPECT_LE(p.row + s.rows, p.border ? 200 : 189);
    EXPECT_LE(p.col + s.bytes, p.border ? 80 : 77);
  }
}

TEST_F(Pictures, FullPicturesFillThePictureArea) {
  // Revealed, swept or wiped whole at column 3: 74 bytes wide, down to row 187 or 188.
  const Place kFull[] = {{2, 1, 3, 11, false},  {2, 5, 3, 12, false}, {2, 9, 3, 12, false},
                         {3, 11, 3, 12, false}, {4, 1, 3, 12, false}, {5, 21, 3, 12, false},
                         {6, 6, 3, 12, false},  {7, 4, 3, 11, false}};
  for (const Place& p : kFull) {
    SCOPED_TRACE("ZEVA" + std::to_string(p.pic) + " sprite " + std::to_string(p.sprite));
    const SpriteInfo s = pic[p.pic].sprite(p.sprite);
    EXPECT_EQ(s.bytes, 74);
    EXPECT_GE(p.row + s.rows - 1, 187);
  }
  // The night band of picture 4 covers the stripe it is wiped in (rows 12 to 75) whole.
  EXPECT_EQ(pic[4].sprite(10).bytes, 74);
  EXPECT_EQ(pic[4].sprite(10).rows, 64);
  // Picture 5's wipe redraws rows 12 to 188.
  EXPECT_EQ(pic[5].sprite(21).rows, 177);
}

TEST_F(Pictures, PiecesKeepInsideTheWindowsTheFramesCloseOn) {
  // Scene 2 closes on (165, 89)-(248, 156) and goes on placing sprites 2 to 4 at (164, 94);
  // the finale closes on (128, 18)-(273, 73) and places sprites 10 (128, 18) and 11 (156, 18).
  for (int i = 2; i <= 4; ++i) {
    const SpriteInfo s = pic[2].sprite(i);
    EXPECT_LE(164 + 4 * s.bytes - 1, 248);
    EXPECT_LE(94 + s.rows - 1, 156);
  }
  EXPECT_LE(128 + 4 * pic[2].sprite(10).bytes - 1, 273);
  EXPECT_LE(18 + pic[2].sprite(10).rows - 1, 73);
  EXPECT_LE(156 + 4 * pic[2].sprite(11).bytes - 1, 273);
  EXPECT_LE(18 + pic[2].sprite(11).rows - 1, 73);
}

TEST_F(Pictures, ScriptsFindWhatTheyCutAndUncover) {
  // Uncovered with snow (the finish puts 6 and 7 rows and 3 bytes at the edges).
  for (int i : {1, 5, 9}) {
    EXPECT_GE(pic[2].sprite(i).rows, 7);
    EXPECT_GE(pic[2].sprite(i).bytes, 3);
  }
  // Drawn one row at a time: choice "1" 82 rows of sprite 6, the card maker 84 of sprite 7.
  EXPECT_GE(pic[7].sprite(6).rows, 82);
  EXPECT_GE(pic[7].sprite(7).rows, 84);
  // Scene 5 moves sprite 19's rows from 51 on, 21 bytes of them.
  EXPECT_GE(pic[5].sprite(19).rows, 52);
  EXPECT_GE(pic[5].sprite(19).bytes, 21);
  // The walkers step 4 (picture 4) and 5 bytes (picture 5) and must cover their last place.
  EXPECT_GE(pic[4].sprite(7).bytes, 5);
  EXPECT_GE(pic[4].sprite(8).bytes, 5);
  EXPECT_GE(pic[5].sprite(3).bytes, 6);
}

TEST_F(Pictures, TheCardLeavesItsNameCellsBlack) {
  // The names are typed at pixel (208, 112) and (224, 184), ten 8 x 8 cells each; the card is
  // sprite 3 at (0, 1) and sprite 12 at (180, 111) goes over it.
  const SpriteInfo card = pic[7].sprite(3), tag = pic[7].sprite(12);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 80; ++x) {
      EXPECT_EQ(card.colour(208 + x, 112 + y - 1), 0);
      EXPECT_EQ(card.colour(224 + x, 184 + y - 1), 0);
      EXPECT_EQ(tag.colour(28 + x, 1 + y), 0);
    }
}

}  // namespace
