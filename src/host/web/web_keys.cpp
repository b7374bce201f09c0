#include "host/web/web_keys.h"

namespace yule {

WebKey mapWebKey(std::string_view key, bool ctrl, bool alt, bool meta) {
  using Kind = WebKey::Kind;
  auto pc = [](Key k) { return WebKey{Kind::kKey, k}; };
  if (key == "F11" || (key == "Enter" && alt)) return WebKey{Kind::kFullscreen, {}};
  if (ctrl && (key == "Pause" || key == "ScrollLock" || key == "Cancel"))
    return WebKey{Kind::kBreak, {}};
  // FIDELITY.md: "The web page". The system's and the browser's own: Meta and Ctrl shortcuts
  // (Ctrl+C copies), reload.
  if (meta || key == "F5") return {};
  // A printable character; AltGr gives Ctrl and Alt together.
  if (key.size() == 1 && key[0] >= 32 && key[0] <= 126 && (!ctrl || alt))
    return pc(Key::typing(key[0]));
  if (ctrl || alt) return {};
  // The page's names of the keys without a character of their own.
  static constexpr struct {
    std::string_view name;
    Key key;
  } kKeys[] = {
      {"Enter", Key::named("Enter")},         {"Escape", Key::named("Esc")},
      {"Backspace", Key::named("Backspace")}, {"Tab", Key::named("Tab")},
      {"ArrowUp", Key::named("Up")},          {"ArrowDown", Key::named("Down")},
      {"ArrowLeft", Key::named("Left")},      {"ArrowRight", Key::named("Right")},
      {"Home", Key::named("Home")},           {"End", Key::named("End")},
      {"PageUp", Key::named("PageUp")},       {"PageDown", Key::named("PageDown")},
      {"Insert", Key::named("Insert")},       {"Delete", Key::named("Delete")},
  };
  for (const auto& k : kKeys) {
    if (k.name == key) return pc(k.key);
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return {};
      n = 10 * n + (c - '0');
    }
    if (n >= 1 && n <= 10) return pc(Key::function(n));
  }
  return {};
}

}  // namespace yule
