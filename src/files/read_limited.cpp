#include "files/read_limited.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace yule {

namespace {

LimitedRead failed(const std::string& name, const std::string& why) {
  LimitedRead r;
  r.status = LimitedRead::kFailed;
  r.error = name + ": " + why;
  return r;
}

// Why a file of this kind is not read, or "" when it may be.
std::string refusal(mode_t mode, ReadFrom from) {
  if (S_ISREG(mode)) return "";
  if ((S_ISFIFO(mode) || S_ISSOCK(mode)) && from == ReadFrom::kFileOrStream) return "";
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

}  // namespace

std::string sizeText(std::size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + " bytes";
}

LimitedRead readLimitedFd(int fd, const std::string& name, std::size_t limit, ReadFrom from) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed(name, std::strerror(errno));
  // A terminal is a stream a person types into; any other device is not a file to read.
  const bool terminal = S_ISCHR(st.st_mode) && ::isatty(fd) == 1;
  if (!(terminal && from == ReadFrom::kFileOrStream)) {
    const std::string why = refusal(st.st_mode, from);
    if (!why.empty()) return failed(name, why);
  }
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > limit)
    return failed(name, "larger than " + sizeText(limit) + ", not read");
  LimitedRead r;
  r.owner = st.st_uid;
  r.mode = st.st_mode;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(name, std::strerror(errno));
    }
    if (r.text.size() + static_cast<std::size_t>(n) > limit)
      return failed(name, "larger than " + sizeText(limit) + ", not read");
    r.text.append(buffer, static_cast<std::size_t>(n));
  }
  r.status = LimitedRead::kRead;
  return r;
}

LimitedRead readLimited(const std::filesystem::path& path, std::size_t limit, ReadFrom from) {
  const std::string name = path.string();
  // Looked at before it is opened: opening a FIFO would wait for a writer, and opening a device
  // can have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      LimitedRead r;
      r.status = LimitedRead::kMissing;
      return r;
    }
    return failed(name, std::strerror(errno));
  }
  const std::string why = refusal(st.st_mode, from);
  if (!why.empty()) return failed(name, why);
  // A FIFO that may be read is opened to wait for its writer; anything else without waiting, so
  // that a regular file swapped for a FIFO since the look does not hold us up either.
  const int wait = S_ISFIFO(st.st_mode) ? 0 : O_NONBLOCK;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | wait);
  if (fd < 0) return failed(name, std::strerror(errno));
  LimitedRead r = readLimitedFd(fd, name, limit, from);
  ::close(fd);
  return r;
}

}  // namespace yule
