#pragma once
// Where the program's own installed parts are: the pictures, the icon and the modules. Each is
// looked for beside the program as the build folder has it, then where the install puts it
// relative to the program (so that a relocated or unpacked install finds its own), then at the
// configured place. A place beside the program is named only when it is there; the configured
// place is always named, being where the install puts the part.
#include <filesystem>
#include <vector>

namespace yule {

// The folder of the running program, or "" when it cannot be told.
std::filesystem::path programDir();

// The folders that may hold the picture files, in order.
std::vector<std::filesystem::path> picturePlaces();

// The program's 64x64 icon as it may be installed, in order.
std::vector<std::filesystem::path> iconFiles();

// The folders that may hold the module files, in order.
std::vector<std::filesystem::path> moduleDirs();

}  // namespace yule
