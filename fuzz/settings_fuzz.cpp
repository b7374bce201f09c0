// Fuzz target: any settings file is parsed. A file that parses keeps its values when changes are
// written into it, and the changes read back as written; every message, as shown on the
// terminal, holds no control character, C1 code or direction mark.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "messages/messages.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkShown(const std::string& text) {
  const std::string line = yule::shown(text);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    check(c >= 0x20 && c != 0x7f);
    if (c == 0xc2 && i + 1 < line.size()) check(static_cast<unsigned char>(line[i + 1]) >= 0xa0);
    if (c == 0xe2 && i + 2 < line.size()) {
      const auto b1 = static_cast<unsigned char>(line[i + 1]);
      const auto b2 = static_cast<unsigned char>(line[i + 2]);
      check(!(b1 == 0x80 && ((b2 >= 0xaa && b2 <= 0xae) || b2 == 0x8e || b2 == 0x8f)));
      check(!(b1 == 0x81 && b2 >= 0xa6 && b2 <= 0xa9));
    }
  }
}

bool sameValues(const yule::Settings& a, const yule::Settings& b) {
  return a.width == b.width && a.height == b.height && a.x == b.x && a.y == b.y &&
         a.fullscreen == b.fullscreen && a.scaling == b.scaling && a.volume == b.volume &&
         a.mute == b.mute && a.machine == b.machine && a.printer == b.printer && a.paper == b.paper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > yule::kSettingsLimit) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  yule::Settings read;
  std::vector<std::string> messages;
  const bool good = yule::parseSettings(text, "f.conf", read, messages);
  for (const std::string& m : messages)
    checkShown(m);
  if (!good) return 0;

  // What a window run writes back: a size, a place, fullscreen and the sound.
  yule::Settings changed;
  changed.width = 800 + static_cast<int>(size % 7);
  changed.height = 600;
  changed.x = -5;
  changed.y = 7;
  changed.fullscreen = size % 2 == 0;
  changed.volume = static_cast<int>(size % 101);
  changed.mute = true;
  const std::string updated = yule::updateSettingsText(text, changed);
  yule::Settings again;
  std::vector<std::string> ignored;
  check(yule::parseSettings(updated, "f.conf", again, ignored));
  yule::Settings expect = read;
  expect.width = changed.width;
  expect.height = changed.height;
  expect.x = changed.x;
  expect.y = changed.y;
  expect.fullscreen = changed.fullscreen;
  expect.volume = changed.volume;
  expect.mute = changed.mute;
  check(sameValues(again, expect));
  return 0;
}
