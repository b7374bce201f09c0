#pragma once
// A run of the ffmpeg program that reads a stream from us. Its input is a socket on its fd 3
// (written with MSG_NOSIGNAL, so a reader that has gone never raises SIGPIPE here); its own
// messages go to a file of ours, so that an error can name what ffmpeg said. A run started with
// a queue gets what we write through a thread of its own, so that its pace never holds up
// another run fed side by side (the sound's encoder beside the picture's).
#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "messages/status.h"

namespace yule {

// The program `name` as the PATH finds it, or "" when it is not there.
std::filesystem::path findOnPath(const std::string& name);

class FfmpegProcess {
 public:
  FfmpegProcess() = default;
  FfmpegProcess(const FfmpegProcess&) = delete;
  FfmpegProcess& operator=(const FfmpegProcess&) = delete;
  ~FfmpegProcess();

  // Starts `program` with `args` (after argv[0]); it reads its input as "pipe:3". With `queued`,
  // writes are queued (up to kMaxQueuedBytes) instead of waiting for it to read. A failure when
  // it cannot be started.
  Status start(const std::filesystem::path& program, const std::vector<std::string>& args,
               bool queued = false);
  bool running() const { return pid_ > 0; }

  // Sends bytes, or queues them; false once ffmpeg has stopped reading (then see stop()).
  bool write(const std::uint8_t* data, std::size_t size);
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;

  // Ends its input and waits for it to finish: a success when it exited with status 0, else a
  // failure that says how it ended, with its last messages.
  Status finish();
  // After a failed write: waits a little for it to end (then kills it) and says why it stopped.
  std::string stop();

 private:
  bool wait(int timeoutMs, int& status);
  std::string describe(int status);
  std::string lastMessages();
  bool send(const std::uint8_t* data, std::size_t size);
  void sendQueued();
  // Ends the input: sends what is queued first (`drain`) or throws it away, then closes it.
  void closeInput(bool drain);

  pid_t pid_ = -1;
  int input_ = -1;  // our end of its input
  int log_ = -1;    // the file that holds its messages (already unlinked)

  std::thread sender_;  // only for a run started with a queue
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::uint8_t>> queue_;
  std::size_t queuedBytes_ = 0;
  bool closing_ = false;
  bool broken_ = false;  // a send failed: ffmpeg has stopped reading
};

}  // namespace yule
