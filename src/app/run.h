#pragma once

namespace yule {

// The whole program: parses the command line, sets up the machine and its host, runs the
// program until it ends and returns the exit code.
int runMain(int argc, const char* const* argv);

}  // namespace yule
