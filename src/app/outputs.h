#pragma once
// The run's outputs checked together before it starts: no two of them are one file, and a
// folder for cards can be made.
#include <filesystem>
#include <string>
#include <vector>

#include "messages/status.h"

namespace yule {

struct NamedOutput {
  std::string option;  // as the user gave it: "--audio-out", "the printer target of FILE"
  std::filesystem::path path;
};

// That no two outputs name one file, once links are followed (also a link to a file that is not
// there yet, as the writers follow it) and hard links seen through. A failure names the first
// two that do: "--audio-out s.wav and --screenshot s.wav name the same file". Devices are left
// out: two outputs may well both go to /dev/null.
Status checkApart(const std::vector<NamedOutput>& outputs);

// Whether the folder `dir` is there to write in, or can be made: its nearest existing folder
// can be written. Nothing is made. A failure says "cannot make the folder DIR: reason".
Status checkFolderCanBe(const std::filesystem::path& dir);

}  // namespace yule
