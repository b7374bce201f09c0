#pragma once
// The PC's keys as its BIOS reports them. A key press is one word: the key's character in the
// low byte (0 for a key that has none, such as an arrow or a function key) and the key's scan
// code in the high byte. The hosts and the key scripts all make their keys here.
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace yule {

class Key {
 public:
  constexpr Key() = default;
  static constexpr Key fromWord(std::uint16_t word) { return Key(word); }
  // A key with character `c` (0 for none) and scan code `scan`.
  static constexpr Key make(char c, std::uint8_t scan) {
    return Key(static_cast<std::uint16_t>(scan << 8 | static_cast<std::uint8_t>(c)));
  }
  // A key without a character: 0 and its scan code.
  static constexpr Key extended(std::uint8_t scan) { return make('\0', scan); }
  // The key of that name in kPcKeys ("Enter", "Up", "F1", ...). Only for names known when
  // compiling: an unknown one is no constant, so the build fails.
  static constexpr Key named(std::string_view name);
  // The key that types `c` on the US keyboard, with that key's scan code; a character that no
  // key types (as when typed with Alt and the keypad) has scan code 0.
  static constexpr Key typing(char c);
  // Ctrl and a letter: its control character (1 to 26) on the letter's key.
  static constexpr Key control(char letter);
  // Function key F1 to F10.
  static constexpr Key function(int n);

  constexpr std::uint16_t word() const { return word_; }
  constexpr char character() const { return static_cast<char>(word_ & 0xFF); }
  constexpr std::uint8_t scanCode() const { return static_cast<std::uint8_t>(word_ >> 8); }
  constexpr bool operator==(const Key&) const = default;

 private:
  constexpr explicit Key(std::uint16_t word) : word_(word) {}
  std::uint16_t word_ = 0;
};

// The keys that have a name: those that type no letter, digit or sign of their own. The key
// scripts call them by these names ("{Enter}", "{F1}").
struct PcKey {
  std::string_view name;
  char character;  // 0 for none
  std::uint8_t scan;
};
inline constexpr PcKey kPcKeys[] = {
    {"Esc", '\x1b', 1}, {"Backspace", '\b', 14}, {"Tab", '\t', 15},   {"Enter", '\r', 28},
    {"Space", ' ', 57}, {"F1", 0, 59},           {"F2", 0, 60},       {"F3", 0, 61},
    {"F4", 0, 62},      {"F5", 0, 63},           {"F6", 0, 64},       {"F7", 0, 65},
    {"F8", 0, 66},      {"F9", 0, 67},           {"F10", 0, 68},      {"Home", 0, 71},
    {"Up", 0, 72},      {"PageUp", 0, 73},       {"Left", 0, 75},     {"Right", 0, 77},
    {"End", 0, 79},     {"Down", 0, 80},         {"PageDown", 0, 81}, {"Insert", 0, 82},
    {"Delete", 0, 83},
};

// The rows of keys that type letters, digits and signs: the first key's scan code, and what the
// keys type without and with Shift, one character a key.
struct PcKeyRow {
  std::uint8_t firstScan;
  std::string_view plain, shifted;
};
inline constexpr PcKeyRow kPcKeyRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// The place of the named key called `name` in kPcKeys, or -1.
constexpr int pcKeyIndex(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kPcKeys)); ++i) {
    if (kPcKeys[i].name == name) return i;
  }
  return -1;
}

constexpr Key Key::named(std::string_view name) {
  const int i = pcKeyIndex(name);
  if (i < 0) throw std::invalid_argument("no such key");
  return make(kPcKeys[i].character, kPcKeys[i].scan);
}

constexpr Key Key::typing(char c) {
  for (const PcKey& k : kPcKeys) {
    if (k.character != 0 && k.character == c) return make(c, k.scan);
  }
  for (const PcKeyRow& row : kPcKeyRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      if (row.plain[i] == c || row.shifted[i] == c)
        return make(c, static_cast<std::uint8_t>(row.firstScan + i));
    }
  }
  return make(c, 0);
}

constexpr Key Key::control(char letter) {
  const char lower =
      letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  return make(static_cast<char>(lower - 'a' + 1), typing(lower).scanCode());
}

constexpr Key Key::function(int n) {
  return extended(static_cast<std::uint8_t>(named("F1").scanCode() + n - 1));
}

}  // namespace yule
