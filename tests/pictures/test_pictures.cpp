#include "pictures/test_pictures.h"

#include <fstream>
#include <system_error>

#include "pc/font8x8.h"

namespace yule::testpics {

namespace {

// The sizes, chosen against the scripts. Full pictures stand at column 3, rows 11 or 12: 74
// bytes (columns 3 to 76) by 176 rows. Pieces revealed with snow are at least 7 rows and 3
// bytes. Pieces that share a place differ in size, so the one drawn last shows.
const std::vector<SpriteSize> kPicture1 = {
    {16, 60},  // 1  at column 20, row 114
    {12, 24},  // 2  at 22, 94: overlaps 1, drawn after it
    {10, 28},  // 3  at 23, 70: overlaps 2
    {20, 32},  // 4  at 18, 42: overlaps 3
    {10, 34},  // 5  at 11, 12: overlaps 6 at columns 19 and 20, and is drawn last
    {12, 30},  // 6  at 19, 12
    {14, 20},  // 7  the four images at column 20, rows 132, 120, 120, 128, all in different
    {14, 30},  // 8  sizes, so that the last two drawn both show
    {14, 26},  // 9
    {14, 24},  // 10
    {80, 11},  // 11 the border, placed unclipped: rows 0 to 10
    {3, 178},  // 12 column 77: at most 3 bytes; rows 11 to 188
    {80, 11},  // 13 rows 189 to 199
    {3, 178},  // 14 column 0, rows 11 to 188
};

const std::vector<SpriteSize> kPicture2 = {
    {74, 176},  // 1  swept in at column 3, row 11; the bottom band reads rows 171 to 175
    {20, 60},   // 2  the animation at column 41, row 94, inside the closing frame's target
    {18, 56},   // 3  (165, 89)-(248, 156)
    {20, 58},   // 4
    {74, 176},  // 5  revealed with snow at column 3, row 12
    {16, 40},   // 6  the animation at column 15, row 24
    {14, 44},   // 7
    {16, 36},   // 8
    {74, 176},  // 9  revealed with snow over sprite 5
    {10, 40},   // 10 the closing scene's pair at columns 32 and 39: they overlap at 39 to 41
    {12, 50},   // 11
};

const std::vector<SpriteSize> kPicture3 = {
    {20, 30},   // 1  at 25, 11
    {10, 24},   // 2  at 22, 11: overlaps 1
    {12, 36},   // 3  at 14, 12: overlaps 2
    {16, 30},   // 4  the first pair at 28, 16
    {14, 34},   // 5
    {8, 20},    // 6  the first carousel along the rising line
    {6, 22},    // 7
    {10, 18},   // 8
    {8, 24},    // 9
    {10, 20},   // 10
    {74, 176},  // 11 revealed at column 3, row 12
    {14, 30},   // 12 the second pair at 13, 12
    {12, 36},   // 13
    {10, 24},   // 14 the second carousel
    {8, 26},    // 15
    {10, 20},   // 16
    {6, 22},    // 17 at 41, 114
    {8, 20},    // 18 at 42, 114: overlaps 17
    {8, 30},    // 19 at 13, 117
    {6, 28},    // 20
    {12, 30},   // 21 the flicker at 57, 89
    {10, 32},   // 22
    {12, 28},   // 23
};

const std::vector<SpriteSize> kPicture4 = {
    {74, 176},  // 1  revealed at column 3, row 12
    {10, 40},   // 2  the slow pair at 17, 110
    {10, 36},   // 3
    {12, 40},   // 4  at 28, 110
    {10, 44},   // 5
    {12, 36},   // 6
    {10, 35},   // 7  the walking figure: rows 75 to 109; its columns run from -29 to 67
    {8, 30},    // 8  rows 110 to 139
    {8, 30},    // 9
    {60, 64},   // 10 behind the wipe: narrower than the picture, so the wipe's last columns
                //    stay cleared; rows 12 to 75
    {20, 40},   // 11 behind the wipe from column 42: its count passes its width at 62
    {8, 20},    // 12
    {10, 24},   // 13
    {8, 28},    // 14
    {10, 15},   // 15
    {8, 25},    // 16
    {10, 30},   // 17
    {6, 20},    // 18
    {8, 12},    // 19
    {12, 40},   // 20
};

const std::vector<SpriteSize> kPicture5 = {
    {16, 40},   // 1  at 15, 91
    {14, 44},   // 2  at 15, 90
    {12, 70},   // 3  the figure: rows 96 or 97 to at most 167
    {16, 72},   // 4  128 bits: the clearing after it runs from x = 34 leftward
    {12, 74},   // 5
    {10, 70},   // 6
    {12, 40},   // 7  at 35, 102
    {10, 30},   // 8  at 30, 91
    {14, 30},   // 9  at 27, 57
    {12, 30},   // 10 the pair at the top: 22, 17
    {10, 24},   // 11 24, 49
    {12, 36},   // 12 the parade's middle piece: rows 129 to 164
    {12, 11},   // 13 the lower pieces: rows 165 to 175, inside the strip cleared behind 12
    {10, 11},   // 14
    {4, 8},     // 15 never drawn
    {4, 8},     // 16 never drawn
    {4, 9},     // 17 travels with the wipe: rows 180 to 188
    {14, 20},   // 18 at 21, 17
    {24, 102},  // 19 at 12, 26: drawn whole, then rows 51 on, 21 bytes, at row 77
    {21, 51},   // 20 rows 77 to 127
    {74, 176},  // 21 behind the wipe at column 3, row 12
    {14, 29},   // 22 the leader, rows 100 to 128, in four images
    {12, 28},   // 23
    {14, 26},   // 24
    {12, 29},   // 25
};

const std::vector<SpriteSize> kPicture6 = {
    {12, 40},   // 1  at 63, 74
    {14, 36},   // 2  at 63, 74: columns 63 to 76
    {20, 50},   // 3  at 7, 12
    {18, 54},   // 4
    {20, 46},   // 5
    {74, 176},  // 6  revealed at column 3, row 12
};

const std::vector<SpriteSize> kPicture7 = {
    {60, 100},  // 1  the last scene's piece at 6, 48, revealed from 50, 60
    {8, 10},    // 2  never drawn
    {80, 100},  // 3  the card screen, unclipped at 0, 1
    {74, 176},  // 4  the menu's reveal at 3, 11
    {30, 20},   // 5  at 14, 16
    {26, 82},   // 6  drawn row by row at rows 101 to 182
    {30, 84},   // 7  drawn row by row at rows 100 to 183
    {80, 11},   // 8  the card maker's border, unclipped: top
    {3, 178},   // 9  right edge, column 77
    {80, 11},   // 10 bottom
    {3, 178},   // 11 left edge
    {20, 40},   // 12 the card screen, unclipped at 45, 111
};

std::uint32_t mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

}  // namespace

const std::vector<SpriteSize>& sprites(int picture) {
  static const std::vector<SpriteSize>* const kAll[7] = {
      &kPicture1, &kPicture2, &kPicture3, &kPicture4, &kPicture5, &kPicture6, &kPicture7};
  return *kAll[picture - 1];
}

int pixel(int sprite, SpriteSize size, int x, int y) {
  const int width = 4 * size.bytes;
  // A frame in colour 3.
  if (x == 0 || y == 0 || x == width - 1 || y == size.rows - 1) return 3;
  // The sprite's number in colour 3 on 0, where it fits.
  const std::string number = std::to_string(sprite);
  const int nx = x - 2, ny = y - 2;
  if (width >= 4 + 8 * static_cast<int>(number.size()) && size.rows >= 12 && nx >= 0 && ny >= 0 &&
      ny < 8 && nx < 8 * static_cast<int>(number.size())) {
    const std::uint8_t row = kFont8x8[static_cast<unsigned char>(number[nx / 8])][ny];
    return (row >> (7 - nx % 8)) & 1 ? 3 : 0;
  }
  // Elsewhere a pattern of its own in colours 0 to 2, changing every two pixels, so that any
  // shift by a byte or a row shows.
  const std::uint32_t h = mix(static_cast<std::uint32_t>(sprite) * 0x9E3779B9u ^
                              static_cast<std::uint32_t>(x / 2) * 0x85EBCA6Bu ^
                              static_cast<std::uint32_t>(y) * 0xC2B2AE35u);
  return static_cast<int>(h % 3);
}

std::vector<std::uint8_t> pictureFile(int picture) {
  const std::vector<SpriteSize>& list = sprites(picture);
  std::vector<std::uint16_t> words(list.size());  // the directory
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SpriteSize s = list[i];
    words[i] = static_cast<std::uint16_t>(words.size());
    words.push_back(static_cast<std::uint16_t>(8 * s.bytes));
    words.push_back(static_cast<std::uint16_t>(s.rows));
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < s.rows; ++y) {
      for (int b = 0; b < s.bytes; ++b) {
        int v = 0;
        for (int p = 0; p < 4; ++p) {
          v |= pixel(static_cast<int>(i) + 1, s, 4 * b + p, y) << (6 - 2 * p);
        }
        bytes.push_back(static_cast<std::uint8_t>(v));
      }
    }
    if (bytes.size() % 2) bytes.push_back(0);
    for (std::size_t k = 0; k < bytes.size(); k += 2) {
      words.push_back(static_cast<std::uint16_t>(bytes[k] | bytes[k + 1] << 8));
    }
  }
  std::vector<std::uint8_t> file;
  for (std::uint16_t w : words) {
    file.push_back(static_cast<std::uint8_t>(w & 0xFF));
    file.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return file;
}

bool writePictures(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int picture = 1; picture <= 7; ++picture) {
    const std::filesystem::path path = dir / ("ZEVA" + std::to_string(picture) + ".QPC");
    const std::vector<std::uint8_t> bytes = pictureFile(picture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace yule::testpics
