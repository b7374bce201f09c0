#pragma once
// Text typed on a modern keyboard (UTF-8) as the PC's characters. A letter beyond ASCII becomes
// the code page 437 character where the program's font has that glyph, else its base letter
// (ë → e, Ü → U), else it is left out. Both hosts and the greeting link go through here, so a
// letter becomes the same character however it arrives.
#include <string>
#include <string_view>
#include <vector>

namespace yule {

struct PcText {
  std::string chars;                 // one PC character per byte
  std::vector<std::string> changed;  // "ë → e", one per letter that was changed
  std::vector<std::string> dropped;  // "€", one per character left out

  // "ë → e, Ü → U; left out: €", or "" when nothing was changed or left out.
  std::string notice() const;
};

// True when `text` is all whole UTF-8 code points (no surrogates, nothing past U+10FFFF).
bool isUtf8(std::string_view text);

// Printable ASCII stays as it is; control characters and bytes that are not UTF-8 are left out.
PcText toPcText(std::string_view utf8);

}  // namespace yule
