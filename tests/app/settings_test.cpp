/*
 * Checks how settings are read from a text, laid over the command line's options and written back
 * to disk. The parsing and text updating tests work on strings alone; the later ones load a real
 * file in a scratch folder, save a few changed values through what was loaded, then compare the
 * file's exact bytes. Saving depends on two states of the file: the one seen at load and the one
 * found at the save, which may differ. The last test forks, so that its file size limit ends with
 * the child.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "app/options.h"
#include "support/scratch_dir.h"

namespace yule {
namespace {

// Unknown keys and sections are only warnings: the parse still succeeds and adds one message. A
// bad value or broken line makes it fail, also with one message.
TEST(SettingsTest, ReadsGoodFilesAndNamesTheLineOfEachProblem) {
  struct Case {
    const char* name;
    const char* text;
    bool good;
    const char* message;  // part of the one message expected, or "" for none
  } cases[] = {
      {"every key",
       "; remembered by yulecard\n[window]\nwidth = 1000\nheight = 750\nx = -20\ny = 40\n"
       "fullscreen = yes\nscaling = integer\n\n[sound]\nvolume = 70 ; percent\nmute = false\n"
       "[machine]\nmachine = pcjr\n[printer]\ntarget = |lpr -P desk\npaper = a4\n",
       true, ""},
      {"empty", "", true, ""},
      {"unknown key", "[window]\nwidth = 640\nzoom = 2\n", true,
       "f.conf:3: unknown setting \"zoom\" in [window], ignored"},
      {"unknown section", "[network]\nport = 1\n", true, "f.conf:2: unknown setting"},
      {"bad number", "[window]\nwidth = wide\n", false, "f.conf:2: width: \"wide\" is not"},
      {"too small", "[window]\nheight = 10\n", false, "f.conf:2: height:"},
      {"bad choice", "[window]\nscaling = blurry\n", false, "is not one of sharp, integer, smooth"},
      {"bad flag", "[sound]\nmute = maybe\n", false, "f.conf:2: mute: \"maybe\" is not true"},
      {"no section", "width = 640\n", false, "f.conf:1: \"width\" comes before any [section]"},
      {"no equals", "[window]\n\nwidth 640\n", false, "f.conf:3: expected key = value"},
      {"open section", "[window\n", false, "f.conf:1: a section name must end with ]"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.volume = 5;  // a malformed file leaves what was there
    std::vector<std::string> messages;
    EXPECT_EQ(parseSettings(c.text, "f.conf", s, messages), c.good) << c.name;
    // An empty expected text needs its own branch, since find("") matches any string and would
    // prove nothing.
    if (*c.message == '\0') {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty vector.
      EXPECT_TRUE(messages.empty()) << c.name << ": " << messages.front();
    } else {
      ASSERT_EQ(messages.size(), 1u) << c.name;
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << c.name << ": " << messages[0];
    }
    if (!c.good) {
      EXPECT_EQ(s.volume, 5) << c.name;
    }
  }
  Settings s;
  std::vector<std::string> messages;
  // Relies on "every key" staying the first case. Its volume line, "70 ; percent", must read as
  // 70, with the trailing comment dropped.
  ASSERT_TRUE(parseSettings(cases[0].text, "f.conf", s, messages));
  EXPECT_EQ(s.width, 1000);
  EXPECT_EQ(s.height, 750);
  EXPECT_EQ(s.x, -20);
  EXPECT_EQ(s.y, 40);
  EXPECT_EQ(s.fullscreen, true);
  EXPECT_EQ(s.scaling, "integer");
  EXPECT_EQ(s.volume, 70);
  EXPECT_EQ(s.mute, false);
  EXPECT_EQ(s.machine, "pcjr");
  EXPECT_EQ(s.printer, "|lpr -P desk");
  EXPECT_EQ(s.paper, "a4");
  // A number that a NUL byte cuts short is no number.
  Settings cut;
  std::vector<std::string> notes;
  using namespace std::string_view_literals;
  // The sv suffix keeps the length past the NUL. As a plain literal the text would end after "800"
  // and the number would look good.
  EXPECT_FALSE(parseSettings("[window]\nwidth = 800\0junk\n"sv, "f.conf", cut, notes));
}

// The file's machine, pcjr, gives speed 0.75 when no option is set. With --machine at the speed is
// 3.0, and --speed 2 beats the file's machine.
TEST(SettingsTest, OptionsOverrideTheFile) {
  Settings file;
  file.machine = "pcjr";
  file.printer = "cards.prn";
  file.paper = "a4";
  file.scaling = "smooth";
  file.fullscreen = true;
  struct Case {
    std::vector<const char*> args;
    double speed;
    std::string printer, paper, scaling;
  } cases[] = {
      {{"yulecard"}, 0.75, "cards.prn", "a4", "smooth"},
      {{"yulecard", "--machine", "at", "--printer", "x.pdf"}, 3.0, "x.pdf", "a4", "smooth"},
      {{"yulecard", "--speed", "2", "--paper", "letter", "--scaling", "integer"},
       2.0,
       "cards.prn",
       "letter",
       "integer"},
  };
  for (const Case& c : cases) {
    Options options;
    std::string out, err;
    ASSERT_EQ(parseOptions(static_cast<int>(c.args.size()), c.args.data(), options, out, err),
              ParseOutcome::kRun)
        << err;
    // Applied after parsing, so it has to leave alone what the command line set and fill in just
    // the rest.
    applySettings(file, options);
    // Exact comparison works here because 0.75, 2 and 3 have exact binary forms. The argument
    // count (1, 5 or 7) tells which case failed.
    EXPECT_EQ(options.speed, c.speed) << c.args.size();
    EXPECT_EQ(options.printer, c.printer) << c.args.size();
    EXPECT_EQ(options.paper, c.paper) << c.args.size();
    EXPECT_EQ(options.scaling, c.scaling) << c.args.size();
    EXPECT_TRUE(options.fullscreen);
  }
}

TEST(SettingsTest, WritingBackKeepsTheRestOfTheFile) {
  const std::string text =
      "# mine\n[window]\nwidth = 640 ; old\nheight = 480\n\n[printer]\ntarget = cups\n";
  Settings changed;
  changed.width = 1024;
  changed.height = 768;
  changed.fullscreen = false;
  changed.volume = 40;
  // Only the values set in `changed` are written. Width and height change in place, and width
  // loses its "; old" comment; fullscreen joins the end of [window], before the blank line; volume
  // needs a new [sound] section at the end.
  const std::string updated = updateSettingsText(text, changed);
  EXPECT_EQ(updated,
            "# mine\n[window]\nwidth = 1024\nheight = 768\nfullscreen = false\n\n[printer]\n"
            "target = cups\n\n[sound]\nvolume = 40\n");
  Settings read;
  std::vector<std::string> messages;
  ASSERT_TRUE(parseSettings(updated, "f", read, messages));
  EXPECT_EQ(read.width, 1024);
  EXPECT_EQ(read.fullscreen, false);
  EXPECT_EQ(read.volume, 40);
  EXPECT_EQ(read.printer, "cups");

  // A key set twice: the last one is the one read, so both are changed.
  EXPECT_EQ(updateSettingsText("[sound]\nvolume = 1\nvolume = 2\n", changed),
            "[sound]\nvolume = 40\nvolume = 40\n\n[window]\nwidth = 1024\nheight = 768\n"
            "fullscreen = false\n");
}

TEST(SettingsTest, AMalformedFileIsNeverOverwritten) {
  const auto dir = testing::freshTestDir("settings");
  const auto path = dir / "yulecard" / "yulecard.conf";
  Settings changed;
  changed.width = 800;
  changed.height = 600;
  {
    // None yet: the folder and file are made.
    const SettingsFile none = loadSettings(path);
    EXPECT_TRUE(none.problems.empty());
    const Status saved = saveSettings(none, changed);
    ASSERT_TRUE(saved) << saved.reason();
    EXPECT_EQ(loadSettings(path).values.width, 800);
  }
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load. The folder exists because the save above made it.
    std::ofstream(path) << "[window]\nwidth = huge\n";
    const SettingsFile bad = loadSettings(path);
    EXPECT_TRUE(bad.malformed);
    // Parsing a bad number gives one message, as the first test shows; loading adds a second.
    ASSERT_EQ(bad.problems.size(), 2u);
    EXPECT_NE(bad.problems[0].find(path.string() + ":2: width"), std::string::npos)
        << bad.problems[0];
    // A file already malformed at load makes the save a success that writes nothing, unlike one
    // that breaks between load and save, which is refused.
    EXPECT_TRUE(saveSettings(bad, changed));
    std::ifstream in(path);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "[window]\nwidth = huge\n");
  }
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two runs that read the file at the start and end together each keep their change: each is
// written into the file as it is then. Through a link, the link stays and its target changes;
// the file keeps its mode, and no temporary file is left.
TEST(SettingsTest, SavingMergesIntoTheFileAsItIsNowAndFollowsALink) {
  namespace fs = std::filesystem;
  const auto dir = testing::freshTestDir("settings_merge");
  fs::create_directories(dir / "dotfiles");
  fs::create_directories(dir / "yulecard");
  std::ofstream(dir / "dotfiles/yulecard.conf") << "# mine\n[sound]\nvolume = 10\n";
  fs::permissions(dir / "dotfiles/yulecard.conf", fs::perms(0600));
  const auto path = dir / "yulecard/yulecard.conf";
  // A relative target is resolved from the link's own folder, so this leads from yulecard to
  // dotfiles beside it.
  fs::create_symlink("../dotfiles/yulecard.conf", path);
  const SettingsFile first = loadSettings(path);
  // Loaded before either save, so this copy knows nothing of the window size. Writing back its own
  // old text would lose that size.
  const SettingsFile second = loadSettings(path);
  Settings size, sound;
  size.width = 800;
  size.height = 600;
  sound.volume = 55;
  for (const auto& [file, changed] : {std::pair{&first, &size}, std::pair{&second, &sound}}) {
    const Status saved = saveSettings(*file, *changed);
    ASSERT_TRUE(saved) << saved.reason();
  }
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fileText(dir / "dotfiles/yulecard.conf"),
            "# mine\n[sound]\nvolume = 55\n\n[window]\nwidth = 800\nheight = 600\n");
  // status() follows the link, so this is the target's mode.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "yulecard"), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dotfiles"), fs::directory_iterator()), 1);

  // Made malformed meanwhile: left alone, and said so.
  std::ofstream(dir / "dotfiles/yulecard.conf") << "[window\n";
  // `first` was loaded while the file was good, so the refusal must come from reading it again at
  // the save.
  const Status refused = saveSettings(first, size);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.reason().find("now malformed"), std::string::npos) << refused.reason();
  EXPECT_EQ(fileText(path), "[window\n");
  fs::remove_all(dir);
}

// Past the size limit for files (ulimit -f), with SIGXFSZ ignored as a run ignores it, the write
// fails with the reason and the old file stays whole.
TEST(SettingsTest, AWritePastTheFileSizeLimitFailsWithItsReason) {
  namespace fs = std::filesystem;
  const auto dir = testing::freshTestDir("settings_fsize");
  const auto path = dir / "yulecard.conf";
  // 8021 bytes, nearly all in one comment line that the update keeps, so the new text must cross
  // the 4096 byte limit.
  const std::string old = "[sound]\n" + std::string(8000, '#') + "\nvolume = 10\n";
  std::ofstream(path) << old;
  const SettingsFile file = loadSettings(path);
  // The hard limit is lowered too, and an ordinary process cannot raise it again; in the parent it
  // would hinder later tests.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &small);
    Settings changed;
    changed.volume = 99;
    const Status saved = saveSettings(file, changed);
    // The child reports by exit code, since its checks would not reach the parent. _exit skips
    // exit handlers and the flushing of output buffers copied from the parent.
    _exit(!saved && saved.reason().find("File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit code, so WIFEXITED comes first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(fileText(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace yule
