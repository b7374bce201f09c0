#pragma once
// Reading a small file that someone else may have put there (a settings file, user-dirs.dirs, a
// key script) without trusting it: up to a stated size, and only from a regular file unless a
// stream is asked for, so that a link to /dev/zero, a FIFO nobody writes to or a folder is told
// at once instead of eating memory or waiting for ever.
#include <cstddef>
#include <filesystem>
#include <string>

namespace yule {

struct LimitedRead {
  enum Status { kRead, kMissing, kFailed } status = kFailed;
  std::string text;    // what was read, when kRead
  std::string error;   // "PATH: reason", when kFailed
  unsigned owner = 0;  // the file's owner and mode bits, of the very file read, when kRead
  unsigned mode = 0;
};

// What may be read besides a regular file.
enum class ReadFrom {
  kRegularFile,   // nothing else: a FIFO, device, socket or folder is refused without opening it
  kFileOrStream,  // also a FIFO, a pipe, a socket or a terminal (a key script as - or a FIFO)
};

// Reads `path` whole when it is at most `limit` bytes. A path that is not there is kMissing.
LimitedRead readLimited(const std::filesystem::path& path, std::size_t limit, ReadFrom from);

// The same for a file already open (standard input), named `name` in messages.
LimitedRead readLimitedFd(int fd, const std::string& name, std::size_t limit, ReadFrom from);

// "1 MB" for the messages that give a limit.
std::string sizeText(std::size_t bytes);

}  // namespace yule
