#pragma once
// A picture file's contents as the generator builds them: its sprites in order, each with the
// place where the show draws it (used to cut it out of the drawing, to check it against the
// screen's limits and to draw the sprite sheets).
#include <string>
#include <vector>

#include "canvas.h"
#include "stamps.h"

namespace yule::art {

struct Sprite {
  Canvas image;      // width a multiple of 4 pixels
  std::string role;  // what it is, for the sprite map and the previews
  int col = 0;       // the byte column and row the scenes first draw it at
  int row = 0;
};

struct Picture {
  std::string file;  // e.g. "ZEVA1.QPC"
  std::vector<Sprite> sprites;

  // Adds sprite number `n` (which must be the next number) cut from `from` at its place.
  void cut(int n, const Canvas& from, int col, int row, int bytes, int rows, std::string role);
  // Adds sprite number `n` with an image of its own, first drawn at (col, row).
  void add(int n, Canvas image, int col, int row, std::string role);
  const Sprite& operator[](int n) const { return sprites.at(std::size_t(n) - 1); }
};

// Screens that one picture's pieces are drawn over, shared with the picture that leaves them:
// the village square that ends the scene of picture 2 (picture 3's first pieces stand on it).
Canvas villageSquare();
// The screen at the end of the finale: black but for the "Merry Christmas" sign (picture 7's
// closing panel is revealed over it, around the sign).
Canvas finaleEnd();
// The decorated room that ends the scene of picture 4 (picture 5's first pieces are drawn in it).
Canvas decoratedRoom();

Picture drawPicture1(const Stamps& stamps);
Picture drawPicture2(const Stamps& stamps);
Picture drawPicture3(const Stamps& stamps);
Picture drawPicture4(const Stamps& stamps);
Picture drawPicture5(const Stamps& stamps);
Picture drawPicture6(const Stamps& stamps);
Picture drawPicture7(const Stamps& stamps);

}  // namespace yule::art
