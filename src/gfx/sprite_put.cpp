#include "gfx/sprite_put.h"

#include <array>
#include <bit>
#include <cstring>

#include "gfx/picture.h"
#include "pc/machine.h"

namespace yule {

namespace {

constexpr std::int64_t kTableBytes = 2 * static_cast<std::int64_t>(kSpriteTableWords);
constexpr std::int64_t kScreenSize = static_cast<std::int64_t>(kScreenBytes);

// The start offsets of the 200 screen rows: even rows from 0, odd rows from 8,192.
constexpr std::array<std::uint16_t, kScreenHeight> kRowTable = [] {
  std::array<std::uint16_t, kScreenHeight> t{};
  for (int y = 0; y < kScreenHeight; ++y)
    t[y] = static_cast<std::uint16_t>(rowOffset(y));
  return t;
}();

// The offset of the first row of a put. A row off the screen gets the offset that the same
// stepping would give it; what lands outside the buffer is left out.
std::int64_t firstRowOffset(int y) {
  if (y >= 0 && y < kScreenHeight) return kRowTable[y];
  const int odd = y & 1;
  return odd * std::int64_t{8192} + 80 * std::int64_t{(y - odd) / 2};
}

// Copies the bytes j = 0..n-1 from table byte `src + j` to screen byte `dst + j`, leaving out
// every byte whose source or destination is outside the table or the buffer. Returns the number
// of bytes copied.
std::int64_t copyRow(std::uint8_t* screen, const SpriteTable& table, std::int64_t dst,
                     std::int64_t src, std::int64_t n) {
  std::int64_t lo = 0;
  if (-dst > lo) lo = -dst;
  if (-src > lo) lo = -src;
  std::int64_t hi = n;
  if (kScreenSize - dst < hi) hi = kScreenSize - dst;
  if (kTableBytes - src < hi) hi = kTableBytes - src;
  if (lo >= hi) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    // The table's bytes are in file order already: a plain memory copy.
    std::memcpy(screen + dst + lo, reinterpret_cast<const std::uint8_t*>(table.data()) + src + lo,
                static_cast<std::size_t>(hi - lo));
  } else {
    for (std::int64_t j = lo; j < hi; ++j) {
      const std::int64_t k = src + j;
      const auto word = static_cast<std::uint16_t>(table[k / 2]);
      screen[dst + j] = static_cast<std::uint8_t>(k % 2 == 0 ? word & 0xFF : word >> 8);
    }
  }
  return hi - lo;
}

}  // namespace

void BLKPUT(const std::int16_t& column, const std::int16_t& row, const std::int32_t& record,
            const std::int16_t& left, const std::int16_t& top, const std::int16_t& count,
            const std::int16_t& rows) {
  Machine& m = pc();
  const SpriteTable& table = spriteTable();
  std::int64_t rowsDrawn = 0, bytesDrawn = 0;
  const std::int64_t place = record;
  if (place >= 0 && place + 1 < kSpriteTableWords) {
    const int bytesPerRow = table[place] / 8;  // width in bits, toward zero
    const int height = table[place + 1];
    const int skipBytes = left, skipRows = top;
    // A count of 0 or of the full width both mean "from the left skip to the end of the row".
    const std::int64_t n = (count == 0 || count == bytesPerRow) ? bytesPerRow - skipBytes : count;
    const std::int64_t rowCount = rows == 0 ? height - skipRows : rows;

    std::uint8_t* screen = m.screen().data();
    // The record's pixel rows begin at its third word; every row starts exactly one sprite row
    // after the previous one, whatever the number of bytes copied.
    std::int64_t src = 2 * (place + 2) + std::int64_t{skipRows} * bytesPerRow + skipBytes;
    std::int64_t dst = firstRowOffset(row) + column;
    int line = row;
    for (std::int64_t r = 0; n > 0 && r < rowCount; ++r, ++line) {
      const std::int64_t copied = copyRow(screen, table, dst, src, n);
      if (copied > 0) ++rowsDrawn;
      bytesDrawn += copied;
      src += bytesPerRow;
      // From an even line to the odd line below it is +8,192; from an odd line to the next even
      // line it is -8,112. Only the first row consults the row table.
      dst += (line & 1) == 0 ? 8192 : -8112;
    }
  }
  m.charge(m.cost().putCall + rowsDrawn * m.cost().putRow + bytesDrawn * m.cost().putByte);
}

}  // namespace yule
