#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/program_end.h"

namespace yule {
namespace {

std::vector<Keyboard::Key> script(const char* text) {
  std::vector<Keyboard::Key> keys;
  std::string error;
  EXPECT_TRUE(Keyboard::parseScript(text, keys, error)) << error;
  return keys;
}

TEST(KeyScript, Parses) {
  const auto keys = script("a{Enter}{Esc}{Space}{Backspace}{Tab}{Up}{Down}{Left}{Right}{F1}{F10}");
  const std::vector<Keyboard::Key> expected = {"a",
                                               "\r",
                                               "\x1b",
                                               " ",
                                               "\b",
                                               "\t",
                                               std::string{'\0', 72},
                                               std::string{'\0', 80},
                                               std::string{'\0', 75},
                                               std::string{'\0', 77},
                                               std::string{'\0', 59},
                                               std::string{'\0', 68}};
  EXPECT_EQ(keys, expected);
  std::vector<Keyboard::Key> out;
  std::string error;
  EXPECT_FALSE(Keyboard::parseScript("{Bogus}", out, error));
  EXPECT_NE(error.find("Bogus"), std::string::npos);
  EXPECT_FALSE(Keyboard::parseScript("ab{Enter", out, error));
}

TEST(KeyScript, EachKeyGoesToTheNextReadAndEmptyingNeverUsesOne) {
  Keyboard kb;
  kb.setScript(script("1{F1}x"), true);
  kb.press("z");  // a real key waiting in the buffer
  kb.flush();     // emptying throws the buffer away, not the script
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
  kb.press(std::string{'\0', 80});
  EXPECT_EQ(kb.read(), (std::string{'\0', 80}));
}

TEST(KeyScript, MachineWaitKeyAdvancesTimeUntilAKeyComes) {
  pc().reset();
  pc().keyboard().setScript({}, false);
  // No host: a wait with nothing scripted spins virtual time; give it a key from the buffer.
  pc().keyboard().press("E");
  EXPECT_EQ(pc().waitKey(), 'E');
  pc().keyboard().setScript({}, true);
  EXPECT_THROW(pc().waitKey(), ProgramEnd);
}

}  // namespace
}  // namespace yule
