#include "scenes/scene_data.h"

namespace yule {

// --- The opening scene (picture 1) ---

const std::array<Position, 14> kOpeningPositions = {{
    {80, 114},  // 1
    {88, 94},   // 2  the pieces one above the other, up to the top
    {92, 70},   // 3
    {72, 42},   // 4
    {44, 12},   // 5  the twinkling top pair
    {76, 12},   // 6
    {80, 132},  // 7  the four-image animation
    {80, 120},  // 8
    {80, 120},  // 9
    {80, 128},  // 10
    {0, 0},     // 11 the border: top left corner
    {308, 11},  // 12 right edge
    {0, 189},   // 13 bottom
    {0, 11},    // 14 left edge
}};

const std::array<const char*, 9> kOpeningCarol = {
    "MBMSt255O3L8G.L8F#.L8G.L8F#.L4G.L4F#.",
    "L4A.L16G.L16B.O4L16D.L16G.L2B.",
    "O5L8C.O4L8B.O5L8C.O4L8B.L8A.L8G.L8D.O3L8B.",
    "L8G...O4L16G.L2F#.",
    "L8E.O3L8E.L8E.L8EL16F#L4E.L4D.",
    "O4L8E.O3L8E.L8E.L8EL16F#L4E.L4D.",
    "O4L8G.O3L8G.L8G.L8G.L8G.L8F#.L8E.L8G.",
    "O3L8G.L8F#.L8E.L8D.O5L4C.L2C",
    "",
};

// --- Picture 2: the first scene of the show and the closing scene ---

const std::array<Position, 11> kPicture2Positions = {{
    {12, 11},   // 1  painted by the band sweep
    {164, 94},  // 2  the first three-image animation
    {164, 94},  // 3
    {164, 94},  // 4
    {12, 12},   // 5  revealed
    {60, 24},   // 6  the second three-image animation
    {60, 24},   // 7
    {60, 24},   // 8
    {12, 12},   // 9  revealed over sprite 5
    {128, 18},  // 10 the closing scene's pair
    {156, 18},  // 11
}};

const std::array<const char*, 9> kPicture2Carol = {
    "MBT200O3L8GL8EL8FL4GL4G.L8GL8AL8BO4L4CL2C",
    "O3L8EL8FL4GL4GL4GL8AL8GL4FL2F",
    "L4EL4GL4CL4EL4DL2FO2L4BO3L1CP2.P8",
    "O3L8GL8EL8FL4GL4G.L8GL8AL8BO4L4CL2C",
    "O3L8EL8FL4GL4GL4GL8AL8GL4FL2F",
    "L4EL4GL4CL4EL4DL2FO2L4BO3L2C..P2O4L4C",
    "L4DL4CO3L4BO4L4CO3L4AL2AO4L4C",
    "L4DL4CO3L4BO4L4CO3L2A.O4L4DL4EL4DL4C#L4D",
    "O3L4BL4BL4BL8BO4L8CL4DL4CO3L4BL4AL4GP4",
};

// --- Picture 3 ---

const std::array<Position, 23> kPicture3Positions = {{
    {100, 11},   // 1  the three pieces at the top
    {88, 11},    // 2
    {56, 12},    // 3
    {112, 16},   // 4  the first phase's pair
    {112, 16},   // 5
    {120, 110},  // 6  the first phase's carousel
    {120, 110},  // 7
    {136, 109},  // 8
    {172, 101},  // 9
    {196, 100},  // 10
    {12, 12},    // 11 revealed
    {52, 12},    // 12 the second phase's pair
    {52, 12},    // 13
    {80, 129},   // 14 the second phase's carousel
    {80, 129},   // 15
    {124, 118},  // 16
    {164, 114},  // 17
    {168, 114},  // 18
    {52, 117},   // 19
    {52, 117},   // 20
    {228, 89},   // 21 the flicker
    {228, 89},   // 22
    {228, 89},   // 23
}};

const std::array<const char*, 8> kPicture3Carol = {
    "MBT150O3L8DG.L16GL4GAL8B.L16BL4B.L8B", "L8ABO4L4CO3F#AGP4",
    "O3L8DG.L16GL4GAL8B.L16BL4B.L8B",       "L8ABO4L4CO3F#AGP4",
    "O4L8DDO3BO4L4E.L8DDCL4C.L8C",          "CO3AO4L4D.L8CCO3BL4BD",
    "L8G.L16GL4GAL8B.L16BL4B.L8B",          "ABO4L4CO3F#AGP4",
};

// --- Picture 4 ---

const std::array<Position, 20> kPicture4Positions = {{
    {12, 12},    // 1  revealed
    {68, 110},   // 2  the slow pair
    {68, 110},   // 3
    {112, 110},  // 4  drawn one after another
    {112, 110},  // 5
    {112, 110},  // 6
    {28, 75},    // 7  the walking figure: upper piece (its column is set by the walk)
    {32, 110},   // 8  lower pieces
    {48, 110},   // 9
    {12, 12},    // 10 drawn behind the wipe
    {168, 99},   // 11 drawn behind the wipe
    {12, 75},    // 12 the closing pieces
    {28, 75},    // 13
    {28, 75},    // 14
    {124, 75},   // 15
    {128, 90},   // 16
    {124, 115},  // 17
    {128, 90},   // 18
    {124, 75},   // 19
    {168, 83},   // 20
}};

const std::array<const char*, 11> kPicture4Carol = {
    "MBMST180",
    "O4L4GL16GL16GL8GL8EL8CO3L8AO4L8CL8EL8G",
    "P8L8EO4L2G.L16GL16GL8GL8EL8GL1GL16GL16G",
    "L8GL8EL8GL1G#.L8A5P4O3L8EP4L8F#P4L8G#P4",
    "L8AP4O2L8EP4L8F#P4L8G#P4O4L8EP4L8E....L16D",
    "L16EL8DL8CL8DL8EP8L8AL8E....L8C",
    "O3L4BO4L8CO3L4A.L2E..O4L8EP4L8E....L16DL16E",
    "L8DL8CL8DL8EP8L8FL8E....L16DL16EL8DL8CL8D",
    "L8EP8L8AL8G....L8FL4EL8DL8CL8DL8EL8CL8DL8E",
    "L8CL8DL8EO3L4BO4L8CO3L8AP8O4L16CL16CL8C",
    "L8CL8CL2C.",
};

// --- Picture 5 ---

const std::array<Position, 25> kPicture5Positions = {{
    {60, 91},    // 1
    {60, 90},    // 2
    {40, 97},    // 3  the figure that slides out and walks back in
    {40, 96},    // 4
    {40, 96},    // 5
    {48, 96},    // 6
    {140, 102},  // 7
    {120, 91},   // 8
    {108, 57},   // 9
    {88, 17},    // 10 the pair at the top
    {96, 49},    // 11
    {32, 129},   // 12 the parade: the middle piece
    {32, 165},   // 13 the parade: the lower pieces, in turn
    {32, 165},   // 14
    {192, 100},  // 15 never drawn
    {216, 106},  // 16 never drawn
    {12, 180},   // 17 travels with the wipe
    {84, 17},    // 18
    {48, 26},    // 19 drawn whole, then its lower part moves off
    {48, 77},    // 20 takes over from sprite 19
    {12, 12},    // 21 drawn behind the wipe
    {132, 100},  // 22 the parade's leader, in its four images
    {132, 100},  // 23
    {132, 100},  // 24
    {132, 100},  // 25
}};

const std::array<const char*, 10> kPicture5FirstCarol = {
    "MBT176O5L24CL24DL24EL8FL16FL16EL8FL8FL8DL8C",
    "O4L8B-O5L8DL8CL16CO4L16BO5L8CL8CO4L8AL8G",
    "L8FL16AO5L16CO4L8GL16GO5L16CO4L8FL16FO5L16C",
    "O4L8EL16EO5L16CO4L8GL16GO5L16CO4L8AL16A",
    "O5L16CO4L8FL16FO5L16CO4L8GL8FL8G",
    "O5L24CL24DL24EL8FL16FL16EL8FL8FL8DL8C",
    "O4L8B-O5L8DL8CL16CO4L16BO5L8CL8CO4L8AL8G",
    "L8FL16AO5L16CO4L8GL16GO5L16CO4L8FL16FO5L16C",
    "O4L8EL16EO5L16CO4L8GL16GO5L16CO4L8AL16A",
    "O5L16CO4L8GL16GO5L16CO4L8FL8DL8FP8",
};

const std::array<const char*, 9> kPicture5SecondCarol = {
    "MBMST195L64FG#L8BP16L64FG#L8BP16L64FG#L4B.",
    "L64FG#L8BP16L64FG#L8BP16L64FG#L4B.",
    "O3L8B.O4D.O3G.A.L2B.O4L8C.C.L4CL16C.L8C.",
    "O3L8B.B.L16B.B.L8B.A.A.B.L4A.O4L8D.P8.",
    "O4L64FG#L8BP16L64FG#L8BP16L64FG#L4B.",
    "L64FG#L8BP16L64FG#L8BP16L64FG#L4B.",
    "O3L8B.O4D.O3G.A.L2B.O4L8C.C.L4CL16C.L8C.",
    "O3L8B.B.L16B.B.O4L8D.D.C.O3L8A.L4G.",
    "O4L64FG#L4B.L64FG#L4B.",
};

// --- Picture 6 ---

const std::array<Position, 6> kPicture6Positions = {{
    {252, 74},  // 1
    {252, 74},  // 2  replaces sprite 1
    {28, 12},   // 3  the pieces at the top left, one after another
    {28, 12},   // 4
    {28, 12},   // 5
    {12, 12},   // 6  revealed
}};

const std::array<const char*, 11> kPicture6Carol = {
    "MBMST230O2L4B-O3L4GL8FL8FL4E-O2L4B-O3L4GL8FL8FL4E-",
    "O2L4B-O3L4A-L8A-L8A-L4GL4A-",
    "O2L12B-O3L12CL12DL4CO2L4B-",
    "O2L4B-O3L8A-L8A-L4GL8FL8F",
    "O2L4B-O3L4A-L4GL8FL8F",
    "O2L4B-O3L4B-L4B-L4AL4B-",
    "L12E-L12FL12GL4FL4E-",
    "O4L4CL4E-L4DL8C.L16CO3L4B-O4L4DL4CO3L8B-.L16B-",
    "L4A-L4A-O4L6CO3L6B-L6A-L4GL4E-L4DL4D-",
    "O4L4CL4E-L4DL8CL8CO3L4B-O4L4DL4CO3L4G",
    "L8B-L8B-L4A-L4GL4FL1E-",
};

// --- Picture 7: the last scene ---

const std::array<const char*, 7> kPicture7Carol = {
    "MBT150O3L4DL32GAGAGAGAL8GAGF#L4EEE",
    "L32ABABABABL8ABAGL4F#DD",
    "MFL32BO4CO3BO4CO3BO4CO3BO4CO3BL8BO4CO3BA",
    "L4GEL8DDL4EAL20F#GF#EF#L2GL4D",
    "O3L8GDGDGDF#DF#DF#DGO2GO3F#O2F#O3EO2E",
    "O3L4DL12DCDL4ABL32ABL8A.L4GO4DO3DL8DD",
    "L4EAL20F#GF#EF#L2G.",
};

// --- Picture 7 in the menu, the card maker and the card ---

const std::array<Position, 12> kMenuPositions = {{
    {24, 48},    // 1  placed by the last scene itself
    {20, 161},   // 2
    {0, 1},      // 3  the card screen
    {12, 11},    // 4  the menu's reveal
    {56, 16},    // 5  the menu's choices
    {28, 101},   // 6  choice 1's wipe
    {168, 100},  // 7  the card maker's opening
    {0, 0},      // 8  the card maker's exit: top edge
    {308, 11},   // 9  right edge
    {0, 189},    // 10 bottom edge
    {0, 11},     // 11 left edge
    {180, 111},  // 12 the card screen
}};

}  // namespace yule
