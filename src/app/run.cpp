#include "app/run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "anim/show_observer.h"
#include "app/option_values.h"
#include "app/options.h"
#include "app/outputs.h"
#include "app/settings.h"
#include "app/signals.h"
#include "card/card_link.h"
#include "escp/parse.h"
#include "files/output_file.h"
#include "host/audio/synthesizer.h"
#include "host/capture/contact_sheet.h"
#include "host/capture/png_file.h"
#include "host/capture/scene_shots.h"
#include "host/capture/video_recorder.h"
#include "host/capture/wav_file.h"
#include "host/desktop/install_paths.h"
#include "host/desktop/user_dirs.h"
#include "host/headless/headless_host.h"
#include "host/printer/printer_targets.h"
#include "host/sdl/window_module.h"
#include "messages/messages.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "program/main_loop.h"

namespace yule {

namespace {

namespace fs = std::filesystem;

// How many of the seven picture files a folder holds that can be read.
int picturesIn(const fs::path& dir) {
  int count = 0;
  for (int n = 1; n <= 7; ++n) {
    const fs::path file = dir / ("ZEVA" + std::to_string(n) + ".QPC");
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && ::access(file.c_str(), R_OK) == 0) ++count;
  }
  return count;
}

// Where the pictures are when --pictures does not say: the current directory, else the
// installed places (host/desktop/install_paths.h). A folder counts only if it holds all seven,
// so that one stray picture file does not hide the rest. When none does, says where it looked
// and returns false.
bool findPicturesDir(fs::path& found) {
  std::vector<fs::path> places = picturePlaces();
  places.insert(places.begin(), fs::path());
  for (const fs::path& place : places) {
    if (picturesIn(place.empty() ? fs::path(".") : place) == 7) {
      found = place;
      return true;
    }
  }
  std::string searched;
  for (const fs::path& place : places) {
    const int count = picturesIn(place.empty() ? fs::path(".") : place);
    searched += "\n  " + (place.empty() ? std::string("the current folder") : place.string());
    if (count > 0) searched += " (" + std::to_string(count) + " of the seven)";
  }
  messageLines(
      "yulecard: the picture files ZEVA1.QPC to ZEVA7.QPC are not all in any of the "
      "places searched:" +
      searched +
      "\n"
      "yulecard: --pictures DIR names the folder that holds them\n");
  return false;
}

// Every output that the options name can be written, and the recording can be made: told before the
// run starts, so that nobody sits through the show to learn it. Each message names its option.
bool checkOutputs(const Options& options) {
  struct Output {
    const char* option;
    const fs::path& path;
  };
  bool ok = true;
  for (const Output& o :
       {Output{"--screenshot", options.screenshot}, Output{"--contact-sheet", options.contactSheet},
        Output{"--audio-out", options.audioOut}}) {
    if (o.path.empty()) continue;
    if (const Status writable = checkWritable(o.path); !writable) {
      message(std::string(o.option) + ": " + writable.reason());
      ok = false;
    }
  }
  if (!options.record.empty()) {
    if (const Status recording = VideoRecorder::check(options.record); !recording) {
      message(recording.reason());
      ok = false;
    }
  }
  if (!options.sceneShots.empty()) {
    // The folder is made now if it is not there; each shot is checked as it is written.
    std::error_code ec;
    fs::create_directories(options.sceneShots, ec);
    if (!ec && !fs::is_directory(options.sceneShots, ec))
      ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec && ::access(options.sceneShots.c_str(), W_OK | X_OK) != 0)
      ec = std::error_code(errno, std::generic_category());
    if (ec) {
      message("--scene-shots: cannot write " + options.sceneShots.string() + ": " + ec.message());
      ok = false;
    }
  }
  return ok;
}

// No two outputs are one file: told before anything runs, as a usage error naming both. The
// printer counts when it names a file (not cups, not a command); it may come from the
// settings file, named so.
int outputsApart(const Options& options, const SettingsFile& settings, bool printerFromSettings) {
  std::vector<NamedOutput> outputs = {{"--screenshot", options.screenshot},
                                      {"--contact-sheet", options.contactSheet},
                                      {"--audio-out", options.audioOut},
                                      {"--record", options.record}};
  if (printerNamesFile(options.printer)) {
    outputs.push_back({printerFromSettings ? "the printer target of " + settings.path.string()
                                           : std::string("--printer"),
                       options.printer});
  }
  const Status apart = checkApart(outputs);
  if (apart) return 0;
  message(apart.reason());
  messageLines("Run with --help for the options.\n");
  return 2;
}

// The program's icon as installed (drawn from the pictures by the build), if it is there.
std::vector<std::uint32_t> loadIcon(int& size) {
  for (const fs::path& p : iconFiles()) {
    std::error_code ec;
    if (!fs::exists(p, ec)) continue;
    if (Result<ArgbImage> icon = readArgbPng(p); icon && icon->width == icon->height) {
      size = icon->width;
      return std::move(icon->pixels);
    }
  }
  size = 0;
  return {};
}

// The settings file, unless --no-config: its values fill in what the command line leaves open.
SettingsFile readSettings(Options& options) {
  SettingsFile file;
  if (options.noConfig) return file;
  const fs::path path = settingsPath();
  if (path.empty()) {
    message(
        "no settings file is read or written: there is no home folder (HOME is not set, "
        "and the user has no entry in the password database)");
    return file;
  }
  file = loadSettings(path);
  for (const std::string& problem : file.problems)
    message(problem);
  if (!file.refusedCommand.empty() && options.printer.empty()) message(file.refusedCommand);
  applySettings(file.values, options);
  return file;
}

// What the user changed in the window, for the settings file.
Settings windowChanges(const SdlWindowReport& window) {
  Settings changed;
  const SdlWindowState& now = window.last;
  const SdlWindowState& was = window.opened;
  if (now.width != was.width || now.height != was.height) {
    changed.width = now.width;
    changed.height = now.height;
  }
  if (now.x != was.x || now.y != was.y) {
    changed.x = now.x;
    changed.y = now.y;
  }
  if (now.fullscreen != was.fullscreen) changed.fullscreen = now.fullscreen;
  if (now.volume != was.volume) changed.volume = now.volume;
  if (now.muted != was.muted) changed.mute = now.muted;
  return changed;
}
// Hands the stream on and watches what becomes of each card, as the target tells it: taken
// whole (a file written, a command that has read it and exited), or failed. A headless run whose
// card could not be delivered exits 1, after the target's message. FIDELITY.md: "A card to
// send": a headless --card run ends on the card, still on the screen, once it has been delivered
// or could not be.
class CardWatch final : public PrinterTarget {
 public:
  CardWatch(CardTarget& next, bool endOnCard) : next_(next), endOnCard_(endOnCard) {}
  std::uint8_t print(std::uint8_t byte) override {
    const int delivered = next_.delivered();
    const std::uint8_t status = next_.print(byte);
    if (status == printer_status::kBusy) return status;  // not taken yet: offered again
    if (status & printer_status::kFailureBits) {
      failed_ = true;
      if (endOnCard_) pc().requestEnd(1);
    } else if (next_.delivered() != delivered && endOnCard_) {
      pc().requestEnd(0);
    }
    return status;
  }
  bool failed() const { return failed_; }

 private:
  CardTarget& next_;
  bool endOnCard_;
  bool failed_ = false;
};

// What a run is made of, built from the options: where printed cards go, and the host chain
// that the machine is attached to (the host, then the synthesizer, the video and the contact
// sheet in front of it), with the writers that take the run's screens and sound.
struct RunChain {
  std::unique_ptr<CardTarget> printer;
  std::unique_ptr<Host> host;
  SampleSink* device = nullptr;  // the window's sound device, when it has one
  WavWriter sound;
  std::unique_ptr<Synthesizer> synthesizer;  // after the sound file: it is finished first
  std::unique_ptr<VideoRecorder> video;
  std::unique_ptr<SceneShots> sceneShots;
  std::unique_ptr<ContactSheet> sheet;
  SettingsFile settings;
  SdlWindowReport window;  // the window as opened and as the user left it
  std::unique_ptr<CardWatch> cardWatch;
};

// The steps that build the chain. Each returns 0 to go on, or the exit code once the error has
// been told.

// The machine, set up with the options' speed and the pictures.
int setUpMachine(const Options& options) {
  MachineConfig config;
  config.speed = options.speed;
  config.picturesDir = options.pictures;
  // A deliberate difference: FIDELITY.md, "No pictures anywhere, no show" (both cases).
  if (options.pictures.empty() && !findPicturesDir(config.picturesDir)) return 1;
  if (!options.pictures.empty() && picturesIn(options.pictures) == 0) {
    message("--pictures " + options.pictures.string() +
            ": none of the picture files ZEVA1.QPC to ZEVA7.QPC can be read there");
    return 1;
  }
  resetProgram(config);
  return 0;
}

// Where printed cards go: settled before any window opens, so that a bad target is told at once.
int makePrinter(const Options& options, RunChain& chain) {
  PrinterSetup printerSetup;
  printerSetup.target = options.printer;
  if (options.cardsInDocuments) {
    const UserDir documents = userDir("DOCUMENTS");
    if (!documents.problem.empty()) message(documents.problem);
    if (documents.path.empty()) {
      message(
          "--cards-in-documents: there is no home folder (HOME is not set, and the user has "
          "no entry in the password database)");
      return 1;
    }
    printerSetup.cardDir = documents.path / "Yulecard";
  } else if (!options.cardDir.empty()) {
    printerSetup.cardDir = options.cardDir;
  }
  // A folder given for the cards is made at the first card; that it can be is told now. The
  // current folder, where cards go by default, is not: a show that prints no card needs none.
  if (options.printer.empty() && (options.cardsInDocuments || !options.cardDir.empty())) {
    if (const Status folder = checkFolderCanBe(printerSetup.cardDir); !folder) {
      message((options.cardsInDocuments ? "--cards-in-documents: " : "--card-dir: ") +
              folder.reason());
      return 1;
    }
  }
  printerSetup.paper =
      valueNamed(escp::kPapers, options.paper).value_or(escp::Paper::kSystemDefault);
  printerSetup.fixedDates = options.headless;
  printerSetup.deliverBeforeEnd = options.card && options.headless;
  Result<std::unique_ptr<CardTarget>> printer = makePrinterTarget(printerSetup);
  if (!printer) {
    message(printer.reason());
    return 2;
  }
  chain.printer = std::move(*printer);
  return 0;
}

// The window as the options and the remembered settings ask for it.
SdlHostOptions windowOptions(const Options& options, RunChain& chain) {
  SdlHostOptions sdlOptions;
  sdlOptions.fullscreen = options.fullscreen;
  sdlOptions.scale = options.scale;
  sdlOptions.mute = options.mute;
  sdlOptions.scaling = valueNamed(kScalingModes, options.scaling).value_or(kScalingModes[0].value);
  const Settings& remembered = chain.settings.values;
  if (options.scale == 0 && remembered.width && remembered.height) {
    sdlOptions.width = *remembered.width;
    sdlOptions.height = *remembered.height;
  }
  if (remembered.x && remembered.y) {
    sdlOptions.hasPosition = true;
    sdlOptions.x = *remembered.x;
    sdlOptions.y = *remembered.y;
  }
  sdlOptions.volume = remembered.volume.value_or(100);
  sdlOptions.startMuted = remembered.mute.value_or(false);
  sdlOptions.icon = loadIcon(sdlOptions.iconSize);
  sdlOptions.report = &chain.window;
  return sdlOptions;
}

// The host at the end of the chain: none headless, else the window and its sound device.
int openHost(const Options& options, RunChain& chain) {
  if (options.headless) {
    chain.host = std::make_unique<HeadlessHost>();
    return 0;
  }
  const Result<const WindowModule*> window = windowModule();
  if (!window) {
    message(window.reason());
    return 1;
  }
  Result<std::unique_ptr<Host>> opened = (*window)->open(windowOptions(options, chain));
  if (!opened) {
    message(opened.reason());
    return 1;
  }
  chain.host = std::move(*opened);
  chain.device = (*window)->soundDevice(*chain.host);
  return 0;
}

// The keys the run types: the card's names after the show, or the key script.
std::vector<Key> scriptKeys(const Options& options) {
  if (!options.card) return options.keys.value_or(std::vector<Key>{});
  for (const std::string& notice : options.card->notices)
    message("--card: " + notice);
  std::vector<Key> keys;
  for (char c : options.cardShort ? options.card->keysWithoutShow() : options.card->keys)
    keys.push_back(Key::typing(c));
  return keys;
}

// The speaker's sound is rendered once, for whatever listens: the sound device, the sound file
// and the video's sound. With none of them, nothing is rendered.
int attachSound(const Options& options, RunChain& chain) {
  chain.synthesizer = std::make_unique<Synthesizer>(*chain.host);
  if (chain.device) chain.synthesizer->listen(chain.device);
  if (!options.audioOut.empty()) {
    if (const Status opened = chain.sound.open(options.audioOut, kAudioRate); !opened) {
      message("--audio-out: " + opened.reason());
      return 1;
    }
    chain.synthesizer->listen(&chain.sound, Hearing::kAside);
  }
  return 0;
}

// The captures in front of the sound: the video (what the screen shows and the same sound), the
// scene shots and the contact sheet. `attached` becomes the front of the chain; a contact sheet
// types the keys itself.
int attachCaptures(const Options& options, RunChain& chain, std::vector<Key>& keys,
                   Host*& attached) {
  if (!options.record.empty()) {
    Result<std::unique_ptr<VideoRecorder>> video = VideoRecorder::start(options.record, *attached);
    if (!video) {
      message(video.reason());
      return 1;
    }
    chain.video = std::move(*video);
    chain.video->showProgress(true);
    if (chain.video->wantsSound()) chain.synthesizer->listen(chain.video.get());
    attached = chain.video.get();
  }
  if (!options.sceneShots.empty()) {
    chain.sceneShots = std::make_unique<SceneShots>(options.sceneShots);
    setShowObserver(chain.sceneShots.get());
  }
  if (!options.contactSheet.empty()) {
    chain.sheet = std::make_unique<ContactSheet>(*attached, chain.sceneShots.get());
    chain.sheet->typeKeys(pc().keyboard(), std::move(keys), options.headless);
    setShowObserver(chain.sheet.get());
    attached = chain.sheet.get();
  }
  return 0;
}

// The machine attached to the front of the chain and to the printer. A signal that came before
// the machine was set up ends the run at its first sync.
void attachMachine(const Options& options, RunChain& chain, Host& front) {
  Machine& m = pc();
  m.attach(&front);
  if (const int signal = endingSignal()) m.requestEndFromSignal(signal);
  chain.cardWatch = std::make_unique<CardWatch>(*chain.printer, options.card && options.headless);
  m.printer().attach(chain.cardWatch.get());
}

// Sets up the machine and builds the chain from the options, attaching it. Returns 0, or the
// exit code once the error has been told.
int buildChain(const Options& options, RunChain& chain) {
  if (const int failed = setUpMachine(options)) return failed;
  if (const int failed = makePrinter(options, chain)) return failed;
  // A recording or an output that cannot be made is told before anything starts.
  if (!checkOutputs(options)) return 1;
  if (const int failed = openHost(options, chain)) return failed;
  std::vector<Key> keys = scriptKeys(options);
  // Headless, a read after the script ends the run; with a window the real keyboard takes over.
  const bool scripted = options.card || options.keys || options.headless;
  if (scripted && options.contactSheet.empty())
    pc().keyboard().setScript(std::move(keys), options.headless);
  if (const int failed = attachSound(options, chain)) return failed;
  Host* front = chain.synthesizer.get();
  if (const int failed = attachCaptures(options, chain, keys, front)) return failed;
  attachMachine(options, chain, *front);
  return 0;
}

// The run itself, on the machine as the chain attached it. Returns the program's exit code.
int runAttached() {
  int exitCode = 0;
  try {
    const ProgramEnd end = runToEnd();
    exitCode = end.exitCode;
    if (!end.reason.empty()) message(end.reason);
  } catch (const std::exception& e) {
    message(std::string("internal error: ") + e.what());
    exitCode = 1;
  }
  // What sounded up to the end is handed over.
  Machine& m = pc();
  try {
    m.sync();
  } catch (const ProgramEnd&) {
  }
  return exitCode;
}

// Detaches the chain and finishes every writer: the video, the contact sheet, the scene shots,
// the sound file and the screenshot. Returns the exit code, given the one the run ended with.
int finishChain(const Options& options, RunChain& chain, int exitCode) {
  Machine& m = pc();
  m.attach(nullptr);
  if (chain.synthesizer) chain.synthesizer->finish();  // the sound file has heard it all
  m.printer().attach(nullptr);
  if (options.headless && chain.cardWatch && chain.cardWatch->failed() && exitCode == 0)
    exitCode = 1;
  if (chain.window.opened.width > 0 && !options.noConfig) {
    if (const Status saved = saveSettings(chain.settings, windowChanges(chain.window)); !saved)
      message("settings: " + saved.reason());
  }
  if (chain.video) {
    // A failure that ended the run has been told already, and has no reason of its own here.
    if (const Status finished = chain.video->finish(m.now()); !finished) {
      if (!finished.reason().empty()) message(finished.reason());
      if (exitCode == 0) exitCode = 1;
    }
  }
  setShowObserver(nullptr);
  // An output that failed is told under its option, and the run then fails.
  const auto tell = [&exitCode](const char* option, const Status& status) {
    if (status) return;
    message(std::string(option) + ": " + status.reason());
    if (exitCode == 0) exitCode = 1;
  };
  if (chain.sheet)
    tell("--contact-sheet", chain.sheet->write(options.contactSheet, m.screen(), m.palette()));
  if (chain.sceneShots) tell("--scene-shots", chain.sceneShots->status());
  if (chain.sound.isOpen()) tell("--audio-out", chain.sound.close());

  if (!options.screenshot.empty())
    tell("--screenshot", writeIndexedPng(options.screenshot, screenImage(m.screen(), m.palette())));
  return exitCode;
}

}  // namespace

// The virtual length of a headless run with these options: the same run without its outputs
// (it costs milliseconds), in a child process so that the real run starts from a machine that
// has run nothing. Cards go nowhere and its messages are dropped. 0 when it cannot be had.
VTime dryRunLength(const Options& options, const SettingsFile& settings) {
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return 0;
  }
  if (child == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    Options dry = options;
    dry.record.clear();
    dry.audioOut.clear();
    dry.screenshot.clear();
    dry.sceneShots.clear();
    dry.printer = "/dev/null";
    dry.cardDir.clear();
    dry.cardsInDocuments = false;
    dry.noConfig = true;
    RunChain chain;
    chain.settings = settings;
    VTime end = 0;
    if (buildChain(dry, chain) == 0) {
      runAttached();
      end = pc().now();
    }
    const ssize_t written = ::write(fds[1], &end, sizeof end);
    ::_exit(written == sizeof end ? 0 : 1);
  }
  ::close(fds[1]);
  VTime end = 0;
  if (::read(fds[0], &end, sizeof end) != sizeof end) end = 0;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return end;
}

int runMain(int argc, const char* const* argv) {
  Options options;
  std::string out, err;
  switch (parseOptions(argc, argv, options, out, err)) {
    case ParseOutcome::kExitOk:
      std::fputs(out.c_str(), stdout);
      return 0;
    case ParseOutcome::kExitError:
      messageLines(err);
      return 2;
    case ParseOutcome::kRun:
      break;
  }
  installRunSignals();
  RunChain chain;
  const bool printerGiven = !options.printer.empty();
  chain.settings = readSettings(options);
  if (const int failed = outputsApart(options, chain.settings, !printerGiven)) return failed;
  // A headless recording takes seconds: its progress tells the share done of the whole.
  const VTime length =
      options.headless && !options.record.empty() ? dryRunLength(options, chain.settings) : 0;
  if (const int failed = buildChain(options, chain)) return failed;
  if (chain.video && length > 0) chain.video->setLength(length);
  const int exitCode = finishChain(options, chain, runAttached());
  // A signal that came while the writers finished still ends the program as a signal does.
  if (const int signal = endingSignal()) return 128 + signal;
  return exitCode;
}

}  // namespace yule
