#pragma once
// The program's own messages (a music string it refuses, a picture it cannot load) are written
// for people; under the fuzzer they come by the million. libFuzzer's -close_fd_mask=2 closes the
// target's standard error and keeps its own reports and the sanitizers' on a copy of it. This
// sets that flag, unless the command line gives one of its own. Included by each fuzz target.
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 0; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-close_fd_mask=", 15) == 0) return 0;
  }
  static char flag[] = "-close_fd_mask=2";
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.push_back(flag);
  args.push_back(nullptr);
  *argv = args.data();
  ++*argc;
  return 0;
}
