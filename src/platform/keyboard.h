#pragma once
// The keyboard as the BIOS shows it to the program: a buffer of characters in which a key that
// has no character stands as two, 0 and then its scan code. Scripted keys (--keys) come before
// the buffer: each goes to the next read the program makes, whether that read waits or not.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace yule {

// Scan codes of the keys without a character that the hosts and scripts produce.
namespace scan {
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kHome = 71, kPageUp = 73, kEnd = 79, kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82, kDelete = 83;
}  // namespace scan

class Keyboard {
 public:
  // A key as the program reads it: one character, or 0 and a scan code.
  using Key = std::string;

  void reset();

  // Parses a key script ("1E", "{Enter}", "{F1}", ...). Returns false and an error message for
  // an unknown {name} or an unclosed brace.
  static bool parseScript(std::string_view script, std::vector<Key>& keys, std::string& error);

  // Scripted keys; when `endWhenUsedUp` is set, a read after the last one ends the program.
  void setScript(std::vector<Key> keys, bool endWhenUsedUp);
  bool scriptUsedUp() const { return script_.empty(); }

  // A real key press, from a host.
  void press(const Key& key);
  // Ctrl-Break, from a host.
  void pressBreak() { breakPressed_ = true; }
  // True once if Ctrl-Break was pressed since the last call.
  bool takeBreak();

  // Read without waiting: "", one character, or two (0 and a scan code). Throws ProgramEnd when
  // the script is used up and the run is to end then.
  Key read();
  // One character if one is there (for a wait loop); false when none. A key without a character
  // gives 0 and leaves its scan code in the buffer. Throws like read().
  bool readChar(char& c);
  // Emptying: throws the buffer away. Scripted keys are not touched.
  void flush() { buffer_.clear(); }
  bool bufferEmpty() const { return buffer_.empty(); }

 private:
  void endIfScriptUsedUp() const;

  std::deque<Key> script_;
  bool endWhenUsedUp_ = false;
  std::deque<char> buffer_;
  bool breakPressed_ = false;
};

}  // namespace yule
