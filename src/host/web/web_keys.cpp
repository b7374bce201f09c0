#include "host/web/web_keys.h"

namespace yule {

WebKey mapWebKey(std::string_view key, bool ctrl, bool alt, bool meta) {
  using Kind = WebKey::Kind;
  auto pc = [](Keyboard::Key k) { return WebKey{Kind::kKey, std::move(k)}; };
  auto extended = [](std::uint8_t code) {
    return WebKey{Kind::kKey, Keyboard::Key{'\0', static_cast<char>(code)}};
  };
  if (key == "F11" || (key == "Enter" && alt)) return WebKey{Kind::kFullscreen, {}};
  if (ctrl && (key == "Pause" || key == "ScrollLock" || key == "Cancel"))
    return WebKey{Kind::kBreak, {}};
  // FIDELITY.md: "The web page". The system's and the browser's own: Meta and Ctrl shortcuts
  // (Ctrl+C copies), reload.
  if (meta || key == "F5") return {};
  // A printable character; AltGr gives Ctrl and Alt together.
  if (key.size() == 1 && key[0] >= 32 && key[0] <= 126 && (!ctrl || alt))
    return pc(Keyboard::Key(1, key[0]));
  if (ctrl || alt) return {};
  if (key == "Enter") return pc("\r");
  if (key == "Escape") return pc("\x1b");
  if (key == "Backspace") return pc("\b");
  if (key == "Tab") return pc("\t");
  if (key == "ArrowUp") return extended(scan::kUp);
  if (key == "ArrowDown") return extended(scan::kDown);
  if (key == "ArrowLeft") return extended(scan::kLeft);
  if (key == "ArrowRight") return extended(scan::kRight);
  if (key == "Home") return extended(scan::kHome);
  if (key == "End") return extended(scan::kEnd);
  if (key == "PageUp") return extended(scan::kPageUp);
  if (key == "PageDown") return extended(scan::kPageDown);
  if (key == "Insert") return extended(scan::kInsert);
  if (key == "Delete") return extended(scan::kDelete);
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return {};
      n = 10 * n + (c - '0');
    }
    if (n >= 1 && n <= 10) return extended(static_cast<std::uint8_t>(scan::kF1 + n - 1));
  }
  return {};
}

}  // namespace yule
