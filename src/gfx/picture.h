#pragma once
// Picture files and the sprite table they are loaded into.
#include <array>
#include <cstdint>
#include <string>

namespace yule {

// The sprite table: 26,881 words, indices 0..26,880; a picture file is loaded from index 1.
inline constexpr int kSpriteTableWords = 26881;
using SpriteTable = std::array<std::int16_t, kSpriteTableWords>;
SpriteTable& spriteTable();

// Loads the picture file `name` into the sprite table from index `destination` (a place in the
// sprite table; the program passes 1). `limit` is the most bytes to read (0 stands for 65,520);
// `status` gets 0, 8 (the read stopped at the limit) or the failed open's code. The reserved
// word is ignored. One variable may be passed as reserved word, limit and status at once.
void PICLOAD(const std::string& name, std::int16_t& reserved, std::int16_t& limit,
             std::int32_t destination, std::int16_t& status);

}  // namespace yule
