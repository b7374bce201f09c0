/*
 * Feeds a child program a byte stream through a socket at its fd 3 and gathers its messages in an
 * unlinked temporary file. start() spawns the child and, for a queued run, a thread that empties
 * the queue write() fills; otherwise write() sends on the caller's own thread. mutex_ guards the
 * queue, its byte count and the two flags, and both sides wait on changed_. finish() and stop()
 * close the input before they wait for the child, then report from its exit status and last
 * messages.
 */
#include "host/capture/ffmpeg_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace yule {

namespace {

// Moves `fd` to a number above the standard ones and fd 3, so that the child's dup2 onto them
// never meets it already there.
int aboveStandardFds(int fd) {
  if (fd > 3) return fd;
  // The copy gets the lowest free number from 10 up. A -1 from a failed open comes out as -1
  // again, which start() takes as having no message file.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  return moved;
}

// A file for ffmpeg's messages that nobody else sees and that goes away with us.
int anonymousFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/yulecard-ffmpeg-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

std::filesystem::path findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  // `<=` lets a trailing colon count as one more, empty entry, which means the current directory:
  // "/bin:" is searched as "/bin" and then ".".
  while (from <= dirs.size()) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string dir = to == from ? "." : dirs.substr(from, to - from);
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    from = to + 1;
  }
  return {};
}

// The child goes first: stop() still reads log_ and joins sender_, and destroying a thread that is
// still joinable would end the program.
FfmpegProcess::~FfmpegProcess() {
  if (pid_ > 0) stop();
  if (log_ >= 0) ::close(log_);
}

Status FfmpegProcess::start(const std::filesystem::path& program,
                            const std::vector<std::string>& args, bool queued) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return Status::failure(std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno));
  const int ours = ends[0];
  const int theirs = aboveStandardFds(ends[1]);
  ::shutdown(ours, SHUT_RD);
  const int buffer = 1 << 20;  // a few frames at a time, not one
  ::setsockopt(ours, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  log_ = log_ >= 0 ? log_ : aboveStandardFds(anonymousFile());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Without a message file the child keeps our own standard error.
  if (log_ >= 0) posix_spawn_file_actions_adddup2(&actions, log_, 2);
  // dup2 clears close-on-exec on the copy, so the child keeps the socket as fd 3 alone; the
  // descriptor it was copied from closes at the exec.
  posix_spawn_file_actions_adddup2(&actions, theirs, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  // A spawned child would otherwise inherit whatever signals the calling thread has blocked.
  posix_spawnattr_setsigmask(&attr, &none);
  // A group of its own: Ctrl-C in the terminal ends our run, which then ends the recording
  // properly, instead of stopping ffmpeg under it.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> strings;
  strings.push_back(program.filename().string());
  strings.insert(strings.end(), args.begin(), args.end());
  // The pointers lead into `strings`, so they are taken only once it is complete; a later
  // push_back could move the texts.
  std::vector<char*> argv;
  for (std::string& s : strings)
    argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int err = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(theirs);
  // Our copy of the child's end is closed by now on both paths. Were it left open, sends would not
  // fail once the child is gone.
  if (err != 0) {
    ::close(ours);
    return Status::failure("cannot run " + program.string() + ": " + std::strerror(err));
  }
  pid_ = pid;
  input_ = ours;
  closing_ = broken_ = false;
  // The thread reads input_ without the lock, so it starts only after the fields are set.
  if (queued) sender_ = std::thread([this] { sendQueued(); });
  return {};
}

// A stream socket may take part of a block: if 600 of 1000 bytes go, the next turn sends the other
// 400.
bool FfmpegProcess::send(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(input_, data, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FfmpegProcess::write(const std::uint8_t* data, std::size_t size) {
  if (!sender_.joinable()) return input_ >= 0 && send(data, size);
  std::unique_lock<std::mutex> lock(mutex_);
  if (input_ < 0 || broken_) return false;
  // The limit is checked before the block is added, so the queue can pass it by one block: at
  // exactly 64 MiB another 1 MiB still gets in, and the write after that waits. True means queued,
  // not sent; a failed send shows in a later write.
  changed_.wait(lock, [this] { return broken_ || queuedBytes_ <= kMaxQueuedBytes; });
  if (broken_) return false;
  queue_.emplace_back(data, data + size);
  queuedBytes_ += size;
  changed_.notify_all();
  return true;
}

void FfmpegProcess::sendQueued() {
  for (;;) {
    std::vector<std::uint8_t> block;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
      // The thread ends only when the queue is empty and closing_ is set, so a drain sends every
      // block first.
      if (queue_.empty()) return;
      block = std::move(queue_.front());
      queue_.pop_front();
    }
    // Sent with the lock released, so that write() can go on queueing while the child reads
    // slowly.
    const bool sent = send(block.data(), block.size());
    std::lock_guard<std::mutex> lock(mutex_);
    queuedBytes_ -= block.size();
    if (!sent) {
      // A writer waiting for room wakes to this flag and returns false; what was queued can no
      // longer be delivered.
      broken_ = true;
      queue_.clear();
      queuedBytes_ = 0;
    }
    changed_.notify_all();
    if (!sent) return;
  }
}

void FfmpegProcess::closeInput(bool drain) {
  if (input_ < 0) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    if (!drain) {
      queue_.clear();
      queuedBytes_ = 0;
      // A send blocked on a reader that has stopped reading returns at once.
      ::shutdown(input_, SHUT_WR);
    }
    changed_.notify_all();
  }
  // Joined without holding mutex_, which the thread needs to finish, and before the close, so that
  // it cannot send on a descriptor number already given to something else.
  if (sender_.joinable()) sender_.join();
  ::close(input_);
  input_ = -1;
}

// A negative timeout blocks until the child ends; otherwise it is polled every 10 ms. False means
// the deadline passed, and pid_ is kept so that stop() can still kill it.
bool FfmpegProcess::wait(int timeoutMs, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const pid_t r = ::waitpid(pid_, &status, timeoutMs < 0 ? 0 : WNOHANG);
    if (r == pid_) break;
    if (r < 0 && errno != EINTR) {
      status = 0;
      break;
    }
    if (r == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Once reaped, the number may go to another process, so it must not be signalled or waited for
  // again.
  pid_ = -1;
  return true;
}

Status FfmpegProcess::finish() {
  if (pid_ <= 0) return Status::failure("ffmpeg is not running");
  closeInput(true);
  int status = 0;
  wait(-1, status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return Status::failure(describe(status));
}

std::string FfmpegProcess::stop() {
  if (pid_ <= 0) return "ffmpeg is not running";
  closeInput(false);
  int status = 0;
  // Three seconds for it to end by itself now that its input is closed; after SIGKILL the second
  // wait needs no limit.
  if (!wait(3000, status)) {
    ::kill(pid_, SIGKILL);
    wait(-1, status);
    return "ffmpeg stopped reading and did not end: " + lastMessages();
  }
  return describe(status);
}

std::string FfmpegProcess::describe(int status) {
  std::string how;
  if (WIFEXITED(status)) {
    how = "ffmpeg exited with status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    how = std::string("ffmpeg was ended by signal ") + strsignal(WTERMSIG(status));
  } else {
    how = "ffmpeg stopped";
  }
  const std::string said = lastMessages();
  return said.empty() ? how : how + ": " + said;
}

// Its last three lines of messages, joined; its closing "Conversion failed!" says nothing new.
std::string FfmpegProcess::lastMessages() {
  if (log_ < 0) return "";
  std::string text;
  char buffer[4096];
  off_t at = 0;
  for (;;) {
    // pread leaves the file offset alone, which the child's writes share through the duplicated
    // descriptor.
    const ssize_t n = ::pread(log_, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
    // Only the end matters: past 1 MiB the text is cut to its last 64 KiB, which bounds the memory
    // used.
    if (text.size() > (1u << 20)) text.erase(0, text.size() - 65536);
  }
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    // ffmpeg redraws its progress line with a carriage return, so that ends a line too.
    std::size_t to = text.find_first_of("\r\n", from);
    if (to == std::string::npos) to = text.size();
    std::string line = text.substr(from, to - from);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (!line.empty() && line != "Conversion failed!") lines.push_back(line);
    from = to + 1;
  }
  std::string joined;
  // Of five lines this starts at index 2 and joins the last three.
  const std::size_t first = lines.size() > 3 ? lines.size() - 3 : 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (!joined.empty()) joined += "; ";
    joined += lines[i];
  }
  return joined;
}

}  // namespace yule
