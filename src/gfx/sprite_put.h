#pragma once
// The sprite put: a rectangle cut out of a sprite record, copied onto the screen at a byte
// column and a row.
#include <cstdint>

namespace yule {

// column, row: where the first copied byte lands; record: a variable holding the place (sprite
// table index) of the record; left, top: bytes and rows skipped; count, rows: bytes per row and
// rows to copy (0 = to the end; a count equal to the sprite's width also means to the end).
// None of them is written. Whatever the arguments, nothing is written outside the screen buffer
// and nothing is read outside the sprite table: bytes that would be are left out.
void BLKPUT(const std::int16_t& column, const std::int16_t& row, const std::int32_t& record,
            const std::int16_t& left, const std::int16_t& top, const std::int16_t& count,
            const std::int16_t& rows);

}  // namespace yule
