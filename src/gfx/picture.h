#pragma once
// Picture files and the sprite table they are loaded into.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace yule {

// The sprite table: 26,881 words, indices 0..26,880; a picture file is loaded from index 1.
inline constexpr int kSpriteTableWords = 26881;
// The most bytes a load can put into the table from index 1.
inline constexpr int kMaxPictureBytes = 2 * (kSpriteTableWords - 1);
using SpriteTable = std::array<std::int16_t, kSpriteTableWords>;
SpriteTable& spriteTable();

// The statuses of a load besides the open's own error codes.
inline constexpr std::int16_t kLoadOk = 0;
inline constexpr std::int16_t kLoadFilledLimit = 8;
// The open's error codes, as the disk operating system numbers them.
inline constexpr std::int16_t kOpenNoFile = 2;
inline constexpr std::int16_t kOpenNoPath = 3;
inline constexpr std::int16_t kOpenNoHandle = 4;
inline constexpr std::int16_t kOpenDenied = 5;

// The disk operating system's code for an open that failed with the host's `hostError` (an
// errno value): 2 no such file, 3 bad path, 4 no handle left, 5 access denied (and the rest).
std::int16_t openErrorCode(int hostError);

// Loads the picture file `name` into the sprite table from index `destination` (a place in the
// sprite table; the program passes 1). `limit` is the most bytes to read (0 stands for 65,520);
// `status` gets 0, 8 (the read stopped at the limit) or the failed open's code. The reserved
// word is ignored. One variable may be passed as reserved word, limit and status at once.
// The file is opened in the machine's pictures directory, or taken from its picture files in
// memory where it has them (MachineConfig::pictureFiles). A file that cannot be opened leaves
// the table as it was and is reported to the host (Machine::report), named with the reason.
void PICLOAD(const std::string& name, std::int16_t& reserved, std::int16_t& limit,
             std::int32_t destination, std::int16_t& status);

// The same load from bytes already in memory (`size` bytes at `data`, as a file's contents):
// the limit, the room in the table and the status follow the rules of PICLOAD.
void loadPictureBytes(const std::uint8_t* data, std::size_t size, std::int16_t& limit,
                      std::int32_t destination, std::int16_t& status);

// How the scenes and the menu load `pictureName`: the status variable is set back to 0 first,
// so every load may read the whole table (65,520 bytes, cut to the table), whatever the
// previous load returned; then PICLOAD gets it as reserved word, limit and status, and the
// place of table index 1.
void loadPicture(std::int16_t& statusVar);

}  // namespace yule
