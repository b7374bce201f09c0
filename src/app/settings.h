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
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  std::filesystem::path path;
  std::string text;        // as read, kept so that writing back keeps comments and order
  bool malformed = false;  // then nothing of it is used, and it is never written
  Settings values;
};

// Where the settings file is.
std::filesystem::path settingsPath();

// Reads `text`. Each problem is one message "FILE:LINE: problem"; a malformed line makes the
// whole file malformed (returns false), an unknown key is only noted.
bool parseSettings(std::string_view text, const std::string& fileName, Settings& out,
                   std::vector<std::string>& messages);

// Reads the file at `path`; a missing file is an empty one. Messages go to `messages`.
SettingsFile loadSettings(const std::filesystem::path& path, std::vector<std::string>& messages);

// `text` with the values that `changed` holds set, each in its section (added where missing);
// every other line is kept as it was.
std::string updateSettingsText(std::string_view text, const Settings& changed);

// Fills in from `settings` what the command line left open.
void applySettings(const Settings& settings, Options& options);

// Writes `changed` into the file (unless it is malformed), making its folder if need be.
// Returns false with `error` set on failure.
bool saveSettings(const SettingsFile& file, const Settings& changed, std::string& error);

}  // namespace yule
