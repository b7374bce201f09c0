#include "preview.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "host/common/png_file.h"
#include "lettering.h"
#include "scenes/scenes.h"

namespace yule::art {

namespace {

namespace fs = std::filesystem;

struct Put {
  int skipBytes = 0, skipRows = 0, drawBytes = 0, drawRows = 0;
};

// The screen and the drawing steps of the show, as the program performs them.
class Show {
 public:
  explicit Show(const std::vector<Picture>& pics) : pics_(pics), screen_(320, 200, kBlack) {}

  void load(int picture) { pic_ = &pics_.at(std::size_t(picture) - 1); }
  void setPlace(int n, int col, int row) {
    col_[n] = col;
    row_[n] = row;
  }
  void setPlaces(const std::vector<std::pair<int, int>>& pixelPlaces) {
    for (std::size_t i = 0; i < pixelPlaces.size(); ++i)
      setPlace(int(i) + 1, pixelPlaces[i].first / 4, pixelPlaces[i].second);
  }
  int col(int n) const { return col_[n]; }
  int bytes(int n) const { return (*pic_)[n].image.width() / 4; }

  // The sprite put: copies part of a sprite to the screen at a byte column and row.
  void blkput(int n, int col, int row, int skip, int top, int count, int rows) {
    const Canvas& s = (*pic_)[n].image;
    const int b = s.width() / 4, h = s.height();
    const int nb = (count == 0 || count == b) ? b - skip : count;
    const int m = rows == 0 ? h - top : rows;
    for (int r = 0; r < m; ++r)
      for (int i = 0; i < nb * 4; ++i) {
        const int sx = skip * 4 + i, sy = top + r;
        if (sx >= s.width() || sy >= h) continue;
        screen_.set(col * 4 + i, row + r, s.get(sx, sy));
      }
  }
  // Sprite placement, cut to byte columns 3 to 76 unless noClip.
  void place(int n, Put p = {}, bool noClip = false) {
    const int b = bytes(n);
    if (p.drawBytes == 0) p.drawBytes = b - p.skipBytes;
    int putCol = col_[n];
    if (!noClip) {
      if (col_[n] < 3) {
        p.skipBytes = 3 - col_[n];
        putCol = 3;
        p.drawBytes -= p.skipBytes;
      }
      if (col_[n] + p.drawBytes > 77) p.drawBytes = 77 - col_[n];
      if (putCol < 3 || putCol > 76) return;
      if (p.drawBytes + p.skipBytes > b || p.skipBytes < 0 || p.drawBytes < 0) return;
    }
    blkput(n, putCol, row_[n], p.skipBytes, p.skipRows, p.drawBytes, p.drawRows);
  }
  void reveal(int n) { blkput(n, col_[n], row_[n], 0, 0, 0, 0); }
  void fill(int x0, int y0, int x1, int y1, std::uint8_t c = kBlack) {
    screen_.fill(std::clamp(x0, 0, 319), std::clamp(y0, 0, 199), std::clamp(x1, 0, 319),
                 std::clamp(y1, 0, 199), c);
  }
  // The closing frame's end state: colour 0 between the picture area and the target.
  void closedFrame(int l, int t, int r, int b) {
    for (int y = 12; y <= 187; ++y)
      for (int x = 13; x <= 306; ++x)
        if (x < l || x > r || y < t || y > b) screen_.set(x, y, kBlack);
  }
  void clear() { screen_ = Canvas(320, 200, kBlack); }
  void text(int row, int col, const std::string& s) {
    Canvas m = textMask(s, Lettering::kSmall);
    fill(8 * (col - 1), 8 * (row - 1), 8 * (col - 1) + 8 * int(s.size()) - 1, 8 * row - 1);
    screen_.stampColour(m, 8 * (col - 1), 8 * (row - 1), kWhite);
  }
  void shot(const std::string& caption) { shots.push_back({caption, screen_}); }

  std::vector<std::pair<std::string, Canvas>> shots;

 private:
  const std::vector<Picture>& pics_;
  const Picture* pic_ = nullptr;
  Canvas screen_;
  int col_[26] = {};
  int row_[26] = {};
};

void opening(Show& s) {
  s.load(1);
  s.setPlaces({{80, 114},
               {88, 94},
               {92, 70},
               {72, 42},
               {44, 12},
               {76, 12},
               {80, 132},
               {80, 120},
               {80, 120},
               {80, 128},
               {0, 0},
               {308, 11},
               {0, 189},
               {0, 11}});
  for (int i = 11; i <= 14; ++i)
    s.place(i, {}, true);
  s.place(1);
  s.shot("1: border, foot of the tree");
  for (int i = 7; i <= 10; ++i) {
    s.place(i);
    s.shot("1: jack image " + std::to_string(i));
  }
  for (int i = 2; i <= 6; ++i) {
    s.place(i);
    if (i == 3 || i == 6) s.shot("1: tree grows, piece " + std::to_string(i));
  }
  s.place(5);
  s.shot("1: end (star 5)");
}

void menu(Show& s, bool load) {
  if (load) {
    s.load(7);
    s.setPlaces({{24, 48},
                 {20, 161},
                 {0, 1},
                 {12, 11},
                 {56, 16},
                 {28, 101},
                 {168, 100},
                 {0, 0},
                 {308, 11},
                 {0, 189},
                 {0, 11},
                 {180, 111}});
  }
  s.reveal(4);
  s.fill(12, 185, 307, 186);
  s.place(5);
  s.shot("menu");
}

void choiceOne(Show& s) {
  s.place(6);
  s.shot("menu: 1 pressed");
}

void cardMaker(Show& s) {
  s.place(7);
  s.shot("card maker: opening");
  s.clear();
  s.text(6, 2, "On the next screen, type your name");
  s.text(7, 2, "and the name of the person to");
  s.text(8, 2, "receive the card, then press ENTER.");
  s.text(16, 7, "Press Space Bar to Continue");
  s.text(18, 12, "Press Esc to Quit");
  s.shot("card maker: instructions");
  s.clear();
  s.place(3, {}, true);
  s.place(12, {}, true);
  s.shot("card: empty");
  s.text(15, 27, "Father Yule");
  s.text(24, 29, "Everybody");
  s.shot("card: with names");
  s.clear();
  for (int i = 8; i <= 11; ++i)
    s.place(i, {}, true);
  menu(s, false);
}

void scene2(Show& s) {
  s.load(2);
  s.setPlaces({{12, 11},
               {164, 94},
               {164, 94},
               {164, 94},
               {12, 12},
               {60, 24},
               {60, 24},
               {60, 24},
               {12, 12}});
  s.reveal(1);
  s.shot("2: the town (sweep)");
  s.place(2);
  s.shot("2: window image 2");
  s.place(3);
  s.shot("2: window image 3");
  s.place(4);
  s.shot("2: window image 4");
  s.closedFrame(165, 89, 248, 156);
  s.place(2);
  s.shot("2: framed window");
  s.reveal(5);
  s.shot("2: picture 5 revealed");
  for (int i = 6; i <= 8; ++i) {
    s.place(i);
    s.shot("2: animation " + std::to_string(i));
  }
  s.reveal(9);
  s.shot("2: end (picture 9)");
}

void scene3(Show& s) {
  s.load(3);
  s.setPlaces({{100, 11},  {88, 11},   {56, 12},   {112, 16},  {112, 16},  {120, 110},
               {120, 110}, {136, 109}, {172, 101}, {196, 100}, {12, 12},   {52, 12},
               {52, 12},   {80, 129},  {80, 129},  {124, 118}, {164, 114}, {168, 114},
               {52, 117},  {52, 117},  {228, 89},  {228, 89},  {228, 89}});
  s.place(1);
  s.shot("3: piece 1");
  s.place(2);
  s.shot("3: piece 2");
  s.place(3);
  s.shot("3: piece 3");
  s.place(6);
  s.shot("3: first caroller");
  for (int i : {7, 8, 9, 10})
    s.place(i);
  s.place(4);
  s.shot("3: carollers, bells 4");
  s.place(5);
  s.place(6);
  s.shot("3: bells 5, caroller 6");
  s.reveal(11);
  s.shot("3: picture 11");
  for (int i = 14; i <= 20; ++i) {
    s.place(i);
    if (i == 16 || i == 18 || i == 20) s.shot("3: carollers to " + std::to_string(i));
  }
  s.place(12);
  s.place(22);
  s.shot("3: bells 12, fire 22");
  s.place(13);
  s.place(21);
  s.place(14);
  s.place(17);
  s.place(19);
  s.shot("3: bells 13, fire 21, 14 17 19");
  s.place(23);
  s.place(15);
  s.place(18);
  s.place(20);
  s.shot("3: end");
}

void walkCycle(Show& s, int walkCol, bool shots, const std::string& label) {
  s.setPlace(7, walkCol, 75);
  s.place(7);
  s.setPlace(8, walkCol + 1, 110);
  s.place(8);
  if (shots) s.shot(label + " A");
  s.setPlace(7, walkCol + 4, 75);
  s.place(7);
  if (shots) s.shot(label + " B");
  s.setPlace(9, walkCol + 5, 110);
  s.place(9);
  if (shots) s.shot(label + " C");
}

void scene4(Show& s) {
  s.load(4);
  s.setPlaces({{12, 12},  {68, 110}, {68, 110},  {112, 110}, {112, 110}, {112, 110}, {28, 75},
               {32, 110}, {48, 110}, {12, 12},   {168, 99},  {12, 75},   {28, 75},   {28, 75},
               {124, 75}, {128, 90}, {124, 115}, {128, 90},  {124, 75},  {168, 83}});
  s.reveal(1);
  s.shot("4: the room");
  s.place(2);
  s.shot("4: 2");
  s.place(3);
  s.shot("4: 3");
  for (int i = 4; i <= 6; ++i)
    s.place(i);
  s.shot("4: 4 5 6");
  for (int c : {7, 15, 23, 31})
    walkCycle(s, c, c == 23, "4: walk");
  for (int c : {39, 47, 55, 63})
    walkCycle(s, c, false, "");
  s.shot("4: walked out");
  s.fill(272, 70, 307, 180);
  const int first10 = s.col(10), last10 = s.col(10) + s.bytes(10) - 1, first11 = s.col(11);
  for (int c = 3; c <= 76; ++c) {
    s.fill(4 * c, 12, 4 * c + 3, 75);
    if (c >= first10 && c <= last10) s.place(10, {0, 0, c - s.col(10) + 1, 0});
    if (c >= first11) s.place(11, {0, 0, c - s.col(11) + 1, 0});
    if (c == 40) s.shot("4: night falls");
  }
  s.shot("4: night");
  for (int c : {-29, -21, -13, -5})
    walkCycle(s, c, false, "");
  s.shot("4: back from the left");
  for (int i = 12; i <= 20; ++i) {
    s.place(i);
    if (i == 14 || i == 17 || i == 20) s.shot("4: decorating " + std::to_string(i));
  }
}

void scene5(Show& s) {
  s.load(5);
  s.setPlaces({{60, 91},   {60, 90},   {40, 97},   {40, 96},  {40, 96},  {48, 96},  {140, 102},
               {120, 91},  {108, 57},  {88, 17},   {96, 49},  {32, 129}, {32, 165}, {32, 165},
               {192, 100}, {216, 106}, {12, 180},  {84, 17},  {48, 26},  {48, 77},  {12, 12},
               {132, 100}, {132, 100}, {132, 100}, {132, 100}});
  s.place(1);
  s.shot("5: 1");
  s.fill(124, 95, 125, 110);
  s.place(2);
  s.shot("5: 2");
  s.setPlace(3, 0, 97);
  s.place(3);
  s.fill(70, 96, 120, 90);
  s.shot("5: 3 at column 0");
  s.setPlace(4, -5, 96);
  s.place(4);
  const int e = 4 * s.col(4) + s.bytes(4) * 4 - 10;
  s.fill(e, 96, e - 32, 181);
  s.setPlace(5, -10, 96);
  s.place(5);
  s.setPlace(6, -15, 96);
  s.place(6);
  s.setPlace(3, -20, 97);
  s.place(3);
  s.fill(12, 90, 32, 179);
  s.shot("5: gone left");
  for (int c = 76; c >= 3; --c) {
    s.fill(4 * c, 12, 4 * c + 3, 188);
    s.setPlace(21, c, 12);
    s.place(21, {c - 3, 0, 0, 0});
    if (c % 3 == 0) {
      s.setPlace(17, c, 180);
      s.place(17);
    }
    if (c == 39) s.shot("5: wipe");
  }
  s.shot("5: wiped");
  int walkCol = 75;
  for (int rep = 1; rep <= 3; ++rep)
    for (int n : {3, 4, 5, 6}) {
      if (rep == 3 && n > 4) break;
      s.setPlace(n, walkCol, n == 3 ? 97 : 96);
      s.place(n);
      if (walkCol == 55) s.shot("5: walking in");
      walkCol -= 5;
      if (n == 4 && rep == 2) s.fill(304, 100, 307, 175);
    }
  s.shot("5: walked in");
  s.fill(236, 102, 290, 178);
  s.fill(143, 96, 250, 101);
  s.place(7);
  s.place(8);
  s.place(9);
  s.shot("5: 7 8 9");
  s.place(10);
  s.shot("5: 10");
  s.place(11);
  s.shot("5: 11");
  s.place(18);
  s.shot("5: 18");
  int paradeSwitch = 1;
  auto paradeStep = [&](int p) {
    const int leader = paradeLeader(p);
    s.setPlace(leader, p + 25, 100);
    if (p + 25 > 4 && p + 25 < 79) s.fill(4 * (p + 25) - 1, 100, 4 * (p + 25) - 8, 129);
    s.place(leader);
    s.setPlace(12, p, 129);
    if (p > 4) s.fill(4 * p - 1, 129, 4 * p - 12, 175);
    s.place(12);
    s.setPlace(paradeSwitch + 12, p, 165);
    s.place(paradeSwitch + 12);
    paradeSwitch = 3 - paradeSwitch;
  };
  for (int p = -50; p <= 8; p += 2) {
    paradeStep(p);
    if (p == -10) s.shot("5: parade");
  }
  s.place(19);
  s.shot("5: 19");
  for (int p = 10; p <= 16; p += 2) {
    paradeStep(p);
    s.setPlace(19, p + 3, 77);
    s.fill(4 * (p + 3) - 1, 77, 4 * (p + 3) - 8, 127);
    s.place(19, {0, 51, 21, 0});
  }
  s.shot("5: sleigh off");
  s.setPlace(20, 19, 77);
  s.place(20);
  for (int p = 18; p <= 76; p += 2) {
    paradeStep(p);
    s.setPlace(20, p + 3, 77);
    if (p + 3 < 79) s.fill(4 * (p + 3) - 1, 77, 4 * (p + 3) - 8, 127);
    s.place(20);
    if (p == 30 || p == 50) s.shot("5: parade " + std::to_string(p));
  }
  s.shot("5: end");
}

void scene6(Show& s) {
  s.load(6);
  s.setPlaces({{252, 74}, {252, 74}, {28, 12}, {28, 12}, {28, 12}, {12, 12}});
  s.place(1);
  s.shot("6: 1");
  s.place(3);
  s.shot("6: 3");
  s.place(4);
  s.place(2);
  s.shot("6: 4, 2");
  s.place(5);
  s.shot("6: 5");
  s.reveal(6);
  s.shot("6: end");
}

void finale(Show& s) {
  s.load(2);
  s.setPlaces({{12, 11},
               {164, 94},
               {164, 94},
               {164, 94},
               {12, 12},
               {60, 24},
               {60, 24},
               {60, 24},
               {12, 12},
               {128, 18},
               {156, 18}});
  s.reveal(9);
  s.reveal(5);
  s.place(7);
  s.reveal(1);
  s.place(10);
  s.place(3);
  s.shot("finale: town, banner 10");
  s.place(11);
  s.shot("finale: banner 11");
  s.closedFrame(128, 18, 273, 73);
  s.place(11);
  s.shot("finale: framed 11");
  s.place(10);
  s.shot("finale: end");
}

void scene7(Show& s) {
  s.load(7);
  s.setPlace(1, 6, 48);
  s.reveal(1);
  s.shot("7: closing panel");
}

yule::IndexedImage sheet(const std::vector<std::pair<std::string, Canvas>>& tiles, int perRow,
                         const std::vector<std::uint32_t>& palette) {
  // Tiles at 2 x 2.4 (4:3), with a caption strip under each.
  const int tw = 640, th = 480, cap = 20, pad = 8;
  const int rows = (int(tiles.size()) + perRow - 1) / perRow;
  yule::IndexedImage img;
  img.width = pad + perRow * (tw + pad);
  img.height = pad + rows * (th + cap + pad);
  img.pixels.assign(std::size_t(img.width) * img.height, 4);
  img.palette = palette;
  img.palette.resize(4);
  img.palette.push_back(0x404040);
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    const int ox = pad + int(t % perRow) * (tw + pad),
              oy = pad + int(t / perRow) * (th + cap + pad);
    const Canvas& c = tiles[t].second;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        const int sx = x * c.width() / tw, sy = y * c.height() / th;
        img.pixels[std::size_t(oy + y) * img.width + ox + x] = c.get(sx, sy);
      }
    Canvas text = textMask(tiles[t].first, Lettering::kLarge);
    for (int y = 0; y < text.height(); ++y)
      for (int x = 0; x < text.width() && x < tw; ++x)
        if (text.get(x, y) != kClear)
          img.pixels[std::size_t(oy + th + 2 + y) * img.width + ox + x] = 3;
  }
  return img;
}

void save(const fs::path& path, const yule::IndexedImage& img) {
  std::string error;
  if (!yule::writeIndexedPng(path, img, error)) throw std::runtime_error(error);
}

}  // namespace

void writePreviews(const std::vector<Picture>& pics, const fs::path& dir) {
  fs::create_directories(dir);
  const std::vector<std::uint32_t> pc = {0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF};
  const std::vector<std::uint32_t> jr = {0x000000, 0x00AA00, 0xAA0000, 0xAAAAAA};

  Show show(pics);
  opening(show);
  menu(show, true);
  cardMaker(show);
  choiceOne(show);
  scene2(show);
  scene3(show);
  scene4(show);
  scene5(show);
  scene6(show);
  finale(show);
  scene7(show);
  menu(show, true);
  save(dir / "storyboard.png", sheet(show.shots, 4, pc));
  // Every shot on its own, large.
  fs::create_directories(dir / "shots");
  {
    FILE* index = std::fopen((dir / "shots" / "index.txt").string().c_str(), "w");
    for (std::size_t i = 0; i < show.shots.size(); ++i)
      if (index) std::fprintf(index, "%03d %s\n", int(i + 1), show.shots[i].first.c_str());
    if (index) std::fclose(index);
  }
  for (std::size_t i = 0; i < show.shots.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d.png", int(i + 1));
    save(dir / "shots" / name, sheet({show.shots[i]}, 1, pc));
    yule::IndexedImage raw;
    raw.width = 320;
    raw.height = 200;
    raw.pixels = show.shots[i].second.pixels();
    raw.palette = pc;
    save(dir / "shots" / ("raw_" + std::string(name)), raw);
  }
  save(dir / "storyboard_pcjr.png", sheet(show.shots, 4, jr));
  // Each scene's shots on a sheet of its own, easier to look at one at a time.
  std::vector<std::pair<std::string, Canvas>> part;
  std::string prefix;
  int partNo = 0;
  auto flush = [&] {
    if (part.empty()) return;
    save(dir / ("story_" + std::to_string(++partNo) + ".png"), sheet(part, 3, pc));
    part.clear();
  };
  for (const auto& shot : show.shots) {
    const std::string p = shot.first.substr(0, shot.first.find(':'));
    if (p != prefix) flush();
    prefix = p;
    part.push_back(shot);
  }
  flush();

  for (std::size_t i = 0; i < pics.size(); ++i) {
    std::vector<std::pair<std::string, Canvas>> tiles;
    for (std::size_t n = 0; n < pics[i].sprites.size(); ++n) {
      Canvas tile(320, 200, kBlack);
      const Sprite& s = pics[i].sprites[n];
      tile.stamp(s.image, 0, 0);
      tiles.push_back({std::to_string(n + 1) + " " + s.role, tile});
    }
    save(dir / ("sprites_" + std::to_string(i + 1) + ".png"), sheet(tiles, 5, pc));
  }
}

}  // namespace yule::art
