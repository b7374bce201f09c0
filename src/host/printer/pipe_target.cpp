#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "host/printer/printer_targets.h"

extern char** environ;

namespace yule {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps a write to a pipe whose reader has gone from killing the program: SIGPIPE is blocked
// for the write, and one that the write raised is taken back before it is unblocked.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &old_);
    sigset_t pending;
    sigpending(&pending);
    pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeBlock() {
    if (!pendingBefore_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipeOnly_, nullptr, &none) < 0 && errno == EINTR) {
        }
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t pipeOnly_;
  sigset_t old_;
  bool pendingBefore_ = false;
};

// How a command ended, for the log.
std::string describeEnd(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("was ended by signal ") + strsignal(WTERMSIG(status));
  return "ended";
}

// Waits up to `ms` for `pid` to end. Returns true with its status when it did.
bool waitForExit(pid_t pid, int ms, int& status) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      status = 0;
      return true;  // not ours to wait for any more
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Time left until `deadline`, in whole milliseconds for poll().
int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// How long a command may take to end after its input is closed before we stop waiting for it
// (it may be a viewer that stays open); it is then left to run.
constexpr int kExitWaitMs = 2000;

}  // namespace

PipeTarget::PipeTarget(std::string command, PrinterLog log)
    : command_(std::move(command)), log_(std::move(log)) {}

PipeTarget::~PipeTarget() {
  if (fd_ >= 0) abandonCard();
  reap(true);
}

bool PipeTarget::start() {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) {
    log_(std::string("printer: cannot make a pipe: ") + std::strerror(errno));
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, p[0], 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, pipeOnly;
  sigemptyset(&none);
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &pipeOnly);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char sh[] = "sh", dashC[] = "-c";
  std::string command = command_;
  char* argv[] = {sh, dashC, command.data(), nullptr};
  pid_t pid = -1;
  const int err = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(p[0]);
  if (err != 0) {
    ::close(p[1]);
    log_("printer: cannot run '" + command_ + "': " + std::strerror(err));
    return false;
  }
  fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);
  fd_ = p[1];
  child_ = pid;
  return true;
}

bool PipeTarget::writeByte(std::uint8_t byte, std::uint8_t& status) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
  for (;;) {
    ssize_t n;
    int err;
    {
      SigpipeBlock block;
      n = ::write(fd_, &byte, 1);
      err = errno;
    }
    if (n == 1) return true;
    if (n < 0 && err == EINTR) continue;
    if (n < 0 && err == EAGAIN) {
      pollfd f{fd_, POLLOUT, 0};
      if (::poll(&f, 1, msLeft(deadline)) == 0) {
        log_("printer: '" + command_ + "' has not read the card for " +
             std::to_string(busyTimeoutMs_ / 1000) + " s");
        status = printer_status::kTimeOut;
        return false;
      }
      continue;
    }
    if (n >= 0) err = EIO;
    log_("printer: '" + command_ +
         "': " + (err == EPIPE ? std::string("the command stopped reading") : std::strerror(err)));
    status = statusForWriteError(err);
    return false;
  }
}

std::uint8_t PipeTarget::print(std::uint8_t byte) {
  reap(false);
  if (fd_ < 0 && !start()) return printer_status::kTimeOut;
  std::uint8_t status = printer_status::kReady;
  if (!writeByte(byte, status)) {
    abandonCard();
    return status;
  }
  return pageEnds_.feed(byte) ? finishCard() : printer_status::kReady;
}

std::uint8_t PipeTarget::finishCard() {
  // The card counts as printed once the command has read all of it.
  const auto deadline = Clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
  for (;;) {
    int unread = 0;
    if (::ioctl(fd_, FIONREAD, &unread) != 0 || unread == 0) break;
    pollfd f{fd_, 0, 0};
    ::poll(&f, 1, 20);
    if (f.revents & (POLLERR | POLLHUP)) {
      log_("printer: '" + command_ + "' ended before it had read the whole card");
      abandonCard();
      return printer_status::kIoError;
    }
    if (Clock::now() >= deadline) {
      log_("printer: '" + command_ + "' has not read the card for " +
           std::to_string(busyTimeoutMs_ / 1000) + " s");
      abandonCard();
      return printer_status::kTimeOut;
    }
  }
  ::close(fd_);
  fd_ = -1;
  const pid_t pid = std::exchange(child_, -1);
  int status = 0;
  if (!waitForExit(pid, kExitWaitMs, status)) {
    finished_.push_back(pid);
    return printer_status::kReady;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return printer_status::kReady;
  log_("printer: '" + command_ + "' " + describeEnd(status));
  return printer_status::kIoError;
}

void PipeTarget::abandonCard() {
  pageEnds_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) finished_.push_back(child_);
  child_ = -1;
  reap(false);
}

void PipeTarget::reap(bool wait) {
  std::vector<pid_t> running;
  for (pid_t pid : finished_) {
    int status = 0;
    if (!waitForExit(pid, wait ? kExitWaitMs : 0, status)) running.push_back(pid);
  }
  finished_ = std::move(running);
}

}  // namespace yule
