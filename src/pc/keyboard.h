#pragma once
// The keyboard as the BIOS shows it to the program: a buffer of key words (see pc_keys.h). The
// program's reads give a key's character, or for a key that has none, 0 and then its scan code.
// Scripted keys (--keys) come before the buffer: each goes to the next read the program makes,
// whether that read waits or not.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "pc/pc_keys.h"

namespace yule {

class Keyboard {
 public:
  using Key = yule::Key;  // a BIOS key word

  void reset();

  // Parses a key script ("1E", "{Enter}", "{F1}", ...): each character is the key that types
  // it, and {name} the key of that name in kPcKeys. Returns false and an error message for an
  // unknown {name} or an unclosed brace.
  static bool parseScript(std::string_view script, std::vector<Key>& keys, std::string& error);

  // Scripted keys; when `endWhenUsedUp` is set, a read after the last one ends the program.
  void setScript(std::vector<Key> keys, bool endWhenUsedUp);
  bool scriptUsedUp() const { return script_.empty(); }

  // A real key press, from a host.
  void press(Key key) { buffer_.push_back(key); }
  // What became of the keys pressed, for a host that tells its user: the reads the program has
  // made (scripted or not, a key there or not), and of the pressed keys, how many a read took and
  // how many emptying threw away. Keys leave the buffer in the order they came.
  std::uint64_t reads() const { return reads_; }
  std::uint64_t keysTaken() const { return keysTaken_; }
  std::uint64_t keysThrownAway() const { return keysThrownAway_; }
  // Ctrl-Break, from a host.
  void pressBreak() { breakPressed_ = true; }
  // True once if Ctrl-Break was pressed since the last call.
  bool takeBreak();

  // Read without waiting: "", one character, or two (0 and a scan code). Throws ProgramEnd when
  // the script is used up and the run is to end then.
  std::string read();
  // One character if one is there (for a wait loop); false when none. A key without a character
  // gives 0 and leaves its scan code as the next character to read. Throws like read().
  bool readChar(char& c);
  // Emptying: throws the buffer away, with any scan code left to be read. Scripted keys are not
  // touched.
  void flush() {
    keysThrownAway_ += buffer_.size();
    buffer_.clear();
    scansLeft_.clear();
  }
  bool bufferEmpty() const { return buffer_.empty() && scansLeft_.empty(); }

 private:
  void endIfScriptUsedUp() const;
  // What read() gives for `key`.
  static std::string text(Key key);
  // readChar() of `key`.
  char firstChar(Key key);
  bool takeScanLeft(char& c);

  std::deque<Key> script_;
  bool endWhenUsedUp_ = false;
  std::deque<Key> buffer_;
  // The scan codes of keys without a character whose 0 a waiting read took, the latest first:
  // they are read before the buffer.
  std::deque<std::uint8_t> scansLeft_;
  bool breakPressed_ = false;
  std::uint64_t reads_ = 0;
  std::uint64_t keysTaken_ = 0;
  std::uint64_t keysThrownAway_ = 0;
};

}  // namespace yule
