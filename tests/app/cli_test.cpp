/*
 * Runs the command line through the option parser in-process, then once through the built program
 * itself. The parser tests share one helper that turns the outcome into a number, and they check
 * the filled options or the text written. The last test starts the program headless in a shell,
 * waits for it to exit and reads back the picture it saved.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/options.h"
#include "host/capture/png_file.h"

namespace yule {
namespace {

// Puts the program name in front, as argv has it, and gives -1 for a run, otherwise 0 or 2 for an
// exit.
int parse(std::initializer_list<const char*> args, Options& o, std::string& out, std::string& err) {
  std::vector<const char*> argv = {"yulecard"};
  argv.insert(argv.end(), args);
  switch (parseOptions(static_cast<int>(argv.size()), argv.data(), o, out, err)) {
    case ParseOutcome::kRun:
      return -1;
    case ParseOutcome::kExitOk:
      return 0;
    case ParseOutcome::kExitError:
      return 2;
  }
  return -2;
}

TEST(CommandLine, HelpVersionAndErrors) {
  struct Case {
    std::initializer_list<const char*> args;
    int outcome;
    const char* mention;  // in the text written
  };
  // Each case needs at least one argument, since the first one labels a failure.
  const Case cases[] = {
      {{"--help"}, 0, "--headless"},
      {{"--version"}, 0, "yulecard"},
      {{"--bogus"}, 2, "--bogus"},
      {{"--speed", "fast"}, 2, "--speed"},
      {{"--speed", "0"}, 2, "--speed"},
      {{"--machine", "vax"}, 2, "vax"},
      {{"--keys", "{Nope}"}, 2, "Nope"},
      {{"--speed", "2", "--machine", "at"}, 2, "--machine"},
      {{"stray"}, 2, "stray"},
      // A card needs both names, each with something the card maker keeps.
      {{"--card", "Ann"}, 2, "FROM/TO"},
      {{"--card", "/Bob"}, 2, "first name (FROM) is empty"},
      {{"--card", "Ann/"}, 2, "second name (TO) is empty"},
      {{"--card", "/"}, 2, "first name (FROM) is empty"},
      {{"--card", "\xe2\x82\xac/Bob"}, 2, "first name (FROM) has no character"},
      {{"--card", "Ann/\x01"}, 2, "second name (TO) has no character"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string out, err;
    EXPECT_EQ(parse(c.args, o, out, err), c.outcome) << *c.args.begin();
    // Both texts are searched together, so a case does not fix which of them holds the words.
    EXPECT_NE((out + err).find(c.mention), std::string::npos) << out << err;
  }
}

TEST(CommandLine, MachinesSetTheSpeed) {
  Options o;
  std::string out, err;
  ASSERT_EQ(parse({"--machine", "pcjr", "--headless", "--keys", "1E"}, o, out, err), -1) << err;
  // The bound is about 0.8 of normal speed.
  EXPECT_LT(o.speed, 235.0 / 294);  // slow enough to measure itself as slow
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.keys, (std::vector<Key>{Key::typing('1'), Key::typing('E')}));
}

TEST(CommandLine, CardNamesAreSplitAtTheFirstSlash) {
  Options o;
  std::string out, err;
  ASSERT_EQ(parse({"--card", "Ann/Bob/Carl"}, o, out, err), -1) << err;
  // Must stop the test here, because the lines below dereference the card.
  ASSERT_TRUE(o.card);
  EXPECT_EQ(o.card->from, "Ann");
  // A split at the last slash would give "Ann/Bob" and "Carl" instead.
  EXPECT_EQ(o.card->to, "Bob/Carl");
}

TEST(CommandLine, HeadlessRunEndsAtItsFirstKeyReadAndWritesTheScreen) {
  // The process id keeps test runs that go on at the same time from sharing a file.
  const std::filesystem::path shot =
      std::filesystem::temp_directory_path() / ("yule-shot-" + std::to_string(::getpid()) + ".png");
  const std::string cmd = std::string(YULE_BINARY_DIR) + "/yulecard --headless --pictures " +
                          std::string(YULE_BINARY_DIR) + "/test-pictures --screenshot " +
                          shot.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const Result<IndexedImage> read = readIndexedPng(shot);
  ASSERT_TRUE(read) << read.reason();
  const IndexedImage& img = *read;
  EXPECT_EQ(img.width, 320);
  EXPECT_EQ(img.height, 200);
  EXPECT_EQ(img.palette.size(), 4u);
  // Pixels are palette indices, so with four colours the largest is 3.
  for (std::uint8_t p : img.pixels)
    ASSERT_LT(p, 4);
  // Reached only when the assertions above pass; a failed one leaves the picture in place.
  std::filesystem::remove(shot);
}

}  // namespace
}  // namespace yule
