#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/program_end.h"

namespace yule {
namespace {

std::vector<Keyboard::Key> script(const char* text) {
  std::vector<Keyboard::Key> keys;
  std::string error;
  EXPECT_TRUE(Keyboard::parseScript(text, keys, error)) << error;
  return keys;
}

// Script keys are the PC's key words: a character with its key's scan code, or 0 and the
// scan code of a key without a character.
TEST(KeyScript, ParsesToTheKeysWords) {
  const auto keys = script(
      "aZ1!{Enter}{Esc}{Space}{Backspace}{Tab}{Up}{Down}{Left}{Right}{F1}{F10}{Home}{Delete}\xe9");
  const std::vector<std::uint16_t> expected = {0x1E61, 0x2C5A, 0x0231, 0x0221, 0x1C0D, 0x011B,
                                               0x3920, 0x0E08, 0x0F09, 0x4800, 0x5000, 0x4B00,
                                               0x4D00, 0x3B00, 0x4400, 0x4700, 0x5300, 0x00E9};
  ASSERT_EQ(keys.size(), expected.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(keys[i].word(), expected[i]) << "key " << i;
  std::vector<Keyboard::Key> out;
  std::string error;
  EXPECT_FALSE(Keyboard::parseScript("{Bogus}", out, error));
  EXPECT_NE(error.find("Bogus"), std::string::npos);
  EXPECT_NE(error.find("{F10}"), std::string::npos) << error;
  EXPECT_FALSE(Keyboard::parseScript("ab{Enter", out, error));
}

TEST(PcKeys, NamedConstructorsGiveTheBiosWords) {
  EXPECT_EQ(Key::control('a').word(), 0x1E01);
  EXPECT_EQ(Key::control('Z').word(), 0x2C1A);
  EXPECT_EQ(Key::function(1), Key::named("F1"));
  EXPECT_EQ(Key::function(10).word(), 0x4400);
  EXPECT_EQ(Key::typing('\r'), Key::named("Enter"));
  EXPECT_EQ(Key::typing('|').word(), 0x2B7C);
  EXPECT_EQ(Key::typing('/').word(), 0x352F);
  EXPECT_EQ(Key::extended(72), Key::named("Up"));
}

TEST(KeyScript, EachKeyGoesToTheNextReadAndEmptyingNeverUsesOne) {
  Keyboard kb;
  kb.setScript(script("1{F1}x"), true);
  kb.press(Key::typing('z'));  // a real key waiting in the buffer
  kb.flush();                  // emptying throws the buffer away, not the script
  EXPECT_EQ(kb.read(), "1");
  kb.flush();
  EXPECT_EQ(kb.read(), (std::string{'\0', 59}));
  char c = 'q';
  ASSERT_TRUE(kb.readChar(c));
  EXPECT_EQ(c, 'x');
  // The script is used up: the next read ends the run, whether it waits or not.
  EXPECT_THROW(kb.read(), ProgramEnd);
  EXPECT_THROW(kb.readChar(c), ProgramEnd);
  kb.flush();  // emptying still does not end it
}

TEST(KeyScript, WaitingReadOfAnExtendedKeyLeavesTheScanCodeToBeEmptied) {
  Keyboard kb;
  kb.setScript(script("{Up}a"), false);
  char c = 'q';
  ASSERT_TRUE(kb.readChar(c));
  EXPECT_EQ(c, '\0');
  EXPECT_FALSE(kb.bufferEmpty());
  kb.flush();
  EXPECT_EQ(kb.read(), "a");
  // With a window the real keyboard takes over after the script.
  EXPECT_EQ(kb.read(), "");
  kb.press(Key::named("Down"));
  EXPECT_EQ(kb.read(), (std::string{'\0', 80}));
}

// A key without a character reads as 0 and its scan code: both at once without waiting, one
// after the other when waiting, and the scan codes left by waiting reads come first, the latest
// first, ahead of the buffer.
TEST(KeyScript, ReadsOfKeysWithoutACharacter) {
  Keyboard kb;
  kb.setScript(script("{F1}{F2}"), false);
  kb.press(Key::typing('x'));
  kb.press(Key::named("Left"));
  char c = 'q';
  ASSERT_TRUE(kb.readChar(c));
  EXPECT_EQ(c, '\0');
  ASSERT_TRUE(kb.readChar(c));
  EXPECT_EQ(c, '\0');
  EXPECT_EQ(kb.read(), std::string(1, 60));  // F2's scan code
  ASSERT_TRUE(kb.readChar(c));
  EXPECT_EQ(c, 59);  // F1's
  EXPECT_EQ(kb.read(), "x");
  ASSERT_TRUE(kb.readChar(c));
  EXPECT_EQ(c, '\0');
  ASSERT_TRUE(kb.readChar(c));
  EXPECT_EQ(c, 75);
  EXPECT_TRUE(kb.bufferEmpty());
  EXPECT_FALSE(kb.readChar(c));
}

// A host learns what became of its keys: the pressed keys leave in order, each taken by a read or
// thrown away by emptying; scripted keys and the scan codes left to read are not counted as keys.
TEST(KeyScript, CountsTheReadsAndWhatBecameOfThePressedKeys) {
  Keyboard kb;
  kb.setScript(script("1"), false);
  kb.press(Key::typing('a'));
  kb.press(Key::named("Up"));
  kb.press(Key::typing('b'));
  EXPECT_EQ(kb.read(), "1");
  EXPECT_EQ(kb.read(), "a");
  char c = 'q';
  ASSERT_TRUE(kb.readChar(c));  // Up: 0, its scan code left to read
  EXPECT_EQ(kb.keysTaken(), 2u);
  kb.flush();
  EXPECT_EQ(kb.keysThrownAway(), 1u);  // b
  EXPECT_EQ(kb.read(), "");
  EXPECT_FALSE(kb.readChar(c));
  EXPECT_EQ(kb.reads(), 5u);
  EXPECT_EQ(kb.keysTaken(), 2u);
}

TEST(KeyScript, MachineWaitKeyAdvancesTimeUntilAKeyComes) {
  pc().reset();
  pc().keyboard().setScript({}, false);
  // No host: a wait with nothing scripted spins virtual time; give it a key from the buffer.
  pc().keyboard().press(Key::typing('E'));
  EXPECT_EQ(pc().waitKey(), 'E');
  pc().keyboard().setScript({}, true);
  EXPECT_THROW(pc().waitKey(), ProgramEnd);
}

}  // namespace
}  // namespace yule
