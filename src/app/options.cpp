#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "host/common/hotkeys.h"
#include "platform/keyboard.h"

namespace yule {

std::optional<double> machineSpeed(const std::string& name) {
  if (name == "pc") return 1.0;     // the reference: an 8088 at 4.77 MHz
  if (name == "pcjr") return 0.75;  // slower, so it measures itself as slow
  if (name == "at") return 3.0;     // a 286
  return std::nullopt;
}

ParseOutcome parseOptions(int argc, const char* const* argv, Options& options, std::string& out,
                          std::string& err) {
  CLI::App app{
      "Yulecard: an animated Christmas greeting for the PC's four-colour screen.\n"
      "With no options it runs in a window exactly as the original did.",
      "yulecard"};
  app.set_version_flag("--version", "yulecard " YULE_VERSION);
  app.add_flag("--headless", options.headless,
               "No window and no sound device; virtual time runs unthrottled");
  std::string keys;
  auto* keysOpt = app.add_option(
      "--keys", keys,
      "Scripted key presses: characters, {Enter} {Esc} {Space} {Backspace} {Tab} {Up} {Down} "
      "{Left} {Right} {Home} {End} {PageUp} {PageDown} {Insert} {Delete} {F1}..{F10}");
  app.add_option("--screenshot", options.screenshot,
                 "When the program ends, write the screen as a 320x200 palette PNG");
  app.add_option("--scene-shots", options.sceneShots,
                 "Each time a scene ends, write the screen to DIR/NNN-NAME.png");
  app.add_option("--contact-sheet", options.contactSheet,
                 "When the program ends, write FILE.png: the screen at the end of each scene and "
                 "at moments inside it, and every screen that stood still between scenes, "
                 "captioned, at 4:3");
  app.add_option("--pictures", options.pictures, "Folder that holds the picture files")
      ->check(CLI::ExistingDirectory);
  auto* speedOpt = app.add_option("--speed", options.speed,
                                  "Run the machine X times as fast as the reference PC")
                       ->check(CLI::Range(0.05, 100.0));
  std::string machine;
  auto* machineOpt = app.add_option("--machine", machine, "The machine to be: pc, pcjr or at")
                         ->check(CLI::IsMember({"pc", "pcjr", "at"}));
  speedOpt->excludes(machineOpt);
  app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 toggles)");
  app.add_option("--scale", options.scale,
                 "Initial window size: N x 320x240 (default: the largest that fits the screen)")
      ->check(CLI::Range(1, 16));
  app.add_option("--scaling", options.scaling,
                 "How the screen fills the window: sharp (even rows, edges blended), integer "
                 "(whole multiples, black borders) or smooth (default: sharp)")
      ->check(CLI::IsMember({"sharp", "integer", "smooth"}));
  app.add_flag("--no-config", options.noConfig,
               "Neither read nor write the settings file (~/.config/yulecard/yulecard.conf)");
  app.add_flag("--mute", options.mute, "No sound from the speakers");
  app.add_option("--printer", options.printer,
                 "Where printed cards go: a file or device (the raw printer stream), a .pdf or "
                 ".png file (the card as printed), 'cups' or 'cups:QUEUE' (the card as a PDF to "
                 "the CUPS printer), or '|COMMAND' (the stream piped to COMMAND). "
                 "Default: card-N.prn and card-N.pdf in the current directory");
  app.add_option("--paper", options.paper,
                 "The paper of rendered cards: letter or a4 (default: the system's setting, "
                 "else letter)")
      ->check(CLI::IsMember({"letter", "a4"}));
  app.add_option("--audio-out", options.audioOut,
                 "Write the run's sound to FILE.wav (also headless and with --mute)");
  app.add_option(
         "--record", options.record,
         "Record the run as a video with its sound, FILE.mp4, or as FILE.gif (with ffmpeg); "
         "headless as fast as ffmpeg encodes, else alongside the show")
      ->check(CLI::Validator(
          [](std::string& name) -> std::string {
            std::string ext = std::filesystem::path(name).extension().string();
            for (char& c : ext)
              c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return ext == ".mp4" || ext == ".gif" ? "" : "FILE must end in .mp4 or .gif";
          },
          "FILE.mp4|FILE.gif"));

  app.footer(windowKeysText());

  std::ostringstream outStream, errStream;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    out = app.help();
    return ParseOutcome::kExitOk;
  } catch (const CLI::CallForVersion& e) {
    out = std::string(e.what()) + "\n";
    return ParseOutcome::kExitOk;
  } catch (const CLI::ParseError& e) {
    err = std::string("yulecard: ") + e.what() + "\nRun with --help for the options.\n";
    return ParseOutcome::kExitError;
  }
  options.machineGiven = *machineOpt || *speedOpt;
  if (*machineOpt) {
    options.machine = machine;
    options.speed = *machineSpeed(machine);
  }
  if (*keysOpt) {
    std::vector<Keyboard::Key> parsed;
    std::string error;
    if (!Keyboard::parseScript(keys, parsed, error)) {
      err = "yulecard: --keys: " + error + "\n";
      return ParseOutcome::kExitError;
    }
    options.keys = keys;
  }
  return ParseOutcome::kRun;
}

}  // namespace yule
