/*
 * Turns key scripts into keys and serves reads from two queues: scripted keys, held whole, and a
 * buffer of single characters filled by press. Both read and readChar try the script first, then
 * let endIfScriptUsedUp throw, and only then look at the buffer. So when the run is to end with
 * the script, characters left in the buffer are not read.
 */
#include "platform/keyboard.h"

#include <utility>

#include "platform/program_end.h"

namespace yule {

namespace {

struct NamedKey {
  std::string_view name;
  Keyboard::Key key;
};

const std::vector<NamedKey>& namedKeys() {
  static const std::vector<NamedKey> keys = [] {
    // The braces make strings of two characters; a literal beginning with 0 would end there and
    // give an empty key.
    std::vector<NamedKey> k = {
        {"Enter", "\r"},
        {"Esc", "\x1b"},
        {"Space", " "},
        {"Backspace", "\b"},
        {"Tab", "\t"},
        {"Up", std::string{'\0', static_cast<char>(scan::kUp)}},
        {"Down", std::string{'\0', static_cast<char>(scan::kDown)}},
        {"Left", std::string{'\0', static_cast<char>(scan::kLeft)}},
        {"Right", std::string{'\0', static_cast<char>(scan::kRight)}},
    };
    static const char* const fkeys[] = {"F1", "F2", "F3", "F4", "F5",
                                        "F6", "F7", "F8", "F9", "F10"};
    for (int i = 0; i < 10; ++i) {
      k.push_back({fkeys[i], std::string{'\0', static_cast<char>(scan::kF1 + i)}});
    }
    return k;
  }();
  return keys;
}

}  // namespace

void Keyboard::reset() {
  *this = Keyboard{};
}

// A lone '}' is an ordinary character, and names must match in case. On failure, keys holds what
// was parsed before the error.
bool Keyboard::parseScript(std::string_view script, std::vector<Key>& keys, std::string& error) {
  keys.clear();
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys.push_back(Key(1, script[i]));
      continue;
    }
    const std::size_t close = script.find('}', i + 1);
    if (close == std::string_view::npos) {
      // Positions count from 1: "1{Up" reports 2.
      error = "unclosed '{' at position " + std::to_string(i + 1);
      return false;
    }
    const std::string_view name = script.substr(i + 1, close - i - 1);
    bool found = false;
    for (const NamedKey& k : namedKeys()) {
      if (k.name == name) {
        keys.push_back(k.key);
        found = true;
        break;
      }
    }
    if (!found) {
      error = "unknown key {" + std::string(name) +
              "}; known: {Enter} {Esc} {Space} {Backspace} {Tab} {Up} {Down} {Left} {Right} "
              "{F1}..{F10}";
      return false;
    }
    // The loop's own step then passes the closing brace.
    i = close;
  }
  return true;
}

void Keyboard::setScript(std::vector<Key> keys, bool endWhenUsedUp) {
  script_.assign(keys.begin(), keys.end());
  endWhenUsedUp_ = endWhenUsedUp;
}

void Keyboard::press(const Key& key) {
  for (char c : key)
    buffer_.push_back(c);
}

bool Keyboard::takeBreak() {
  return std::exchange(breakPressed_, false);
}

void Keyboard::endIfScriptUsedUp() const {
  if (endWhenUsedUp_ && script_.empty()) throw ProgramEnd{0, ""};
}

Keyboard::Key Keyboard::read() {
  if (!script_.empty()) {
    Key k = std::move(script_.front());
    script_.pop_front();
    return k;
  }
  endIfScriptUsedUp();
  if (buffer_.empty()) return {};
  Key k(1, buffer_.front());
  buffer_.pop_front();
  // Joins a 0 with its scan code: from 0, 72, 'a' this returns the two characters of Up and leaves
  // 'a'. A 0 at the very end is returned alone.
  if (k[0] == '\0' && !buffer_.empty()) {
    k.push_back(buffer_.front());
    buffer_.pop_front();
  }
  return k;
}

// A scripted Up gives 0 and puts 72 ahead of anything already buffered, but further scripted keys
// are still read before it.
bool Keyboard::readChar(char& c) {
  if (!script_.empty()) {
    const Key k = std::move(script_.front());
    script_.pop_front();
    c = k[0];
    // The rest of the key (a scan code) waits in the buffer, where emptying finds it.
    for (std::size_t i = k.size(); i-- > 1;)
      buffer_.push_front(k[i]);
    return true;
  }
  endIfScriptUsedUp();
  if (buffer_.empty()) return false;
  c = buffer_.front();
  buffer_.pop_front();
  return true;
}

}  // namespace yule
