#include "files/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace yule {

namespace fs = std::filesystem;

namespace {

std::string cannotWrite(const fs::path& path, int err) {
  return "cannot write " + path.string() + ": " + std::strerror(err);
}

// `path` with every symbolic link at its end followed, also to a target that is not there yet.
// False with errno set on a loop of links.
bool followLinks(const fs::path& path, fs::path& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return true;
    const fs::path link = fs::read_symlink(target, ec);
    if (ec) {
      errno = ec.value();
      return false;
    }
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  errno = ELOOP;
  return false;
}

// How a path is written: 0 through a hidden file renamed over `target` (a regular file, or a
// new one, with the links to it followed), 1 directly, as it is named (a device or a FIFO, also
// through the system's own links such as /dev/stdout), or -1 with errno set when it cannot be
// written at all.
int writeMode(const fs::path& path, fs::path& target) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return -1;
    return followLinks(path, target) ? 0 : -1;
  }
  if (S_ISREG(st.st_mode)) return followLinks(path, target) ? 0 : -1;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode)) {
    target = path;
    return 1;
  }
  errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return -1;
}

// Opens a device or FIFO for writing without waiting for a reader that may never come.
int openDirect(const fs::path& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

OutputFile::~OutputFile() {
  abandon();
}

bool OutputFile::open(const fs::path& path, std::string& error) {
  abandon();
  path_ = path;
  placed_ = false;
  const int mode = writeMode(path, final_);
  if (mode < 0) {
    error = cannotWrite(path, errno);
    return false;
  }
  int fd = -1;
  if (mode == 1) {
    fd = openDirect(final_);
  } else {
    const fs::path dir = final_.parent_path();
    for (int n = 0; n < 100; ++n) {
      // Built by appending: GCC 12 at -O3 sees a false overlap in the chain of operator+ here.
      std::string name = ".";
      name.append(final_.filename().string()).append(".").append(std::to_string(::getpid()));
      if (n) name.append("-").append(std::to_string(n));
      name.append(".part");
      temp_ = dir.empty() ? fs::path(name) : dir / name;
      fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) temp_.clear();
  }
  if (fd < 0) {
    error = cannotWrite(path, errno);
    return false;
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int err = errno;
    ::close(fd);
    abandon();
    error = cannotWrite(path, err);
    return false;
  }
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (!file_) {
    error = cannotWrite(path_, EBADF);
    return false;
  }
  int err = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_)) err = errno ? errno : EIO;
  if (std::fclose(file_) != 0 && err == 0) err = errno;
  file_ = nullptr;
  if (err == 0 && !temp_.empty() && ::rename(temp_.c_str(), final_.c_str()) != 0) err = errno;
  if (err != 0) {
    abandon();
    error = cannotWrite(path_, err);
    return false;
  }
  temp_.clear();
  if (oldLock_ >= 0) ::close(oldLock_);
  oldLock_ = -1;
  return true;
}

bool OutputFile::place(std::string& error) {
  if (!file_) {
    error = cannotWrite(path_, EBADF);
    return false;
  }
  int err = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_)) err = errno ? errno : EIO;
  if (err == 0 && !temp_.empty() && ::rename(temp_.c_str(), final_.c_str()) != 0) err = errno;
  if (err != 0) {
    std::clearerr(file_);
    error = cannotWrite(path_, err);
    return false;
  }
  if (!temp_.empty()) placed_ = true;
  temp_.clear();
  if (oldLock_ >= 0) ::close(oldLock_);  // replaced: ours is the file now, and locked
  oldLock_ = -1;
  return true;
}

bool OutputFile::lock(std::string& error) {
  if (!file_) {
    error = cannotWrite(path_, EBADF);
    return false;
  }
  const auto busy = [&] {
    error = path_.string() + " is being written by another program";
    return false;
  };
  if (::flock(::fileno(file_), LOCK_EX | LOCK_NB) != 0) return busy();
  if (temp_.empty() || oldLock_ >= 0) return true;
  // The file that the path holds now: another writer of it holds its lock.
  struct stat st {};
  if (::stat(final_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  oldLock_ = ::open(final_.c_str(), O_RDONLY | O_CLOEXEC);
  if (oldLock_ >= 0 && ::flock(oldLock_, LOCK_EX | LOCK_NB) != 0) {
    ::close(oldLock_);
    oldLock_ = -1;
    return busy();
  }
  return true;
}

void OutputFile::abandon() {
  if (oldLock_ >= 0) ::close(oldLock_);
  oldLock_ = -1;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

Status checkWritable(const fs::path& path) {
  fs::path target;
  const int mode = writeMode(path, target);
  if (mode < 0) return Status::failure(cannotWrite(path, errno));
  if (mode == 1 ? ::access(target.c_str(), W_OK) != 0
                : ::access(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                           W_OK | X_OK) != 0) {
    return Status::failure(cannotWrite(path, errno));
  }
  return {};
}

}  // namespace yule
