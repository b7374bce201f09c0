#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "host/printer/printer_targets.h"

namespace yule {

namespace {

using Clock = std::chrono::steady_clock;

std::string seconds(int ms) {
  // Rounds up, so 1500 ms reads as 2 s.
  return std::to_string((ms + 999) / 1000) + " s";
}

// Whether `fd` is the file that `path` names now.
bool stillNamed(int fd, const std::filesystem::path& path) {
  struct stat named, open;
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

FileTarget::FileTarget(std::filesystem::path path, PrinterLog log)
    : path_(std::move(path)), log_(std::move(log)), delivery_(std::make_unique<Delivery>()) {}

FileTarget::~FileTarget() {
  const std::string name = path_.string();
  if (kind_ == Kind::kDevice) {
    if (cardStarted_) log_("printer: the run ended in the middle of a card on " + name);
  } else if (delivering_) {
    log_("printer: the run ended while " + name + " was taking a card; its reader may have part");
  } else if (!card_.empty()) {
    log_("printer: the run ended in the middle of a card; it was not written to " + name +
         (wholeSize_ > 0 ? ", which keeps the whole cards before it" : ""));
  }
  if (created_ && kind_ == Kind::kFile && wholeSize_ == 0) removeMade();
  closeTarget();
}

// A file that the run made and never gave a whole card goes again, but only while it is still
// empty and locked by this run: never one that another run has taken since.
void FileTarget::removeMade() {
  const int fd = fd_ >= 0 ? fd_ : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if ((fd == fd_ || ::flock(fd, LOCK_EX | LOCK_NB) == 0) && stillNamed(fd, path_) &&
      ::fstat(fd, &st) == 0 && st.st_dev == madeDev_ && st.st_ino == madeIno_ && st.st_size == 0)
    ::unlink(path_.c_str());
  if (fd != fd_) ::close(fd);
}

void FileTarget::closeTarget() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  delivering_ = false;
  delivery_->clear();
}

std::uint8_t FileTarget::fail(int err) {
  std::string reason = std::strerror(err);
  if (kind_ == Kind::kPipe && err == EPIPE) {
    reason = "its reader went before it had read the whole card";
  } else if (err == ETIMEDOUT) {
    reason = "nothing has been read for " + seconds(busyTimeoutMs_);
  }
  log_("printer: " + path_.string() + ": " + reason);
  if (kind_ == Kind::kFile && fd_ >= 0 && ::ftruncate(fd_, wholeSize_) != 0) {
    log_("printer: " + path_.string() +
         ": cannot cut the unfinished card off: " + std::strerror(errno));
  }
  closeTarget();
  card_.clear();
  pageEnds_.restart();
  cardStarted_ = false;
  return err == ETIMEDOUT ? printer_status::kTimeOut : statusForWriteError(err);
}

std::uint8_t FileTarget::openTarget() {
  // Without O_NONBLOCK a FIFO with no reader would hold the open for ever.
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  bool made = false;
  for (int tries = 0;; ++tries) {
    // Made by this run only if no one else made it first (O_EXCL), else opened as it is; a link
    // that leads nowhere yet makes its target.
    fd_ = ::open(path_.c_str(), flags | O_CREAT | O_EXCL, 0666);
    made = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = ::open(path_.c_str(), flags);
    if (fd_ < 0 && errno == ENOENT) {
      fd_ = ::open(path_.c_str(), flags | O_CREAT, 0666);
      made = fd_ >= 0;
    }
    if (fd_ < 0) break;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) break;
    // One run at a time prints to a file: a second one fails at its first card, told why, and
    // never mixes its cards in.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
      log_("printer: " + path_.string() + " is being printed to by another program");
      return printer_status::kTimeOut;
    }
    // Locked, but perhaps only once the run that had it removed it: then again, afresh.
    if (stillNamed(fd_, path_) || tries >= 10) break;
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0 && errno == ENXIO) {
    // A FIFO that nobody reads yet: wait for a reader, as for a printer coming on line.
    if (!waitingForReader_) {
      waitingForReader_ = true;
      readerDeadline_ = Clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
    }
    if (Clock::now() < readerDeadline_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kBusyWaitMs));
      return printer_status::kBusy;
    }
    waitingForReader_ = false;
    log_("printer: no program has read " + path_.string() + " for " + seconds(busyTimeoutMs_));
    return printer_status::kTimeOut;
  }
  waitingForReader_ = false;
  if (fd_ < 0) {
    log_("printer: cannot open " + path_.string() + ": " + std::strerror(errno));
    return printer_status::kTimeOut;
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0) st.st_mode = S_IFREG;
  if (!openedBefore_ && made) {
    created_ = true;
    madeDev_ = st.st_dev;
    madeIno_ = st.st_ino;
  }
  openedBefore_ = true;
  kind_ = S_ISREG(st.st_mode)                            ? Kind::kFile
          : S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? Kind::kPipe
                                                         : Kind::kDevice;
  return printer_status::kReady;
}

std::uint8_t FileTarget::deliver() {
  switch (delivery_->step()) {
    case Delivery::Step::kBusy:
      return printer_status::kBusy;
    case Delivery::Step::kFailed:
      return fail(delivery_->error());
    case Delivery::Step::kDone:
      break;
  }
  delivering_ = false;
  if (kind_ == Kind::kFile) {
    wholeSize_ += static_cast<long long>(delivery_->written());
  }
  if (kind_ != Kind::kDevice) cardDelivered();  // a whole card, read or written
  delivery_->clear();
  return printer_status::kReady;
}

std::uint8_t FileTarget::print(std::uint8_t byte) {
  // The same byte again, offered while the last answer was busy.
  if (delivering_) {
    const std::uint8_t status = deliver();
    if (status == printer_status::kReady && kind_ == Kind::kDevice) {
      cardStarted_ = !pageEnds_.feed(byte);
      if (!cardStarted_) cardDelivered();
    }
    return status;
  }
  if (fd_ < 0) {
    const std::uint8_t status = openTarget();
    if (status != printer_status::kReady) return status;
  }
  if (kind_ == Kind::kDevice) {
    delivery_->start(fd_, {byte}, false, busyTimeoutMs_);
    delivering_ = true;
    return print(byte);
  }
  card_.push_back(byte);
  if (!pageEnds_.feed(byte)) return printer_status::kReady;
  if (kind_ == Kind::kFile) {
    // The run's first card replaces what the file held; each later one is added to the end.
    if (!emptied_) {
      if (::ftruncate(fd_, 0) != 0) return fail(errno);
      emptied_ = true;
    }
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) return fail(errno);
    wholeSize_ = end;
  }
  delivery_->start(fd_, std::move(card_), kind_ == Kind::kPipe, busyTimeoutMs_);
  card_.clear();
  delivering_ = true;
  return deliver();
}

}  // namespace yule
