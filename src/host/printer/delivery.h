#pragma once
// What the file and pipe targets share: a card handed to a pipe, a FIFO or a file in short steps,
// so that the program keeps running while the reader is slow, and commands that are ended for
// good when they are no longer wanted.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace yule {

// The longest a target waits in one call before it answers busy.
inline constexpr int kBusyWaitMs = 10;
// How long a printer may make no progress before it counts as timed out.
inline constexpr int kPrinterTimeoutMs = 30000;

// Writes to `fd` without ever raising SIGPIPE: a reader that has gone is EPIPE. Returns what
// write() returns, with errno.
ssize_t writeNoSignal(int fd, const void* data, std::size_t size);

// A card on its way into a file descriptor (opened with O_NONBLOCK for a pipe or FIFO).
class Delivery {
 public:
  enum class Step { kBusy, kDone, kFailed };

  // Starts handing `bytes` to `fd`. With `untilRead` (a pipe or FIFO) the card counts as
  // delivered only once the reader has read all of it. `timeoutMs` is how long the reader may
  // take no byte.
  void start(int fd, std::vector<std::uint8_t> bytes, bool untilRead, int timeoutMs);
  // Moves the card on for at most kBusyWaitMs. kFailed leaves the reason in error():
  // ETIMEDOUT, EPIPE (the reader went before it had read it all) or the errno of a failed write.
  Step step();
  bool active() const { return fd_ >= 0; }
  int error() const { return error_; }
  std::size_t written() const { return done_; }
  // Forgets the card (the descriptor is the caller's).
  void clear() { *this = Delivery{}; }

 private:
  Step fail(int err);

  int fd_ = -1;
  std::vector<std::uint8_t> bytes_;
  std::size_t done_ = 0;
  bool untilRead_ = false;
  int timeoutMs_ = kPrinterTimeoutMs;
  int unread_ = -1;  // what the reader had still to read at the last look
  std::chrono::steady_clock::time_point deadline_;
  int error_ = 0;
};

// A command run through /bin/sh -c in a process group of its own, its standard input the read
// end of a pipe whose write end (non-blocking) is `input`. Returns the process id (which is also
// the group's), or -1 with errno.
pid_t spawnCommand(const char* command, int& input);

// Ends a command for good: SIGTERM to its process group, SIGKILL to the group after 2 s, and the
// process reaped. A step at a time: each call waits at most kBusyWaitMs and returns true once
// the command and its group are gone.
class CommandEnder {
 public:
  explicit CommandEnder(pid_t pid);
  bool step();
  // All at once, for the end of the run.
  void finish();

 private:
  pid_t pid_;
  bool reaped_ = false;
  bool killed_ = false;
  std::chrono::steady_clock::time_point killAt_;
};

// Whether a process has ended: true, with its wait status, once it has (and is reaped).
bool processEnded(pid_t pid, int& status);

}  // namespace yule
