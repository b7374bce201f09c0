/*
 * Turns key scripts and real presses into the characters the program reads. Both reads take a
 * scripted key first, then end the run if it was to end with the script, then give a scan code
 * left over, and only then a buffered key. read() gives a key without a character whole, while
 * readChar() gives its 0 and leaves the scan code in scansLeft_.
 */
#include "pc/keyboard.h"

#include <utility>

#include "pc/program_end.h"

namespace yule {

void Keyboard::reset() {
  *this = Keyboard{};
}

bool Keyboard::parseScript(std::string_view script, std::vector<Key>& keys, std::string& error) {
  keys.clear();
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys.push_back(Key::typing(script[i]));
      continue;
    }
    // The name lies between the braces, and i later moves to the closing one: for "{F1}" at 0,
    // close is 3 and the name is 2 long.
    const std::size_t close = script.find('}', i + 1);
    if (close == std::string_view::npos) {
      error = "unclosed '{' at position " + std::to_string(i + 1);
      return false;
    }
    const std::string_view name = script.substr(i + 1, close - i - 1);
    const int key = pcKeyIndex(name);
    if (key < 0) {
      error = "unknown key {" + std::string(name) + "}; known:";
      for (const PcKey& k : kPcKeys)
        error += " {" + std::string(k.name) + "}";
      return false;
    }
    keys.push_back(Key::make(kPcKeys[key].character, kPcKeys[key].scan));
    i = close;
  }
  return true;
}

void Keyboard::setScript(std::vector<Key> keys, bool endWhenUsedUp) {
  script_.assign(keys.begin(), keys.end());
  endWhenUsedUp_ = endWhenUsedUp;
}

bool Keyboard::takeBreak() {
  return std::exchange(breakPressed_, false);
}

void Keyboard::endIfScriptUsedUp() const {
  if (endWhenUsedUp_ && script_.empty()) throw ProgramEnd{0, ""};
}

std::string Keyboard::text(Key key) {
  // A key with neither character nor scan code still gives one character, 0, since "" means that
  // no key came.
  if (key.character() != '\0' || key.scanCode() == 0) return std::string(1, key.character());
  return std::string{'\0', static_cast<char>(key.scanCode())};
}

char Keyboard::firstChar(Key key) {
  // Scripted keys are read ahead of the codes left, so several codes can wait here; the latest
  // goes in front.
  if (key.character() == '\0' && key.scanCode() != 0) scansLeft_.push_front(key.scanCode());
  return key.character();
}

bool Keyboard::takeScanLeft(char& c) {
  if (scansLeft_.empty()) return false;
  c = static_cast<char>(scansLeft_.front());
  scansLeft_.pop_front();
  return true;
}

std::string Keyboard::read() {
  ++reads_;
  if (!script_.empty()) {
    const Key k = script_.front();
    script_.pop_front();
    return text(k);
  }
  endIfScriptUsedUp();
  if (char c; takeScanLeft(c)) return std::string(1, c);
  if (buffer_.empty()) return {};
  const Key k = buffer_.front();
  buffer_.pop_front();
  ++keysTaken_;
  return text(k);
}

bool Keyboard::readChar(char& c) {
  ++reads_;
  if (!script_.empty()) {
    const Key k = script_.front();
    script_.pop_front();
    c = firstChar(k);
    return true;
  }
  endIfScriptUsedUp();
  if (takeScanLeft(c)) return true;
  if (buffer_.empty()) return false;
  c = firstChar(buffer_.front());
  buffer_.pop_front();
  ++keysTaken_;
  return true;
}

}  // namespace yule
