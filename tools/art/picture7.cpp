// Picture 7: the closing greeting under the "Merry Christmas" sign, the menu with its three
// choices, the pictures of the two choices, the card with its places for the two names, and the
// border again for the card maker's way back to the menu.
#include <cmath>

#include "common.h"
#include "figures.h"
#include "lettering.h"
#include "picture.h"

namespace yule::art {

namespace {

// Text in the 8 x 8 font set 7 pixels apart, for labels that must be narrow.
void narrowText(Canvas& c, int x, int y, const std::string& s, std::uint8_t col) {
  for (std::size_t i = 0; i < s.size(); ++i)
    c.stampColour(textMask(std::string(1, s[i]), Lettering::kSmall), x + 7 * int(i), y, col);
}

void wreath(Canvas& c, int cx, int cy, int r) {
  for (int k = 0; k < 28; ++k) {
    const double a = k * 2 * 3.14159265 / 28;
    hollyLeaf(c, cx + int(std::lround(r * std::cos(a))),
              cy + int(std::lround(r * 0.84 * std::sin(a))), r / 3 + 4,
              a + 1.57 + (k % 2 ? 0.5 : -0.5));
  }
  for (int k = 0; k < 7; ++k) {
    const double a = k * 2 * 3.14159265 / 7 + 0.3;
    berries(c, cx + int(std::lround(r * std::cos(a))) - 2,
            cy + int(std::lround(r * 0.84 * std::sin(a))) - 2);
  }
  // A red bow at the bottom.
  const int by = cy + int(r * 0.84);
  c.ellipse(cx - 7, by, 7, 4, kRed);
  c.ellipse(cx + 7, by, 7, 4, kRed);
  c.ellipseOutline(cx - 7, by, 7, 4, kBlack);
  c.ellipseOutline(cx + 7, by, 7, 4, kBlack);
  c.thickLine(cx - 2, by, cx - 8, by + 14, 1, kRed);
  c.thickLine(cx + 2, by, cx + 8, by + 14, 1, kRed);
  c.disc(cx, by, 3, kRed);
  c.set(cx - 1, by - 1, kWhite);
}

void candle(Canvas& c, int x, int base, int h) {
  c.fill(x - 3, base - h, x + 3, base, kWhite);
  c.vline(x + 3, base - h, base, kCyan);
  c.vline(x, base - h - 2, base - h - 1, kBlack);
  c.ellipse(x, base - h - 6, 2, 4, kWhite);
  c.set(x, base - h - 3, kRed);
  c.set(x, base - h - 11, kCyan);
  for (int y = base - h - 16; y <= base - h + 2; ++y)
    for (int xx = x - 9; xx <= x + 9; ++xx) {
      const double d = std::hypot((xx - x) / 9.0, (y - (base - h - 6)) / 10.0);
      if (d < 1 && c.get(xx, y) == kBlack)
        c.set(xx, y, dither(kBlack, kRed, int(5 * (1 - d)))(xx, y));
    }
}

Canvas closingPanel() {
  Canvas c = finaleEnd();
  // A frame under the sign, holding the rest of the greeting.
  const int x0 = 26, y0 = 80, x1 = 293, y1 = 177;
  c.frame(x0, y0, x1, y1, kCyan);
  c.frame(x0 + 2, y0 + 2, x1 - 2, y1 - 2, kWhite);
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {x0 + 1, y0 + 1}, {x1 - 1, y0 + 1}, {x0 + 1, y1 - 1}, {x1 - 1, y1 - 1}})
    glint(c, x, y, 3);
  // Holly beside the sign, a bell on each side.
  for (int s : {0, 1}) {
    const int hx = s ? 282 : 38;
    hollyLeaf(c, hx - (s ? 8 : -8), 58, 14, s ? 2.6 : 0.5);
    hollyLeaf(c, hx + (s ? 2 : -2), 66, 14, s ? 1.9 : 1.2);
    berries(c, hx - 3, 56);
  }
  // Two bells tied with a bow, beside the sign.
  drawBell(c, 78, 50, 2, -0.45, 22);
  drawBell(c, 90, 50, 2, 0.45, 22);
  c.ellipse(77, 49, 6, 3, kRed);
  c.ellipse(91, 49, 6, 3, kRed);
  c.ellipseOutline(77, 49, 6, 3, kBlack);
  c.ellipseOutline(91, 49, 6, 3, kBlack);
  c.disc(84, 50, 2, kRed);
  c.set(83, 49, kWhite);
  // The words.
  drawTextCentred(c, 160, 88, "and a", Lettering::kBold, kWhite);
  drawTextCentred(c, 160, 100, "Happy New Year!", Lettering::kLargeBold, kRed, -1, kWhite);
  // Candles and holly along the middle.
  for (int k = 0; k < 5; ++k)
    candle(c, 96 + k * 32, 152, 10 + (k % 2) * 6);
  for (int x = 40; x <= 280; x += 12) {
    hollyLeaf(c, x, 156, 11, (x / 12) % 2 ? 0.3 : -0.3);
  }
  for (int x = 46; x <= 280; x += 24)
    berries(c, x, 153);
  drawTextCentred(c, 160, 166, "Peace on Earth", Lettering::kBold, kWhite);
  blackRing(c);
  return c;
}

// The menu picture behind the choices: a snowy night with big flakes and a village.
void menuBackground(Canvas& c) {
  starField(c, 13, 12, 306, 150, 90, 101);
  Rng rng(5);
  for (int k = 0; k < 16; ++k) {
    const int x = rng.range(20, 300), y = rng.range(18, 150);
    const int r = rng.range(3, 6);
    for (int a = 0; a < 6; ++a) {
      const double t = a * 3.14159265 / 3;
      c.line(x, y, x + int(std::lround(r * std::cos(t))),
             y + int(std::lround(r * std::sin(t) * 0.84)), k % 3 ? kCyan : kWhite);
    }
    c.set(x, y, kWhite);
  }
  // Holly garlands hanging from the top corners.
  for (int s : {0, 1}) {
    for (int i = 0; i <= 6; ++i) {
      const double t = i / 6.0;
      const int x = s ? 306 - int(t * 40) : 13 + int(t * 40);
      const int y = 14 + int(t * 30 * (1 - t) * 2);
      hollyLeaf(c, x, y, 12, (i % 2 ? 0.7 : -0.7) + (s ? 3.14 : 0));
    }
    berries(c, s ? 284 : 30, 24);
  }
  // The village along the bottom.
  hills(c, 13, 306, 150, 4, 0.05, 0.0, 184, dither(kBlack, kCyan, 4), dither(kBlack, kCyan, 3), 4);
  cottage(c, 142, 150, 160, 168, 8, true, 33);
  church(c, 150, 166, 134, 150, 112);
  snowGround(c, 13, 306, 168, 184);
  c.fill(13, 185, 306, 188, kBlack);
}

void menuPanel(Canvas& c) {
  const int x0 = 56, y0 = 16, x1 = 263, y1 = 95;
  c.fill(x0, y0, x1, y1, kBlack);
  c.frame(x0, y0, x1, y1, kWhite);
  c.frame(x0 + 2, y0 + 2, x1 - 2, y1 - 2, kCyan);
  c.fill(x0 + 4, y0 + 4, x1 - 4, y0 + 15, kRed);
  drawTextCentred(c, 160, y0 + 6, "Christmas Greetings", Lettering::kBold, kWhite, -1, kBlack);
  struct Choice {
    const char* key;
    const char* text;
  };
  const Choice choices[3] = {{"1", "See the show"}, {"2", "Make a card"}, {"E", "End"}};
  for (int i = 0; i < 3; ++i) {
    const int y = y0 + 24 + i * 16;
    // A key cap with the key on it.
    c.fill(84, y - 2, 98, y + 10, kWhite);
    c.hline(85, 98, y + 11, kCyan);
    c.vline(99, y - 1, y + 11, kCyan);
    drawText(c, 87, y, choices[i].key, Lettering::kBold, kBlack);
    drawText(c, 110, y + 1, choices[i].text, Lettering::kBold, kWhite);
  }
  // Holly in the corners of the board.
  berries(c, x0 + 8, y1 - 10);
  berries(c, x1 - 12, y1 - 10);
  hollyLeaf(c, x0 + 18, y1 - 8, 11, 0.4);
  hollyLeaf(c, x1 - 20, y1 - 8, 11, 2.7);
}

// What choice "1" shows: a window on a snowy night, the snow then falling in it.
void showWindow(Canvas& c) {
  const int x0 = 28, y0 = 101, x1 = 135, y1 = 182;
  c.fill(x0, y0, x1, y1, kBlack);
  starField(c, x0 + 2, y0 + 2, x1 - 4, y0 + 40, 30, 111);
  moon(c, x1 - 22, y0 + 14, 7, true);
  hills(c, x0 + 1, x1 - 3, y0 + 56, 4, 0.08, 0.5, y1 - 1, solid(kWhite), dither(kWhite, kCyan, 4),
        10);
  fir(c, x0 + 18, y0 + 30, y0 + 62, 10);
  fir(c, x0 + 34, y0 + 40, y0 + 62, 7);
  cottage(c, x0 + 56, y0 + 44, x0 + 84, y0 + 64, 10, true, 7);
  // The snowman.
  c.disc(x0 + 96, y1 - 10, 6, kWhite);
  c.disc(x0 + 96, y1 - 20, 4, kWhite);
  c.set(x0 + 95, y1 - 21, kBlack);
  c.set(x0 + 97, y1 - 21, kBlack);
  c.fill(x0 + 93, y1 - 27, x0 + 99, y1 - 25, kRed);
  c.frame(x0, y0, x1, y1, kWhite);
  c.fill(x1 - 2, y0, x1, y1, kWhite);
  c.vline(x1 - 3, y0, y1, kCyan);
}

// What the card maker opens with: a card and a pencil, "Make your own card".
void cardPicture(Canvas& c) {
  const int x0 = 168, y0 = 100, x1 = 307, y1 = 183;
  c.fill(x0, y0, x1 - 1, y1, kBlack);
  c.frame(x0, y0, x1 - 1, y1, kWhite);
  c.frame(x0 + 2, y0 + 2, x1 - 3, y1 - 2, kRed);
  drawTextCentred(c, 238, y0 + 7, "Make your", Lettering::kBold, kWhite);
  drawTextCentred(c, 238, y0 + 18, "own card!", Lettering::kBold, kWhite);
  // A card standing half open, a tree on its front.
  c.polygon({{196, 136}, {236, 130}, {236, 176}, {196, 174}}, kWhite);
  c.polygon({{236, 130}, {268, 138}, {268, 172}, {236, 176}}, dither(kWhite, kCyan, 5));
  c.polyline({{196, 136}, {236, 130}, {268, 138}, {268, 172}, {236, 176}, {196, 174}, {196, 136}},
             kBlack);
  c.line(236, 130, 236, 176, kCyan);
  c.polygon({{216, 140}, {226, 164}, {206, 164}}, kCyan);
  c.fill(215, 164, 217, 168, kRed);
  c.set(216, 139, kRed);
  for (int y = 144; y <= 166; y += 6)
    c.hline(242, 262, y, kBlack);
  // A pencil.
  c.thickLine(272, 160, 292, 128, 2, kRed);
  c.line(272, 160, 292, 128, kWhite);
  c.polygon({{268, 166}, {270, 158}, {276, 162}}, kWhite);
  c.set(269, 165, kBlack);
}

// The card. The two names go on rows 15 and 24 of the text grid: pixels (208, 112) and
// (224, 184), ten cells each; those cells stay black.
void card(Canvas& c, bool withTag, const Stamps& st) {
  c.fill(0, 1, 319, 199, kBlack);
  // A candy rope border.
  for (int x = 0; x < 320; ++x)
    for (int t = 0; t < 5; ++t) {
      c.set(x, 2 + t, ((x + t) / 3) % 2 ? kRed : kWhite);
      c.set(x, 198 - t, ((x + t) / 3) % 2 ? kRed : kWhite);
    }
  for (int y = 2; y < 199; ++y)
    for (int t = 0; t < 5; ++t) {
      c.set(2 + t, y, ((y + t) / 3) % 2 ? kRed : kWhite);
      c.set(317 - t, y, ((y + t) / 3) % 2 ? kRed : kWhite);
    }
  c.frame(8, 8, 311, 193, kCyan);
  drawTextCentred(c, 160, 14, "Season's Greetings", Lettering::kLarge, kWhite, kBlack, kRed);
  // A wreath with a candle inside, on the left.
  wreath(c, 84, 108, 46);
  candle(c, 84, 128, 22);
  // The message.
  drawTextCentred(c, 232, 44, "Wishing you a", Lettering::kSmall, kCyan);
  drawTextCentred(c, 232, 56, "Merry Christmas", Lettering::kBold, kWhite);
  drawTextCentred(c, 232, 68, "and a Happy", Lettering::kSmall, kCyan);
  drawTextCentred(c, 232, 80, "New Year!", Lettering::kBold, kWhite);
  for (int x = 172; x <= 292; x += 10)
    c.set(x, 94, kRed);
  // The second name: "To" and a dotted line.
  narrowText(c, 203, 184, "To", kRed);
  for (int x = 224; x <= 303; x += 2)
    c.set(x, 192, kCyan);
  // Holly between the two names, and a few stars.
  hollyLeaf(c, 232, 146, 16, 0.4);
  hollyLeaf(c, 250, 150, 16, 2.6);
  berries(c, 238, 143);
  glint(c, 180, 140, 2);
  glint(c, 292, 132, 2);
  glint(c, 196, 166, 2);
  if (withTag) {
    // The first name's tag: "From" and a dotted line.
    c.stampColour(st["label_from"], 183, 112, kRed);
    for (int x = 208; x <= 287; x += 2)
      c.set(x, 121, kCyan);
    c.set(290, 112, kWhite);
  }
}

}  // namespace

Picture drawPicture7(const Stamps& st) {
  Picture pic{"ZEVA7.QPC", {}};
  pic.cut(1, closingPanel(), 6, 48, 68, 132, "closing greeting under the sign");

  Canvas menu(320, 200, kBlack);
  menuBackground(menu);
  blackRing(menu);
  pic.cut(2, menu, 5, 161, 8, 12, "(a piece of the menu picture, not drawn)");

  Canvas cardBare(320, 200, kBlack), cardFull(320, 200, kBlack);
  card(cardBare, false, st);
  card(cardFull, true, st);
  pic.cut(3, cardBare, 0, 1, 80, 199, "the card, with a place for the name \"To\"");
  pic.cut(4, menu, 3, 11, 74, 178, "the menu picture");
  Canvas board = menu;
  menuPanel(board);
  pic.cut(5, board, 14, 16, 52, 80, "the menu: 1 see the show, 2 make a card, E end");
  Canvas window = board;
  showWindow(window);
  pic.cut(6, window, 7, 101, 27, 82, "choice 1: a window where the snow falls");
  Canvas cardPic = board;
  cardPicture(cardPic);
  pic.cut(7, cardPic, 42, 100, 35, 84, "the card maker's opening picture");

  Canvas border(320, 200, kBlack);
  drawBorder(border);
  pic.cut(8, border, 0, 0, 80, 11, "border, top");
  pic.cut(9, border, 77, 11, 3, 178, "border, right");
  pic.cut(10, border, 0, 189, 80, 11, "border, bottom");
  pic.cut(11, border, 0, 11, 3, 178, "border, left");
  pic.cut(12, cardFull, 45, 111, 28, 11, "the card's tag \"From\" for the first name");
  return pic;
}

}  // namespace yule::art
