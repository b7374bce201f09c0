#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/printer/printer_targets.h"

namespace yule {

FileTarget::FileTarget(std::filesystem::path path, PrinterLog log)
    : path_(std::move(path)), log_(std::move(log)) {}

FileTarget::~FileTarget() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint8_t FileTarget::print(std::uint8_t byte) {
  if (fd_ < 0) {
    // The first card of the run starts the file afresh; after a failure, later cards add to it.
    const int mode = openedBefore_ ? O_APPEND : O_TRUNC;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | mode, 0666);
    if (fd_ < 0) {
      log_("printer: cannot open " + path_.string() + ": " + std::strerror(errno));
      return printer_status::kTimeOut;
    }
    openedBefore_ = true;
  }
  for (;;) {
    const ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return printer_status::kReady;
    if (n < 0 && errno == EINTR) continue;
    const int err = n < 0 ? errno : EIO;
    log_("printer: " + path_.string() + ": " + std::strerror(err));
    ::close(fd_);
    fd_ = -1;
    return statusForWriteError(err);
  }
}

}  // namespace yule
