#pragma once
// The fixed data of the scenes: each scene's position table (x in pixels, row, for sprites
// 1, 2, 3, ...) and its carol, the music strings it stores in carol(1), carol(2), ...
// The tables are listed in scene_data.cpp in the order of the show.
#include <array>
#include <cstddef>

#include "anim/placement.h"

namespace yule {

// The opening scene, picture 1.
extern const std::array<Position, 14> kOpeningPositions;
extern const std::array<const char*, 9> kOpeningCarol;

// Picture 2: the first scene of the show, and again the closing scene, which reads all 11
// positions (the first scene reads 9).
extern const std::array<Position, 11> kPicture2Positions;
extern const std::array<const char*, 9> kPicture2Carol;

// Picture 3.
extern const std::array<Position, 23> kPicture3Positions;
extern const std::array<const char*, 8> kPicture3Carol;

// Picture 4.
extern const std::array<Position, 20> kPicture4Positions;
extern const std::array<const char*, 11> kPicture4Carol;

// Picture 5, with two carols: the first stored by the set-up, the second half-way through.
extern const std::array<Position, 25> kPicture5Positions;
extern const std::array<const char*, 10> kPicture5FirstCarol;
extern const std::array<const char*, 9> kPicture5SecondCarol;

// Picture 6.
extern const std::array<Position, 6> kPicture6Positions;
extern const std::array<const char*, 11> kPicture6Carol;

// Picture 7: the scene has no position table of its own (it places its one sprite itself);
// the menu's table places the pieces of picture 7 for the menu, the card maker and the card.
extern const std::array<const char*, 7> kPicture7Carol;
extern const std::array<Position, 12> kMenuPositions;

}  // namespace yule
