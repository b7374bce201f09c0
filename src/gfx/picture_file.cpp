/*
 * Converts between sprites held as one colour number a byte and a packed form, where a record is a
 * width word, a height word and rows of four pixels to a byte. packPicture appends one sprite at a
 * time and fills in its directory word once the record's place is known. Going back takes two
 * calls: readPictureDirectory checks the entries it lists against the file's size, and
 * unpackSprite relies on those checks. Positions count words, stored low byte first, while sizes
 * count bytes.
 */
#include "gfx/picture_file.h"

#include "gfx/picture.h"

namespace yule {

namespace {

// The cast to 16 bits carries the sign, so the bytes FF FF read as -1 and the tests for negative
// values catch them. The caller must know that both bytes exist.
int wordAt(const std::vector<std::uint8_t>& file, std::size_t word) {
  return static_cast<std::int16_t>(file[2 * word] | (file[2 * word + 1] << 8));
}

void putWord(std::vector<std::uint8_t>& file, std::size_t word, int value) {
  file[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
  file[2 * word + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::string spriteName(std::size_t number) {
  return "sprite " + std::to_string(number);
}

}  // namespace

// Builds the picture in a local buffer, so a failure leaves `file` as it was. One sprite of 8 x 3
// pixels gives a 2-byte directory holding 1, then the words 16 and 3, then 6 bytes of pixels: 12
// bytes in all.
bool packPicture(const std::vector<SpriteImage>& sprites, std::vector<std::uint8_t>& file,
                 std::string& error) {
  if (sprites.empty()) {
    error = "no sprites to pack";
    return false;
  }
  std::vector<std::uint8_t> out(2 * sprites.size(), 0);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const SpriteImage& s = sprites[i];
    const std::string name = spriteName(i + 1);
    if (s.width <= 0 || s.height <= 0 ||
        s.pixels.size() != static_cast<std::size_t>(s.width) * s.height) {
      error = name + ": empty or malformed image";
      return false;
    }
    if (s.width % 4 != 0) {
      error = name + ": width " + std::to_string(s.width) + " is not a multiple of 4 pixels";
      return false;
    }
    if (2 * s.width > 32767 || s.height > 32767) {
      error = name + ": " + std::to_string(s.width) + " x " + std::to_string(s.height) +
              " does not fit the format's 16-bit width and height";
      return false;
    }
    // A larger value would spill into a neighbouring pixel's bits when four are merged into a
    // byte.
    for (std::uint8_t p : s.pixels) {
      if (p > 3) {
        error = name + ": colour " + std::to_string(p) + " (only colours 0 to 3 exist)";
        return false;
      }
    }
    const std::size_t start = out.size();
    const std::size_t bytesPerRow = static_cast<std::size_t>(s.width) / 4;
    const std::size_t end = start + 4 + bytesPerRow * s.height;
    // The limit is even, so the padding byte added below cannot pass it. It also keeps record
    // positions within a signed 16-bit word.
    if (end > static_cast<std::size_t>(kMaxPictureBytes)) {
      error = "the picture would be larger than the " + std::to_string(kMaxPictureBytes) +
              " bytes the sprite table holds (at " + name + ")";
      return false;
    }
    out.resize(end + (end % 2), 0);
    putWord(out, i, static_cast<int>(start / 2));
    putWord(out, start / 2, 2 * s.width);
    putWord(out, start / 2 + 1, s.height);
    for (int y = 0; y < s.height; ++y) {
      for (std::size_t b = 0; b < bytesPerRow; ++b) {
        int value = 0;
        for (int p = 0; p < 4; ++p) {
          // The leftmost pixel takes the top two bits: colours 1, 2, 3, 0 give 64 + 32 + 12 + 0 =
          // 108.
          value |= s.pixels[static_cast<std::size_t>(y) * s.width + 4 * b + p] << (6 - 2 * p);
        }
        out[start + 4 + y * bytesPerRow + b] = static_cast<std::uint8_t>(value);
      }
    }
  }
  file = std::move(out);
  return true;
}

// After a failure `entries` still holds the sprites accepted before the bad one.
bool readPictureDirectory(const std::vector<std::uint8_t>& file, std::vector<SpriteEntry>& entries,
                          std::string& error) {
  entries.clear();
  if (file.size() < 6) {
    error = "too short for a picture (" + std::to_string(file.size()) + " bytes)";
    return false;
  }
  if (file.size() > static_cast<std::size_t>(kMaxPictureBytes)) {
    error = std::to_string(file.size()) + " bytes is larger than the " +
            std::to_string(kMaxPictureBytes) + " bytes the sprite table holds";
    return false;
  }
  // An odd last byte belongs to no word but may still be pixel data, since a record's end is
  // checked in bytes.
  const std::size_t words = file.size() / 2;
  // The directory runs up to the first record.
  std::size_t directoryEnd = words;
  for (std::size_t k = 0; k < directoryEnd; ++k) {
    const int position = wordAt(file, k);
    const std::string name = spriteName(k + 1);
    if (position < 0 || static_cast<std::size_t>(position) + 2 > words) {
      error = "directory entry of " + name + " (word " + std::to_string(position) +
              ") is outside the file";
      return false;
    }
    if (static_cast<std::size_t>(position) <= k) {
      error = "directory entry of " + name + " (word " + std::to_string(position) +
              ") points into the directory";
      return false;
    }
    // Entries 5 and then 2 cut the end to 5 and then to 2, so the loop stops after two sprites.
    // Records may therefore lie in any order.
    if (static_cast<std::size_t>(position) < directoryEnd) directoryEnd = position;
    SpriteEntry e;
    e.number = static_cast<int>(k + 1);
    e.recordWord = static_cast<std::size_t>(position);
    e.widthBits = wordAt(file, e.recordWord);
    e.height = wordAt(file, e.recordWord + 1);
    if (e.widthBits <= 0 || e.widthBits % 8 != 0 || e.height <= 0) {
      error = name + ": record at word " + std::to_string(position) + " has width " +
              std::to_string(e.widthBits) + " bits and height " + std::to_string(e.height) +
              " (the width must be a positive multiple of 8, the height positive)";
      return false;
    }
    const std::size_t end =
        2 * e.recordWord + 4 + static_cast<std::size_t>(e.widthBits / 8) * e.height;
    if (end > file.size()) {
      error =
          name + ": record at word " + std::to_string(position) + " runs past the end of the file";
      return false;
    }
    entries.push_back(e);
  }
  return true;
}

// Checks no bounds itself: `entry` must come from readPictureDirectory on these same bytes.
SpriteImage unpackSprite(const std::vector<std::uint8_t>& file, const SpriteEntry& entry) {
  SpriteImage s;
  const std::size_t bytesPerRow = static_cast<std::size_t>(entry.widthBits / 8);
  s.width = static_cast<int>(4 * bytesPerRow);
  s.height = entry.height;
  s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
  const std::size_t data = 2 * entry.recordWord + 4;
  for (int y = 0; y < s.height; ++y) {
    for (std::size_t b = 0; b < bytesPerRow; ++b) {
      const std::uint8_t v = file[data + y * bytesPerRow + b];
      for (int p = 0; p < 4; ++p) {
        // Undoes the packing shift, so 108 gives 1, 2, 3, 0 again.
        s.pixels[static_cast<std::size_t>(y) * s.width + 4 * b + p] = (v >> (6 - 2 * p)) & 3;
      }
    }
  }
  return s;
}

}  // namespace yule
