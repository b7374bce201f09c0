#include "host/capture/contact_sheet.h"

#include <cstdio>

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace yule {

namespace {

constexpr VTime kSnapshotEvery = kTicksPerSecond / 4;
// Between scenes a screen is a moment worth a tile when it has stood for this long before a
// change of more than kBigChange bytes (a cursor blinking or snow falling is smaller).
constexpr VTime kStillFor = kTicksPerSecond * 3 / 10;
constexpr int kBigChange = 160;
// A key is typed only when the screen stands still but for changes this small (a cursor).
constexpr int kStillChange = 32;
constexpr int kColumns = 4;
constexpr VTime kTypeAfter = kTicksPerSecond / 2;
// And at least this many syncs with the host since (a long load passes in a single one).
constexpr int kTypeAfterFrames = 3;

std::string clock(VTime at) {
  const long s = long(at / kTicksPerSecond);
  char text[48];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// How a key is named in a caption: "key 1", "key Enter", "key scan 59".
std::string keyName(Key key) {
  if (key.character() == '\0') return "scan " + std::to_string(int(key.scanCode()));
  for (const PcKey& named : kPcKeys) {
    if (Key::make(named.character, named.scan) == key) return std::string(named.name);
  }
  return std::string(1, key.character());
}

bool printable(Key key) {
  const auto c = std::uint8_t(key.character());
  return c >= 32 && c < 127;
}

int changedBytes(const ScreenBuffer& a, const ScreenBuffer& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    n += a[i] != b[i];
  return n;
}

}  // namespace

void ContactSheet::addTile(const ScreenBuffer& screen, const std::string& what, VTime at) {
  tiles_.push_back(SheetTile{screen, what + " " + clock(at)});
}

void ContactSheet::present(const ScreenBuffer& screen, const Palette& palette) {
  HostDecorator::present(screen, palette);
  palette_ = palette;
  const VTime now = pc().now();
  if (changedBytes(screen, presented_) > kStillChange) {
    lastChange_ = now;
    stillFrames_ = 0;
  }
  presented_ = screen;
  if (inScene_) {
    if (snapshots_.empty() || now - snapshots_.back().at >= kSnapshotEvery)
      snapshots_.push_back(Snapshot{now, screen});
    return;
  }
  if (changedBytes(screen, current_) > kBigChange) {
    settleBetweenScenes(now);
    currentSince_ = now;
    currentShown_ = false;
  }
  current_ = screen;
}

void ContactSheet::typeKeys(Keyboard& keyboard, std::vector<Key> keys, bool endWhenUsedUp) {
  keys_.assign(keys.begin(), keys.end());
  endWhenUsedUp_ = endWhenUsedUp;
  // With no keys at all, the first read ends the run at once, as without the sheet.
  if (keys_.empty()) keyboard.setScript({}, endWhenUsedUp);
}

void ContactSheet::pumpInput(Keyboard& keyboard) {
  HostDecorator::pumpInput(keyboard);
  if (pc().endRequested()) return;  // the run ends now: no key is taken or offered
  ++stillFrames_;
  // A key is offered for one frame at a time, as the keyboard's script, so that only a read of
  // the program's own takes it (an emptying of the keyboard never does); if nothing read it in
  // that frame (the program was busy, not waiting), it is taken back and offered again later.
  if (offered_) {
    if (keyboard.scriptUsedUp()) {
      // The screen the key was pressed on: worth a tile unless only a name grew by a letter.
      // When the last tile already shows it, that tile is named after the key instead.
      const Key key = keys_.front();
      const int changed =
          tiles_.empty() ? kScreenBytes : changedBytes(tiles_.back().screen, offeredOn_);
      if (changed <= kStillChange && tiles_.back().caption.rfind("key ", 0) != 0) {
        tiles_.back().caption = "key " + keyName(key) + " " + clock(offeredAt_);
      } else if (changed > (printable(key) ? kBigChange : kStillChange)) {
        addTile(offeredOn_, "key " + keyName(key), offeredAt_);
      }
      currentShown_ = true;
      keys_.pop_front();
      lastChange_ = pc().now();
      stillFrames_ = 0;
    } else {
      keyboard.setScript({}, false);
    }
    offered_ = false;
    return;
  }
  // No key is read before the menu, so none is offered before the first scene has ended.
  if (keys_.empty() || inScene_ || lastScene_.empty()) return;
  if (pc().now() - lastChange_ >= kTypeAfter && stillFrames_ >= kTypeAfterFrames) {
    keyboard.setScript({keys_.front()}, endWhenUsedUp_ && keys_.size() == 1);
    offered_ = true;
    offeredOn_ = presented_;
    offeredAt_ = pc().now();
  }
}

void ContactSheet::settleBetweenScenes(VTime now) {
  if (currentShown_ || now - currentSince_ < kStillFor) return;
  if (!tiles_.empty() && changedBytes(tiles_.back().screen, current_) <= kBigChange) return;
  addTile(current_, lastScene_.empty() ? "start" : "after " + lastScene_, currentSince_);
  currentShown_ = true;
}

void ContactSheet::sceneStarting(const char* name) {
  const VTime now = pc().now();
  current_ = pc().screen();
  settleBetweenScenes(now);
  // What stood on the screen when the scene began (the menu, for the show's first scene).
  if (!currentShown_ && !tiles_.empty()) addTile(current_, std::string("before ") + name, now);
  inScene_ = true;
  scene_ = name;
  sceneStart_ = now;
  drawingEnd_ = -1;
  snapshots_.clear();
  snapshots_.push_back(Snapshot{now, pc().screen()});
  if (next_) next_->sceneStarting(name);
}

void ContactSheet::scriptDone() {
  if (drawingEnd_ < 0) drawingEnd_ = pc().now();
  if (next_) next_->scriptDone();
}

void ContactSheet::sceneFinished(const char* name) {
  const VTime now = pc().now();
  const VTime end = drawingEnd_ >= 0 ? drawingEnd_ : now;
  for (int q = 1; q <= 3; ++q) {
    const VTime target = sceneStart_ + (end - sceneStart_) * q / 4;
    const Snapshot* best = &snapshots_.front();
    for (const Snapshot& s : snapshots_)
      if (s.at <= target) best = &s;
    addTile(best->screen, scene_ + " " + std::to_string(q) + "/4", best->at);
  }
  addTile(pc().screen(), scene_ + " end", now);
  inScene_ = false;
  lastScene_ = name;
  snapshots_.clear();
  current_ = pc().screen();
  currentSince_ = now;
  currentShown_ = true;
  lastChange_ = now;  // what follows a scene must stand still before a key is typed
  stillFrames_ = 0;
  if (next_) next_->sceneFinished(name);
}

Status ContactSheet::write(const std::filesystem::path& file, const ScreenBuffer& last,
                           const Palette& palette) {
  const VTime now = pc().now();
  current_ = last;
  settleBetweenScenes(now);
  if (tiles_.empty() || changedBytes(tiles_.back().screen, last) > 0)
    addTile(last, "last screen", now);
  return writeIndexedPng(file, tileSheet(tiles_, kColumns, palette));
}

}  // namespace yule
