#include "host/printer/delivery.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <utility>

extern char** environ;

namespace yule {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kKillGrace = std::chrono::seconds(2);

int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

int waitMs(Clock::time_point deadline) {
  const int left = msLeft(deadline);
  return left < kBusyWaitMs ? left : kBusyWaitMs;
}

}  // namespace

ssize_t writeNoSignal(int fd, const void* data, std::size_t size) {
  // SIGPIPE is blocked for the write; one that the write raised is taken back before the old
  // mask returns, so that the process never sees it even where it is not ignored.
  sigset_t pipeOnly, old;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  sigset_t pending;
  sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t n = ::write(fd, data, size);
  const int err = errno;
  if (!pendingBefore) {
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return n;
}

void Delivery::start(int fd, std::vector<std::uint8_t> bytes, bool untilRead, int timeoutMs) {
  fd_ = fd;
  bytes_ = std::move(bytes);
  done_ = 0;
  untilRead_ = untilRead;
  timeoutMs_ = timeoutMs;
  unread_ = -1;
  error_ = 0;
  deadline_ = Clock::now() + std::chrono::milliseconds(timeoutMs_);
}

Delivery::Step Delivery::fail(int err) {
  error_ = err;
  fd_ = -1;
  return Step::kFailed;
}

Delivery::Step Delivery::step() {
  while (done_ < bytes_.size()) {
    const ssize_t n = writeNoSignal(fd_, bytes_.data() + done_, bytes_.size() - done_);
    if (n > 0) {
      done_ += static_cast<std::size_t>(n);
      deadline_ = Clock::now() + std::chrono::milliseconds(timeoutMs_);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (Clock::now() >= deadline_) return fail(ETIMEDOUT);
      pollfd f{fd_, POLLOUT, 0};
      ::poll(&f, 1, waitMs(deadline_));
      if ((f.revents & POLLERR) && !(f.revents & POLLOUT)) return fail(EPIPE);
      return Step::kBusy;
    }
    return fail(n < 0 ? errno : EIO);
  }
  if (untilRead_) {
    // Written is not yet read: a reader that goes now would lose what is left in the pipe.
    int unread = 0;
    if (::ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0) {
      if (unread != unread_) {
        unread_ = unread;
        deadline_ = Clock::now() + std::chrono::milliseconds(timeoutMs_);
      }
      if (Clock::now() >= deadline_) return fail(ETIMEDOUT);
      pollfd f{fd_, 0, 0};
      ::poll(&f, 1, waitMs(deadline_));
      if (f.revents & (POLLERR | POLLHUP)) return fail(EPIPE);
      return Step::kBusy;
    }
  }
  fd_ = -1;
  return Step::kDone;
}

pid_t spawnCommand(const char* command, int& input) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, p[0], 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The command gets the signals as a command from a shell would, and a group of its own, so
  // that ending it ends whatever it started too.
  sigset_t none, pipeOnly;
  sigemptyset(&none);
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &pipeOnly);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  char sh[] = "sh", dashC[] = "-c";
  std::string text = command;
  char* argv[] = {sh, dashC, text.data(), nullptr};
  pid_t pid = -1;
  const int err = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(p[0]);
  if (err != 0) {
    ::close(p[1]);
    errno = err;
    return -1;
  }
  fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);
  input = p[1];
  return pid;
}

bool processEnded(pid_t pid, int& status) {
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      status = 0;
      return true;  // not ours to wait for any more
    }
    return false;
  }
}

CommandEnder::CommandEnder(pid_t pid) : pid_(pid), killAt_(Clock::now() + kKillGrace) {
  ::kill(-pid_, SIGTERM);
  ::kill(pid_, SIGTERM);  // in case it has not reached its own group yet
}

bool CommandEnder::step() {
  if (!reaped_) {
    int status = 0;
    reaped_ = processEnded(pid_, status);
  }
  // The group outlives its leader while anything it started runs on.
  if (reaped_ && ::kill(-pid_, 0) != 0 && errno == ESRCH) return true;
  // What the system does not reap for us (a zombie whose new parent never waits) stops the
  // wait a second after the SIGKILL.
  if (killed_ && Clock::now() >= killAt_ + std::chrono::seconds(1)) return true;
  if (!killed_ && Clock::now() >= killAt_) {
    ::kill(-pid_, SIGKILL);
    if (!reaped_) ::kill(pid_, SIGKILL);
    killed_ = true;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(killed_ ? 1 : 5));
  return false;
}

void CommandEnder::finish() {
  while (!step()) {
  }
}

}  // namespace yule
