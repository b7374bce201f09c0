#include "pc/music.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pc/font8x8.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "support/report_keeper.h"

namespace yule {
namespace {

using Entries = std::vector<std::pair<int, int>>;  // (hz, units); hz 0 = silence

Entries queued() {
  Entries out;
  for (const SpeakerEntry& e : pc().speaker().entries())
    out.emplace_back(e.hz, e.units);
  return out;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

// Plays `text` and returns what the PC reported.
std::string playCapturingErrors(const std::string& text) {
  testing::ReportKeeper host;
  playMusic(text);
  return host.take();
}

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override { resetProgram(MachineConfig{}); }
};

struct NoteCase {
  const char* text;
  Entries expected;
};

TEST_F(MusicTest, DurationsAndPitches) {
  const NoteCase cases[] = {
      // The worked values: T255 L8 staccato, with and without a dot; T150 L8 (d = 116), normal.
      {"MS T255 L8 A", {{1760, 51}, {0, 17}}},
      {"MS T255 L8 A.", {{1760, 76}, {0, 25}}},
      {"T150 L8 A", {{1760, 101}, {0, 14}}},
      // Pauses take dots and no articulation: T150 P2 = 465 units, P8 = 116.
      {"T150 P2.", {{0, 697}}},
      {"MS T150 P8.", {{0, 174}}},
      // Four dots: 68, 102, 153, 229, 343, rounding down after each.
      {"MS T255 L8 E....", {{1319, 257}, {0, 85}}},
      // A number right after a note is for that note alone.
      {"L8A5A", {{1760, 203}, {0, 29}, {1760, 126}, {0, 18}}},
      {"L8 A0", {{1760, 126}, {0, 18}}},
      // Lowercase commands.
      {"ms t255 l8 o3 c", {{523, 51}, {0, 17}}},
      // Flats are the semitone below; sharps the one above.
      {"MS T255 L8 O3 D- E- A- B- F#",
       {{554, 51},
        {0, 17},
        {622, 51},
        {0, 17},
        {831, 51},
        {0, 17},
        {932, 51},
        {0, 17},
        {740, 51},
        {0, 17}}},
      // Octaves 2 to 5, and the octave-3 values, halves rounded up (B: 987.75 -> 988).
      {"MS T255 L8 O2A O3A O4A O5A O3C G B",
       {{440, 51},
        {0, 17},
        {880, 51},
        {0, 17},
        {1760, 51},
        {0, 17},
        {3520, 51},
        {0, 17},
        {523, 51},
        {0, 17},
        {784, 51},
        {0, 17},
        {988, 51},
        {0, 17}}},
      // The start values: T120, O4, L4, normal: d = 291.
      {"C", {{1047, 254}, {0, 36}}},
      // Spaces and semicolons between commands are skipped.
      {" ;T255; ;L64;;C", {{1047, 7}, {0, 1}}},
  };
  for (const NoteCase& c : cases) {
    resetProgram(MachineConfig{});
    playMusic(c.text);
    EXPECT_EQ(queued(), c.expected) << c.text;
  }
}

TEST_F(MusicTest, SettingsPersistAcrossStringsUntilTheProgramIsReset) {
  playMusic("MB");
  playMusic("MS");
  playMusic("t255");
  playMusic("L8O3");
  playMusic("C");
  EXPECT_EQ(queued(), (Entries{{523, 51}, {0, 17}}));
  // Background mode persisted too: the string returned as soon as it was queued.
  EXPECT_LT(pc().now(), pc().speaker().entries().front().end);

  resetProgram(MachineConfig{});
  playMusic("A");
  EXPECT_EQ(queued(), (Entries{{1760, 254}, {0, 36}}));
}

TEST_F(MusicTest, IllegalFunctionCallStopsTheStringAndKeepsWhatCameBefore) {
  struct FaultCase {
    const char* text;
    Entries expected;  // the entries queued before the fault
  };
  const FaultCase cases[] = {
      {"MS T255 L8 C X D", {{1047, 51}, {0, 17}}},  // no such command
      {"MS T255 L8 C P D", {{1047, 51}, {0, 17}}},  // P needs its number
      {"P0", {}},
      {"P65", {}},
      {"T31", {}},
      {"T256", {}},
      {"T", {}},
      {"O7", {}},
      {"L0", {}},
      {"L65", {}},
      {"A65", {}},
      {"M", {}},
      {"MN", {}},                       // commands the carols never use are not known
      {"C+", {{1047, 254}, {0, 36}}},   // "+" is no sharp here; the C before it sounds
      {"A.8", {{1760, 381}, {0, 54}}},  // dots come after the length
      {"O000004", {}},                  // five digits (octave 0), then a digit that is no command
      {"L1..........................................", {}},  // dots beyond 16 bits of units
  };
  for (const FaultCase& c : cases) {
    resetProgram(MachineConfig{});
    const std::string err = playCapturingErrors(c.text);
    EXPECT_NE(err.find("Illegal function call"), std::string::npos) << c.text;
    const Entries& expected = c.expected;
    EXPECT_EQ(queued(), expected) << c.text;
  }

  // Five digits are a number; settings made before a fault stay, and the program goes on.
  resetProgram(MachineConfig{});
  EXPECT_EQ(playCapturingErrors("T00255"), "");
  EXPECT_NE(playCapturingErrors("MS T255 L8 O7").find("Illegal function call"), std::string::npos);
  EXPECT_EQ(playCapturingErrors("C"), "");
  EXPECT_EQ(queued(), (Entries{{1047, 51}, {0, 17}}));
}

TEST_F(MusicTest, FullQueueBlocksTheWriterUntilTheHeadEntryEnds) {
  // One pause sounds and 256 wait: the queue is full, but all of it went in at once (a pause
  // lasts far longer than reading it).
  playMusic("MB T32 " + repeat("P64", 257));
  const Speaker& speaker = pc().speaker();
  ASSERT_EQ(speaker.entries().size(), 257u);
  const VTime headEnd = speaker.entries().front().end;
  EXPECT_LT(pc().now(), headEnd);
  EXPECT_EQ(speaker.waiting(pc().now()), 256);

  playMusic("P64");
  EXPECT_EQ(pc().now(), headEnd);
  EXPECT_EQ(speaker.waiting(pc().now()), 256);
  EXPECT_EQ(speaker.entries().back().start, speaker.entries()[256].end);
}

TEST_F(MusicTest, WaitTuneReturnsWhenTheCarolsLastSilenceHasEnded) {
  playMusic("MB MS T255 L8 " + repeat("CDEFGAB", 20));
  const VTime carolEnd = pc().speaker().queueEnd();
  ASSERT_EQ(pc().speaker().entries().back().hz, 0);
  ASSERT_LT(pc().now(), carolEnd);

  playMusic("MFP8");
  EXPECT_EQ(pc().now(), carolEnd);
  const SpeakerEntry& pause = pc().speaker().entries().back();
  EXPECT_EQ(pause.hz, 0);
  EXPECT_EQ(pause.units, 68);
  EXPECT_EQ(pause.start, carolEnd);

  // Foreground from now on: the next note starts only when the pause has ended.
  playMusic("C");
  EXPECT_EQ(pc().now(), pause.end + kTicksPerSpeakerUnit * 51);
}

TEST_F(MusicTest, ForegroundStartsEachEntryWhenTheOneBeforeEnds) {
  playMusic("MS T255 L8 CD");
  const auto& e = pc().speaker().entries();
  ASSERT_EQ(e.size(), 4u);
  for (std::size_t i = 1; i < e.size(); ++i)
    EXPECT_EQ(e[i].start, e[i - 1].end);
  // Returns once the last entry (D's silence) has started, while it still sounds.
  EXPECT_EQ(pc().now(), e.back().start);
}

TEST_F(MusicTest, EmptyStringLeavesTheQueueAlone) {
  for (const char* mode : {"MB", "MF"}) {
    resetProgram(MachineConfig{});
    playMusic(std::string(mode) + "T32 L1 C");  // a long note, still sounding
    const VTime before = pc().now();
    const Entries entries = queued();
    ASSERT_LT(before, pc().speaker().queueEnd());
    playMusic("");
    EXPECT_EQ(pc().now(), before) << mode;
    EXPECT_EQ(queued(), entries) << mode;
  }
}

TEST_F(MusicTest, BeepIsQueuedLikeANote) {
  playMusic("MB T255 L8 C");
  const VTime carolEnd = pc().speaker().queueEnd();
  beep();
  EXPECT_EQ(queued().back(), (std::pair<int, int>{800, 128}));
  EXPECT_EQ(pc().speaker().entries().back().start, carolEnd);
  EXPECT_LT(pc().now(), carolEnd);  // background: no wait

  playMusic("MF");
  beep();  // foreground: waits for the first beep to end
  EXPECT_EQ(pc().now(), carolEnd + 128 * kTicksPerSpeakerUnit);
}

// True when text cell (row, col) shows glyph `ch`.
bool cellShows(int row, int col, char ch) {
  const std::uint8_t* glyph = kFont8x8[static_cast<unsigned char>(ch)];
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      const int want = (glyph[gy] >> (7 - gx)) & 1 ? 3 : 0;
      if (pc().pixel(8 * (col - 1) + gx, 8 * (row - 1) + gy) != want) return false;
    }
  }
  return true;
}

bool showsBreak(int row) {
  const std::string text = "*Break*";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!cellShows(row, static_cast<int>(i) + 1, text[i])) return false;
  }
  return true;
}

TEST_F(MusicTest, CtrlBreakWhileWaitingForRoomEndsTheProgram) {
  Machine& m = pc();
  m.writeText(5, 10, "Hi");
  playMusic("MB T32 " + repeat("P64", 257));
  // Ctrl-Break is looked at only while waiting for room: a string that fits returns.
  m.keyboard().pressBreak();
  const VTime before = m.now();
  EXPECT_THROW(playMusic("P64"), ProgramEnd);
  EXPECT_GT(m.now(), before);
  EXPECT_TRUE(showsBreak(6));  // the carriage return went to the start of the next row

  // On the last row, the line feed moves the screen up one text row.
  resetProgram(MachineConfig{});
  m.writeText(24, 1, "Up");
  m.writeText(25, 3, "x");
  playMusic("MB T32 " + repeat("P64", 257));
  m.keyboard().pressBreak();
  EXPECT_THROW(playMusic("P64"), ProgramEnd);
  EXPECT_TRUE(cellShows(23, 1, 'U'));
  EXPECT_TRUE(cellShows(24, 3, 'x'));
  EXPECT_TRUE(showsBreak(25));
}

TEST_F(MusicTest, CtrlBreakIsNotLookedAtWithoutAWaitForRoom) {
  Machine& m = pc();
  m.keyboard().pressBreak();
  playMusic("MB T255 L8 CDE");            // room to spare
  playMusic("MF C");                      // waiting for the end is no wait for room
  EXPECT_TRUE(m.keyboard().takeBreak());  // still pending
}

}  // namespace
}  // namespace yule
