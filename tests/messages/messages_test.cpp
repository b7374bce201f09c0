// Messages: text from the user reaches the terminal as escapes, never as codes it acts on.
#include "messages/messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace yule {
namespace {

TEST(Messages, UserTextIsShownAsEscapes) {
  const struct {
    std::string text, expect;
  } rows[] = {
      {"Bob & Alice / Stra\xc3\x9f"
       "e \xe2\x80\x94 \xf0\x9f\x8e\x84",
       "Bob & Alice / Stra\xc3\x9f"
       "e \xe2\x80\x94 \xf0\x9f\x8e\x84"},
      {"A\xc2\x9b"
       "31mB",
       "A\\x9b31mB"},                                     // C1 CSI
      {"\x1b[2J\x07", "\\x1b[2J\\x07"},                   // ESC sequence, bell
      {"line\nforged\r\t", "line\\x0aforged\\x0d\\x09"},  // no second line
      {"evil\xe2\x80\xaegpj.exe", "evil\\u202egpj.exe"},  // right-to-left override
      {"\xe2\x81\xa6x\xe2\x81\xa9\xe2\x80\x8f", "\\u2066x\\u2069\\u200f"},  // isolates, RLM
      {"\x7f", "\\x7f"},
      {"\xff\xfe bin\xc3", "\\xff\\xfe bin\\xc3"},              // not UTF-8
      {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(shown(r.text), r.expect) << r.expect;
  EXPECT_EQ(messageLine("--card: A\xc2\x9b"), "yulecard: --card: A\\x9b\n");
}

TEST(Messages, AWriteToAClosedPipeIsLostQuietly) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const int saved = dup(STDERR_FILENO);
  dup2(fds[1], STDERR_FILENO);
  // SIGPIPE as a program gets it by default: the message must still not end the process.
  struct sigaction dfl {
  }, old{};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, &old);
  message("nobody reads this");
  sigaction(SIGPIPE, &old, nullptr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(fds[1]);
  SUCCEED();
}

}  // namespace
}  // namespace yule
