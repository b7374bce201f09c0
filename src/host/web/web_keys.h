#pragma once
// What a key of the page means to the PC, with the codes the window host gives the same keys.
// Plain C++ (no browser in it), so that the table is tested natively.
#include <string_view>

#include "pc/keyboard.h"

namespace yule {

struct WebKey {
  enum class Kind {
    kIgnored,     // the browser's: let it have the key
    kKey,         // `key` goes into the keyboard buffer
    kBreak,       // Ctrl-Break
    kFullscreen,  // F11 or Alt+Enter
  };
  Kind kind = Kind::kIgnored;
  Key key;
};

// `key` is the event's key name ("a", "Enter", "ArrowUp", "F1", ...).
WebKey mapWebKey(std::string_view key, bool ctrl, bool alt, bool meta);

}  // namespace yule
