#include "messages/messages.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace yule {

namespace {

const char kHex[] = "0123456789abcdef";

void appendByte(std::string& out, unsigned value) {
  out += "\\x";
  out += kHex[(value >> 4) & 0xf];
  out += kHex[value & 0xf];
}

void appendCodePoint(std::string& out, std::uint32_t cp) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4)
    out += kHex[(cp >> shift) & 0xf];
}

// The marks that reorder text without being seen: LRM, RLM, ALM, the embeddings and overrides
// (U+202A..U+202E) and the isolates (U+2066..U+2069).
bool changesDirection(std::uint32_t cp) {
  return cp == 0x200e || cp == 0x200f || cp == 0x061c || (cp >= 0x202a && cp <= 0x202e) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// The length of the well-formed UTF-8 sequence at `s[i]` (2 to 4) and its code point, or 0.
std::size_t utf8At(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned lead = byte(i);
  std::size_t length = 0;
  std::uint32_t low = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, cp = lead & 0x1f, low = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, cp = lead & 0x0f, low = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, cp = lead & 0x07, low = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3f);
  }
  if (cp < low || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return length;
}

}  // namespace

std::string shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) {
        appendByte(out, c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    std::uint32_t cp = 0;
    const std::size_t length = utf8At(text, i, cp);
    if (length == 0) {
      appendByte(out, c);  // not UTF-8: the byte itself
      ++i;
    } else if (cp < 0xa0) {
      appendByte(out, cp);  // a C1 control, as the code it stands for
      i += length;
    } else if (changesDirection(cp)) {
      appendCodePoint(out, cp);
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string messageLine(std::string_view text) {
  return "yulecard: " + shown(text) + "\n";
}

namespace {

// Writes `line` to standard error in one write, and ignores a failed write.
void writeToStderr(const std::string& line) {
  const int saved = errno;
  // A reader that has gone away must not end the program through SIGPIPE: the signal is held
  // back for this write, and taken off again if the write raised it.
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno == EPIPE && !wasPending) {
        const timespec now{0, 0};
        sigtimedwait(&pipe, nullptr, &now);
      }
      break;  // nobody to tell: the message is lost, the run goes on
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
}

}  // namespace

void message(std::string_view text) {
  writeToStderr(messageLine(text));
}

void messageLines(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    out += shown(text.substr(pos, end - pos)) + "\n";
    pos = end + 1;
  }
  writeToStderr(out);
}

std::string reason(int err) {
  return std::strerror(err);
}

}  // namespace yule
