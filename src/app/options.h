#pragma once
// The command line. With no arguments the program is the original; everything else is an option.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "card/card_link.h"
#include "pc/pc_keys.h"

namespace yule {

struct Options {
  bool headless = false;
  std::optional<std::vector<Key>> keys;  // the key script (--keys or --keys-file), parsed
  std::optional<CardLink> card;          // --card FROM/TO: the names typed after the show
  bool cardShort = false;                // --short: the card straight after the opening
  std::filesystem::path screenshot;
  std::filesystem::path sceneShots;    // where the screen goes after each scene, or empty
  std::filesystem::path contactSheet;  // the run's screens tiled on one PNG, or empty
  std::filesystem::path pictures;
  double speed = 1.0;
  std::string machine = "pc";  // a name in kMachines (app/option_values.h)
  bool machineGiven = false;   // --machine or --speed
  bool fullscreen = false;
  int scale = 0;        // 0: the largest that fits the screen
  std::string scaling;  // a name in kScalingModes, or "" when not given
  bool mute = false;
  bool noConfig = false;  // the settings file is neither read nor written
  // Where printed cards go: "" (card-N.prn and card-N.pdf here), a path, a .pdf or .png
  // path, or "|COMMAND".
  std::string printer;
  // Where the default target keeps its cards instead of the current directory (--card-dir), or
  // the Yulecard folder in the user's documents folder (--cards-in-documents).
  std::filesystem::path cardDir;
  bool cardsInDocuments = false;
  std::string paper;               // a name in escp::kPapers, or "" for the system's setting
  std::filesystem::path audioOut;  // the run's sound as a WAV file
  std::filesystem::path record;    // the run as FILE.mp4 or FILE.gif, or empty
};

enum class ParseOutcome { kRun, kExitOk, kExitError };

// Parses the command line into `options`. On --help or --version writes the text to `out` and
// returns kExitOk; on a bad command line writes the error to `err` and returns kExitError.
ParseOutcome parseOptions(int argc, const char* const* argv, Options& options, std::string& out,
                          std::string& err);

// The speed that --machine NAME stands for, or nothing for an unknown name.
std::optional<double> machineSpeed(const std::string& name);

}  // namespace yule
