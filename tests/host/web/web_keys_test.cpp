/*
 * Checks mapWebKey against a table of browser key names, each with its Ctrl, Alt and Meta state.
 * The kind of the result is compared for every row; where it is a key for the PC, that key is also
 * pressed into a Keyboard and read back, so the table holds what a program would read and not the
 * key's internal form.
 */
#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace yule {
namespace {

using Kind = WebKey::Kind;

struct Case {
  const char* key;
  bool ctrl, alt, meta;
  Kind kind;
  std::string pc;  // for kKey, what the program reads
};

// The page's keys give what the window host gives for the same keys.
TEST(WebKeysTest, KeysGiveTheWindowHostsCodes) {
  // The length 2 is needed because a string built from the literal alone would stop at its leading
  // 0. The character after it is the scan code: H is 72 for Up and ; is 59 for F1. Ctrl and Alt
  // together still type a character, while Ctrl alone with c or r is left to the browser.
  const Case cases[] = {
      {"a", false, false, false, Kind::kKey, "a"},
      {"E", false, false, false, Kind::kKey, "E"},
      {" ", false, false, false, Kind::kKey, " "},
      {"~", false, false, false, Kind::kKey, "~"},
      {"@", true, true, false, Kind::kKey, "@"},  // AltGr
      {"Enter", false, false, false, Kind::kKey, "\r"},
      {"Escape", false, false, false, Kind::kKey, "\x1b"},
      {"Backspace", false, false, false, Kind::kKey, "\b"},
      {"Tab", false, false, false, Kind::kKey, "\t"},
      {"ArrowUp", false, false, false, Kind::kKey, std::string("\0H", 2)},
      {"ArrowDown", false, false, false, Kind::kKey, std::string("\0P", 2)},
      {"ArrowLeft", false, false, false, Kind::kKey, std::string("\0K", 2)},
      {"ArrowRight", false, false, false, Kind::kKey, std::string("\0M", 2)},
      {"F1", false, false, false, Kind::kKey, std::string("\0;", 2)},
      {"F10", false, false, false, Kind::kKey, std::string("\0D", 2)},
      {"Home", false, false, false, Kind::kKey, std::string("\0G", 2)},
      {"PageDown", false, false, false, Kind::kKey, std::string("\0Q", 2)},
      {"Delete", false, false, false, Kind::kKey, std::string("\0S", 2)},
      {"F11", false, false, false, Kind::kFullscreen, ""},
      {"Enter", false, true, false, Kind::kFullscreen, ""},
      {"Pause", true, false, false, Kind::kBreak, ""},
      // The browser's and the system's own keys.
      {"c", true, false, false, Kind::kIgnored, ""},
      {"F5", false, false, false, Kind::kIgnored, ""},
      {"F12", false, false, false, Kind::kIgnored, ""},
      {"Fx", false, false, false, Kind::kIgnored, ""},
      {"r", true, false, false, Kind::kIgnored, ""},
      {"v", false, false, true, Kind::kIgnored, ""},
      {"Shift", false, false, false, Kind::kIgnored, ""},
      {"é", false, false, false, Kind::kIgnored, ""},
  };
  for (const Case& c : cases) {
    const WebKey k = mapWebKey(c.key, c.ctrl, c.alt, c.meta);
    EXPECT_EQ(k.kind, c.kind) << c.key;
    if (c.kind == Kind::kKey) {
      // A fresh keyboard for each row, so no key carries over.
      Keyboard kb;
      kb.press(k.key);
      EXPECT_EQ(kb.read(), c.pc) << c.key;
    }
  }
}

}  // namespace
}  // namespace yule
