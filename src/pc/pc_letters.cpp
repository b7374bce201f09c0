/*
 * Decodes UTF-8 one code point at a time and maps each to a character of the PC's set, a base
 * letter, or nothing. The strict check and the conversion share one decoder, which moves the
 * caller's index forward on success and failure alike, so both loops end on any input. The check
 * stops at the first bad byte, while the conversion notes it and reads on. Replacements and
 * omissions gather in two lists, which are later joined into one line for the user.
 */
#include "pc/pc_letters.h"

#include <cstdint>
#include <iterator>

#include "pc/font8x8.h"

namespace yule {
namespace {

struct Letter {
  char32_t code;
  std::uint8_t cp437;  // 0: not in code page 437
  const char* base;    // "" when there is none
};

// The accented letters of Latin-1 and Latin Extended-A, with their places in code page 437.
// clang-format off
constexpr Letter kLetters[] = {
    {U'À', 0, "A"}, {U'Á', 0, "A"}, {U'Â', 0, "A"}, {U'Ã', 0, "A"}, {U'Ä', 0x8E, "A"},
    {U'Å', 0x8F, "A"}, {U'Æ', 0x92, "AE"}, {U'Ç', 0x80, "C"}, {U'È', 0, "E"}, {U'É', 0x90, "E"},
    {U'Ê', 0, "E"}, {U'Ë', 0, "E"}, {U'Ì', 0, "I"}, {U'Í', 0, "I"}, {U'Î', 0, "I"},
    {U'Ï', 0, "I"}, {U'Ð', 0, "D"}, {U'Ñ', 0xA5, "N"}, {U'Ò', 0, "O"}, {U'Ó', 0, "O"},
    {U'Ô', 0, "O"}, {U'Õ', 0, "O"}, {U'Ö', 0x99, "O"}, {U'Ø', 0, "O"}, {U'Ù', 0, "U"},
    {U'Ú', 0, "U"}, {U'Û', 0, "U"}, {U'Ü', 0x9A, "U"}, {U'Ý', 0, "Y"}, {U'ß', 0xE1, "ss"},
    {U'à', 0x85, "a"}, {U'á', 0xA0, "a"}, {U'â', 0x83, "a"}, {U'ã', 0, "a"}, {U'ä', 0x84, "a"},
    {U'å', 0x86, "a"}, {U'æ', 0x91, "ae"}, {U'ç', 0x87, "c"}, {U'è', 0x8A, "e"}, {U'é', 0x82, "e"},
    {U'ê', 0x88, "e"}, {U'ë', 0x89, "e"}, {U'ì', 0x8D, "i"}, {U'í', 0xA1, "i"}, {U'î', 0x8C, "i"},
    {U'ï', 0x8B, "i"}, {U'ð', 0, "d"}, {U'ñ', 0xA4, "n"}, {U'ò', 0x95, "o"}, {U'ó', 0xA2, "o"},
    {U'ô', 0x93, "o"}, {U'õ', 0, "o"}, {U'ö', 0x94, "o"}, {U'ø', 0, "o"}, {U'ù', 0x97, "u"},
    {U'ú', 0xA3, "u"}, {U'û', 0x96, "u"}, {U'ü', 0x81, "u"}, {U'ý', 0, "y"}, {U'ÿ', 0x98, "y"},
    {U'Œ', 0, "OE"}, {U'œ', 0, "oe"}, {U'Ł', 0, "L"}, {U'ł', 0, "l"}, {U'Đ', 0, "D"},
    {U'đ', 0, "d"}, {U'ı', 0, "i"}, {U'Ÿ', 0, "Y"},
};
// clang-format on

// Latin Extended-A (U+0100 to U+017F) not listed above: each code's base letter, in order.
constexpr char kExtendedA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKk?LlLlLlLlLlNnNnNn???OoOoOo??RrRrRr"
    "SsSsSsSsTtTtTtUuUuUuUuUuUuWwYy?ZzZzZz?";
// The extra 1 is the literal's terminating zero. A letter missing from the string would shift the
// base letters of all codes after it.
static_assert(sizeof kExtendedA == 128 + 1, "one base letter for each code from U+0100");

// The next code point of `s` from `i`, or -1 for a byte that does not start a valid one.
long nextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  int more = 0;
  long code = 0;
  if (b < 0x80) {
    ++i;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    more = 1, code = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    more = 2, code = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    more = 3, code = b & 0x07;
  } else {
    ++i;
    return -1;
  }
  // The sequence's last byte is at i + more, so it must lie inside the text. Failures here and
  // below skip one byte only: a cut-off E2 82 at the end therefore counts as two bad bytes.
  if (i + more >= s.size()) {
    ++i;
    return -1;
  }
  for (int k = 1; k <= more; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 = 0xE9, é.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The smallest code that needs each number of continuation bytes; anything less is an overlong
  // form, such as C0 80 for 0.
  static const long kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += static_cast<std::size_t>(more) + 1;
  return code;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

}  // namespace

std::string PcText::notice() const {
  std::string out = joined(changed);
  if (!dropped.empty()) {
    if (!out.empty()) out += "; ";
    out += "left out: " + joined(dropped);
  }
  return out;
}

bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (nextCodePoint(text, i) < 0) return false;
  }
  return true;
}

// FIDELITY.md: "Letters beyond ASCII".
PcText toPcText(std::string_view utf8) {
  PcText out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const long code = nextCodePoint(utf8, i);
    // The source bytes are kept for the notice; the index has already passed them.
    const std::string original(utf8.substr(start, i - start));
    if (code >= 32 && code <= 126) {
      out.chars += static_cast<char>(code);
      continue;
    }
    if (code < 0) {
      out.dropped.push_back("a byte that is not UTF-8");
      continue;
    }
    if (code < 32 || code == 127) {
      out.dropped.push_back("a control character");
      continue;
    }
    std::string replacement;
    for (const Letter& l : kLetters) {
      if (l.code != static_cast<char32_t>(code)) continue;
      // A code page 437 place counts only if the font table reaches that far; otherwise the base
      // letter, perhaps two characters long, stands in.
      if (l.cp437 != 0 && l.cp437 < std::size(kFont8x8))
        replacement = std::string(1, static_cast<char>(l.cp437));
      else
        replacement = l.base;
      break;
    }
    // Reached only by letters that the first table did not settle: U+0160 is entry 96, S, while
    // U+0132 meets a '?' and is dropped.
    if (replacement.empty() && code >= 0x100 && code < 0x180) {
      const char base = kExtendedA[code - 0x100];
      if (base != '?') replacement = std::string(1, base);
    }
    if (replacement.empty()) {
      out.dropped.push_back(original);
    } else {
      out.chars += replacement;
      out.changed.push_back(original + " \u2192 " + replacement);
    }
  }
  return out;
}

}  // namespace yule
