#pragma once
// The program's messages on standard error: one line each, "yulecard: TEXT". Text that came from
// the user (names, paths, the contents of files) can hold anything, so a message shows every
// byte that could move the cursor, recolour the terminal or turn the line around as an escape:
// control characters and invalid UTF-8 as \xNN, C1 codes as \x9b (their code point), and the
// invisible marks that change the direction of text as \u202e. Writing a message never ends the
// program: a terminal that has gone away (EPIPE, EIO) loses the message, nothing else.
#include <string>
#include <string_view>

namespace yule {

// `text` with every character that a terminal would act on, or that changes the direction of
// the text around it, shown as an escape. Printable text, UTF-8 included, is kept as it is.
std::string shown(std::string_view text);

// The whole line that message() writes for `text`: "yulecard: " + shown(text) + "\n".
std::string messageLine(std::string_view text);

// Writes messageLine(text) to standard error in one write, and ignores a failed write.
void message(std::string_view text);

// Writes text that carries its own "yulecard: " where it wants one (a usage error and its
// hint, a list under a message), each of its lines shown as shown() would, in one write.
void messageLines(std::string_view text);

// Why a call failed, for messages: strerror(err), e.g. "No space left on device".
std::string reason(int err);

}  // namespace yule
