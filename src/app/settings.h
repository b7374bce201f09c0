#pragma once
// The settings file: $XDG_CONFIG_HOME/yulecard/yulecard.conf (else ~/.config/yulecard/...), in
// INI form. Command-line options override it, and on exit only what the user changed in the
// window is written back to it.
//
//   [window]
//   width = 960        ; the window's content, in pixels
//   height = 720
//   x = 100            ; where it was left on the desktop
//   y = 80
//   fullscreen = false
//   scaling = sharp    ; sharp, integer or smooth
//   [sound]
//   volume = 100       ; percent
//   mute = false
//   [machine]
//   machine = pc       ; pc, pcjr or at
//   [printer]
//   target = cups      ; as --printer
//   paper = a4         ; letter or a4
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/status.h"

namespace yule {

struct Options;

struct Settings {
  std::optional<int> width, height, x, y;
  std::optional<bool> fullscreen;
  std::optional<std::string> scaling;
  std::optional<int> volume;
  std::optional<bool> mute;
  std::optional<std::string> machine;
  std::optional<std::string> printer;
  std::optional<std::string> paper;
};

struct SettingsFile {
  std::filesystem::path path;  // empty when there is none: neither read nor written
  std::string text;            // as read
  bool malformed = false;      // then nothing of it is used, and it is never written (also when it
                               // could not be read: too large, a FIFO, a device, a folder)
  Settings values;
  // What was wrong with the file as read, a line each ("FILE:LINE: problem"), for the run to
  // tell; empty when nothing was.
  std::vector<std::string> problems;
  // A printer command (target = |COMMAND) that the file named but may not run, as it is not
  // the user's own or others can change it: why, for when it would have been used.
  std::string refusedCommand;
};

// The largest settings file that is read.
inline constexpr std::size_t kSettingsLimit = 1024 * 1024;

// Where the settings file is: empty when there is no home folder to keep it in.
std::filesystem::path settingsPath();

// Reads `text`. Each problem is one message "FILE:LINE: problem"; a malformed line makes the
// whole file malformed (returns false), an unknown key is only noted.
bool parseSettings(std::string_view text, const std::string& fileName, Settings& out,
                   std::vector<std::string>& messages);

// Reads the file at `path`; a missing file is an empty one. What was wrong with it is in
// `problems`. A printer command in it is kept only if the file is the user's own and no one
// else may write it or its folder; otherwise `refusedCommand` says so.
SettingsFile loadSettings(const std::filesystem::path& path);

// `text` with the values that `changed` holds set, each in its section (added where missing);
// every other line is kept as it was.
std::string updateSettingsText(std::string_view text, const Settings& changed);

// Fills in from `settings` what the command line left open.
void applySettings(const Settings& settings, Options& options);

// Writes `changed` into the file as it is now (another run may have written it since it was
// read), unless it is malformed then or was at the start, making its folder if need be. The
// file is written whole under a new name and renamed over the old one (through a symbolic link,
// over its target).
Status saveSettings(const SettingsFile& file, const Settings& changed);

}  // namespace yule
