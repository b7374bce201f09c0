/*
 * Turns the command line into Options and hands the help, version and error texts back in strings
 * instead of printing them. parseOptions declares the options to CLI11 with their checks, rewrites
 * the help of those that exclude each other, and then parses. What needs more than one option's
 * own check follows in a fixed order: the machine's speed, the key file, the key script, the card.
 * A failure there returns kExitError, and by then `options` already holds the values parsed before
 * it.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/option_values.h"
#include "escp/parse.h"
#include "files/file_names.h"
#include "files/read_limited.h"
#include "host/printer/printer_targets.h"
#include "host/window/hotkeys.h"
#include "host/window/window_scaler.h"
#include "pc/keyboard.h"

namespace yule {

// The match is exact, case included: "pcjr" gives 0.75, "PCjr" gives nothing.
std::optional<double> machineSpeed(const std::string& name) {
  return valueNamed(kMachines, name);
}

namespace {

// Refuses a file name whose extension says another format than the one written: a picture
// named .jpg, a sound named .mp3. A name without an extension, or with one that names no such
// format, is taken as it is (a device, a FIFO, a temporary file).
CLI::Validator writesFormat(bool png) {
  // Static, so that the lambda can use both lists without capturing them and they still exist when
  // the check runs, long after this function has returned.
  static const std::vector<std::string> kPictures = {
      ".jpg", ".jpeg", ".gif", ".bmp", ".webp", ".tif",  ".tiff", ".ppm", ".pgm",
      ".pnm", ".ico",  ".svg", ".pdf", ".avif", ".heic", ".jxl",  ".qpc"};
  static const std::vector<std::string> kSounds = {".mp3",  ".ogg", ".oga", ".opus",
                                                   ".flac", ".aac", ".m4a", ".aif",
                                                   ".aiff", ".wma", ".mp4", ".webm"};
  return CLI::Validator(
      [png](std::string& name) -> std::string {
        const std::string ext = extensionOf(name);
        for (const std::string& other : png ? kPictures : kSounds) {
          if (ext == other) {
            std::string format = ext.substr(1);
            // toupper is undefined for a negative char, hence the cast to unsigned char first. For
            // show.jpg the message begins "show.jpg says JPG".
            for (char& c : format)
              c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return name + " says " + format + ", but what is written is a " +
                   (png ? "PNG file: name it FILE.png" : "WAV file: name it FILE.wav");
          }
        }
        return "";
      },
      "");
}

// One of the names in `table` (option_values.h).
template <typename Table>
CLI::Validator oneOf(const Table& table) {
  // The table is captured by reference and read when the command line is parsed, so it must
  // outlive the parser; a temporary table would dangle. A refused name gets the whole list, as in
  // "xt is not pc, pcjr or at".
  return CLI::Validator(
      [&table](std::string& name) -> std::string {
        if (valueNamed(table, name)) return "";
        return name + " is not " + nameList(table);
      },
      "");
}

// A number in a range; NaN and infinity are not numbers here.
CLI::Validator finiteIn(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        double value = 0;
        std::istringstream in(text);
        // Both bounds are allowed values. The isfinite test is separate because a NaN compares
        // false with both bounds and would pass the range test.
        if (!(in >> value) || !std::isfinite(value) || value < low || value > high) {
          std::ostringstream why;
          // X is the placeholder of --speed, the option that uses this check; another option would
          // need the same placeholder for the message to fit.
          why << "X must be a number from " << low << " to " << high << ", not " << text;
          return why.str();
        }
        return "";
      },
      "");
}

// Wraps the help's lines at 80 columns. An option's description goes on under itself.
std::string wrapHelp(const std::string& text) {
  constexpr std::size_t kWidth = 80;
  constexpr std::size_t kDescriptionColumn = 30;
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line)) {
    // A line that starts with two spaces is taken as an option's line and continues at column 30,
    // under the descriptions; other text continues at the left margin.
    const std::size_t indent = line.rfind("  ", 0) == 0 ? kDescriptionColumn : 0;
    while (line.size() > kWidth) {
      // The search starts at index 80, so a space just past a full line counts: the piece before
      // it is then exactly 80 characters long.
      std::size_t cut = line.rfind(' ', kWidth);
      // A cut at or before the indent would take off nothing but leading spaces or the option's
      // name, and the rebuilt line could be as long as before, without end. Such a line stays too
      // long instead. Past this test each round makes the line shorter.
      if (cut == std::string::npos || cut <= indent) break;
      out += line.substr(0, cut) + "\n";
      const std::size_t rest = line.find_first_not_of(' ', cut);
      line = std::string(indent, ' ') + (rest == std::string::npos ? "" : line.substr(rest));
    }
    out += line + "\n";
  }
  return out;
}

// The key script in a file, or on standard input for "-", up to 1 MB (so at most a million
// keys). A FIFO or a pipe is read as it comes; a device or a folder is refused. A line end at
// its very end is the file's, not a key.
bool readKeysFile(const std::string& name, std::string& keys, std::string& error) {
  constexpr std::size_t kLimit = 1024 * 1024;
  const LimitedRead read = name == "-"
                               ? readLimitedFd(0, "standard input", kLimit, ReadFrom::kFileOrStream)
                               : readLimited(name, kLimit, ReadFrom::kFileOrStream);
  // A missing file carries no message of its own here, so the system's text for ENOENT is used; a
  // failed read brings its message in read.error.
  if (read.status == LimitedRead::kMissing) {
    error = "cannot read " + name + ": " + std::strerror(ENOENT);
    return false;
  }
  if (read.status == LimitedRead::kFailed) {
    error = read.error;
    return false;
  }
  keys = read.text;
  // One line end goes, the \n before the \r, so that a CRLF is removed whole. "12\r\n" becomes
  // "12", while "12\n\n" keeps one \n, which stays part of the script.
  if (!keys.empty() && keys.back() == '\n') keys.pop_back();
  if (!keys.empty() && keys.back() == '\r') keys.pop_back();
  return true;
}

// What makes --card FROM/TO no card, or "" when it makes one: both names are needed, and each must
// keep at least one character that the card maker takes.
std::string cardProblem(const std::string& text, const CardLink& link) {
  // The first problem found is the one reported. The '/' is looked for in the text itself, and an
  // empty name is tested before what is kept of it, so that it gets the plainer message.
  if (text.find('/') == std::string::npos)
    return "the two names are given as FROM/TO, with a '/' between them";
  if (link.from.empty()) return "the first name (FROM) is empty";
  if (link.to.empty()) return "the second name (TO) is empty";
  if (link.keptFrom.empty()) return "the first name (FROM) has no character the card maker takes";
  if (link.keptTo.empty()) return "the second name (TO) has no character the card maker takes";
  return "";
}

}  // namespace

ParseOutcome parseOptions(int argc, const char* const* argv, Options& options, std::string& out,
                          std::string& err) {
  CLI::App app{
      "Yulecard: an animated Christmas greeting for the PC's four-colour screen.\n"
      "With no options it runs in a window exactly as the original did.",
      "yulecard"};
  // YULE_VERSION has to be a string literal, since it is joined to the text before it at compile
  // time.
  app.set_version_flag("--version", "yulecard " YULE_VERSION);
  app.add_flag("--headless", options.headless,
               "No window and no sound device; virtual time runs unthrottled");
  // CLI11 keeps references to this and the other variables bound below and fills them in
  // app.parse, so they must stay in scope until then.
  std::string keys;
  auto* keysOpt =
      app.add_option(
             "--keys", keys,
             "Scripted key presses: characters, {Enter} {Esc} {Space} "
             "{Backspace} {Tab} {Up} {Down} "
             "{Left} {Right} {Home} {End} {PageUp} {PageDown} {Insert} {Delete} {F1}..{F10}")
          ->type_name("SCRIPT");
  std::string keysFile;
  auto* keysFileOpt =
      app.add_option("--keys-file", keysFile,
                     "The key script from FILE, or from standard input for -, as for --keys")
          ->type_name("FILE");
  // In CLI11 an exclusion counts for both options, so it is stated once; the help loop further
  // down then finds it on either side.
  keysOpt->excludes(keysFileOpt);
  std::string card;
  auto* cardOpt = app.add_option(
      "--card", card,
      "After the opening and the show, make the card from FROM to TO in the card maker "
      "(FROM/TO, split at the first '/'); headless, the run ends on the printed card");
  cardOpt->type_name("FROM/TO")->excludes(keysOpt)->excludes(keysFileOpt);
  app.add_flag("--short", options.cardShort,
               "With --card: the short greeting, from the opening straight to the card maker, "
               "without the show (the card is the same)")
      ->needs(cardOpt);
  app.add_option("--screenshot", options.screenshot,
                 "When the program ends, write the screen as a 320x200 palette PNG")
      ->type_name("FILE.png")
      ->check(writesFormat(true));
  app.add_option("--scene-shots", options.sceneShots,
                 "Each time a scene ends, write the screen to DIR/NNN-NAME.png")
      ->type_name("DIR");
  app.add_option("--contact-sheet", options.contactSheet,
                 "When the program ends, write FILE.png: the screen at the end of each scene and "
                 "at moments inside it, and every screen that stood still between scenes, "
                 "captioned, at 4:3")
      ->type_name("FILE.png")
      ->check(writesFormat(true));
  app.add_option("--pictures", options.pictures, "Folder that holds the picture files")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory.description(""));
  auto* speedOpt =
      app.add_option("--speed", options.speed,
                     "Run the machine X times as fast as the reference PC (0.05 to 100)")
          ->type_name("X")
          ->check(finiteIn(0.05, 100.0));
  std::string machine;
  auto* machineOpt =
      app.add_option("--machine", machine, "The machine to be: " + describedList(kMachines))
          ->type_name(nameList(kMachines, "|", "|"))
          ->check(oneOf(kMachines));
  // Both decide options.speed: --speed writes it directly, --machine through the table after the
  // parse, where it would overwrite the other.
  speedOpt->excludes(machineOpt);
  app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 toggles)");
  app.add_option("--scale", options.scale,
                 "Initial window size: N x 320x240 (1 to 16; default: the largest that fits the "
                 "screen)")
      ->type_name("N")
      ->check(CLI::Range(1, 16).description(""));
  app.add_option("--scaling", options.scaling,
                 std::string("How the screen fills the window (default: ") + kScalingModes[0].name +
                     "): " + describedList(kScalingModes))
      ->type_name(nameList(kScalingModes, "|", "|"))
      ->check(oneOf(kScalingModes));
  app.add_flag("--no-config", options.noConfig,
               "Neither read nor write the settings file (~/.config/yulecard/yulecard.conf)");
  app.add_flag("--mute", options.mute, "No sound from the speakers");
  std::string printerKinds;
  for (const PrinterKind& kind : kPrinterKinds) {
    // The last kind is recognised by its address, so the loop must go by reference; a copy would
    // never match. The empty test comes first, so that a single kind gets no separator.
    const bool last = &kind == std::end(kPrinterKinds) - 1;
    printerKinds += std::string(printerKinds.empty() ? ""
                                : last               ? ", or "
                                                     : ", ") +
                    kind.form + " (" + kind.what + ")";
  }
  app.add_option("--printer", options.printer,
                 "Where printed cards go: " + printerKinds +
                     ". Default: card-N.prn and card-N.pdf in the current directory")
      ->type_name("TARGET");
  auto* cardDirOpt = app.add_option("--card-dir", options.cardDir,
                                    "Keep the default card-N.prn and card-N.pdf in DIR instead "
                                    "(made at the first card)")
                         ->type_name("DIR");
  auto* documentsOpt = app.add_flag("--cards-in-documents", options.cardsInDocuments,
                                    "Keep them in the Yulecard folder of the documents folder "
                                    "(xdg-user-dir DOCUMENTS, else ~/Documents)");
  cardDirOpt->excludes(documentsOpt);
  // The three ways to say where cards go rule each other out. --printer is looked up by name, so
  // it must be registered above under just this name, or get_option throws.
  app.get_option("--printer")->excludes(cardDirOpt)->excludes(documentsOpt);
  app.add_option("--paper", options.paper,
                 "The paper of rendered cards: " + nameList(escp::kPapers) +
                     " (default: the system's setting, else " + escp::kPapers[0].name + ")")
      ->type_name(nameList(escp::kPapers, "|", "|"))
      ->check(oneOf(escp::kPapers));
  app.add_option("--audio-out", options.audioOut,
                 "Write the run's sound to FILE.wav (also headless and with --mute)")
      ->type_name("FILE.wav")
      ->check(writesFormat(false));
  app.add_option(
         "--record", options.record,
         "Record the run as a video with its sound, FILE.mp4, or as FILE.gif (with ffmpeg); "
         "headless as fast as ffmpeg encodes, else alongside the show")
      ->check(CLI::Validator(
          [](std::string& name) -> std::string {
            const std::string ext = extensionOf(name);
            return ext == ".mp4" || ext == ".gif" ? "" : "FILE must end in .mp4 or .gif";
          },
          ""))
      ->type_name("FILE.mp4|FILE.gif");

  // The options that exclude others say so in their description, in words, rather than in the
  // list that the help would give after their placeholder.
  for (CLI::Option* opt : app.get_options()) {
    // This loop has to come after the last excludes call, or it would miss a pair, and before the
    // parse, since the help is made from these descriptions.
    if (opt->get_excludes().empty()) continue;
    std::vector<std::string> others;
    for (const CLI::Option* other : opt->get_excludes())
      others.push_back(other->get_name());
    // CLI11 holds the excluded options in a set of pointers, whose order depends on addresses;
    // sorting by name keeps the help the same from run to run. For --card this gives "Not with
    // --keys or --keys-file".
    std::sort(others.begin(), others.end());
    std::string notWith;
    for (std::size_t i = 0; i < others.size(); ++i)
      notWith += (i == 0 ? "" : i + 1 == others.size() ? " or " : ", ") + others[i];
    opt->description(opt->get_description() + ". Not with " + notWith);
    // A flag takes no value and has type size 0, so it gets no placeholder.
    const std::string placeholder = opt->get_type_size() != 0 ? opt->get_type_name() : "";
    // Setting the option text replaces CLI11's own list of excluded options. An empty text would
    // count as not set and bring the list back, so a flag gets a single space.
    opt->option_text(placeholder.empty() ? " " : placeholder);
  }
  app.footer(windowKeysText());

  std::ostringstream outStream, errStream;
  try {
    // CLI11 reports help and version by exceptions too, and both derive from ParseError. Their
    // handlers must stay ahead of the general one, or --help would end as an error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    out = wrapHelp(app.help());
    return ParseOutcome::kExitOk;
  } catch (const CLI::CallForVersion& e) {
    out = std::string(e.what()) + "\n";
    return ParseOutcome::kExitOk;
  } catch (const CLI::ParseError& e) {
    err = std::string("yulecard: ") + e.what() + "\nRun with --help for the options.\n";
    return ParseOutcome::kExitError;
  }
  // Asks whether the options were given, not what they hold: --machine pc counts, although its
  // speed is the reference 1.0.
  options.machineGiven = *machineOpt || *speedOpt;
  if (*machineOpt) {
    options.machine = machine;
    // The optional is read without a test because the option's check has already found the name in
    // kMachines, the same table machineSpeed searches.
    options.speed = *machineSpeed(machine);
  }
  // The file is read only once the whole command line has parsed, so a mistake in another option
  // is reported without taking anything from standard input. The text goes into the variable
  // --keys uses, which is free because the two exclude each other.
  if (*keysFileOpt) {
    std::string error;
    if (!readKeysFile(keysFile, keys, error)) {
      err = "yulecard: --keys-file: " + error + "\n";
      return ParseOutcome::kExitError;
    }
  }
  // Tests for the options rather than for an empty `keys`, so that an empty script goes through
  // the parser as well.
  if (*keysOpt || *keysFileOpt) {
    std::vector<Key> parsed;
    std::string error;
    // Parsed into a local list, so options.keys stays as it was when the script has an error; the
    // message names the option the script came from.
    if (!Keyboard::parseScript(keys, parsed, error)) {
      err = std::string("yulecard: ") + (*keysOpt ? "--keys: " : "--keys-file: ") + error + "\n";
      return ParseOutcome::kExitError;
    }
    options.keys = std::move(parsed);
  }
  if (*cardOpt) {
    // The text is split first and judged afterwards, because the checks need both the names and
    // what the card maker keeps of them. The link moves into options only when no problem was
    // found.
    CardLink link = cardFromText(card);
    const std::string problem = cardProblem(card, link);
    if (!problem.empty()) {
      err = "yulecard: --card " + card + ": " + problem + "\nRun with --help for the options.\n";
      return ParseOutcome::kExitError;
    }
    options.card = std::move(link);
  }
  return ParseOutcome::kRun;
}

}  // namespace yule
