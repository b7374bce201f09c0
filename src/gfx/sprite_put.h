#pragma once
// The sprite put: a rectangle cut out of a sprite record, copied onto the screen at a byte
// column and a row.
#include <cstdint>

namespace yule {

// column, row: where the first copied byte lands; record: a variable holding the place (sprite
// table index) of the record; left, top: bytes and rows skipped; count, rows: bytes per row and
// rows to copy (0 = to the end).
void BLKPUT(std::int16_t& column, std::int16_t& row, std::int32_t& record, std::int16_t& left,
            std::int16_t& top, std::int16_t& count, std::int16_t& rows);

}  // namespace yule
