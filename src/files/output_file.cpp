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

// The folder that `target` is in, as a path that can be opened.
fs::path folderOf(const fs::path& target) {
  const fs::path dir = target.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// The hidden name beside `target` that try `n` takes: .NAME.PID.part, then .NAME.PID-n.part.
fs::path hiddenName(const fs::path& target, int n) {
  // Built by appending: GCC 12 at -O3 sees a false overlap in the chain of operator+ here.
  std::string name = ".";
  name.append(target.filename().string()).append(".").append(std::to_string(::getpid()));
  if (n) name.append("-").append(std::to_string(n));
  name.append(".part");
  const fs::path dir = target.parent_path();
  return dir.empty() ? fs::path(name) : dir / name;
}

// A file of no name in `dir`, which only a link gives a name; -1 with errno set. EOPNOTSUPP
// where the system or the file system has none.
int openNameless(const fs::path& dir) {
#ifdef O_TMPFILE
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // A kernel without O_TMPFILE takes it for O_DIRECTORY: EISDIR.
  if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
#else
  (void)dir;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

// Gives the file of no name open as `fd` the name `to`, which must not be taken (EEXIST).
bool linkNameless(int fd, const fs::path& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
#ifdef AT_EMPTY_PATH
  // Without /proc; this way needs the privilege to open files by their inode.
  if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return true;
#endif
  errno = ENOENT;
  return false;
}

// The lock of a folder, held while a locked writer puts its file in place there: the writers
// that lock a file never put one in place at the same moment. -1 when the folder cannot be
// locked (the file is put in place without); -2 when another writer held it for 2 s.
int lockFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  for (int waited = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++waited) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= 2000) {
      const bool busy = errno == EWOULDBLOCK;
      ::close(fd);
      return busy ? -2 : -1;
    }
    ::usleep(1000);
  }
  return fd;
}

std::string busyText(const fs::path& path) {
  return path.string() + " is being written by another program";
}

}  // namespace

OutputFile::~OutputFile() {
  abandon();
}

bool OutputFile::open(const fs::path& path, std::string& error, Placing placing) {
  abandon();
  path_ = path;
  placing_ = placing;
  nameless_ = direct_ = placed_ = taken_ = locked_ = false;
  // A new file is written where the path names, and never through a link that is there.
  int mode = 0;
  if (placing == Placing::kNew) {
    final_ = path;
  } else {
    mode = writeMode(path, final_);
  }
  if (mode < 0) {
    error = cannotWrite(path, errno);
    return false;
  }
  int fd = -1;
  if (mode == 1) {
    fd = openDirect(final_);
    direct_ = fd >= 0;
  } else {
    fd = openNameless(folderOf(final_));
    nameless_ = fd >= 0;
    for (int n = 0; fd < 0 && errno == EOPNOTSUPP && n < 100; ++n) {
      temp_ = hiddenName(final_, n);
      fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) errno = EOPNOTSUPP;  // taken: the next name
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

void OutputFile::rename(const fs::path& path) {
  if (placing_ == Placing::kNew && !placed_) path_ = final_ = path;
  taken_ = false;
}

// Under the folder's lock: what the path holds now is what lock() found there (and holds), or
// a file that no writer holds; not one that another writer put there meanwhile.
bool OutputFile::replaceLocked(int& err) {
  struct stat st {};
  if (::stat(final_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  if (oldLock_ >= 0 && st.st_dev == oldDev_ && st.st_ino == oldIno_) return true;
  const int fd = ::open(final_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    err = EWOULDBLOCK;
    return false;
  }
  if (oldLock_ >= 0) ::close(oldLock_);
  oldLock_ = fd;  // held until it is replaced
  return true;
}

// Puts what was written in its place (once; after that there is nothing to do). False with
// `err` set: EWOULDBLOCK for a file that another writer holds, EEXIST for a kNew name taken.
bool OutputFile::putInPlace(int& err) {
  if (!nameless_ && temp_.empty()) return true;  // in place already, or written directly
  const int fd = ::fileno(file_);
  bool ok = true;
  if (placing_ == Placing::kNew) {
    ok = nameless_ ? linkNameless(fd, final_) : ::link(temp_.c_str(), final_.c_str()) == 0;
    if (ok && !nameless_) ::unlink(temp_.c_str());
    if (!ok) err = errno;
  } else {
    const int folder = locked_ ? lockFolder(folderOf(final_)) : -1;
    if (folder == -2) {
      err = EWOULDBLOCK;
      return false;
    }
    ok = replaceLocked(err);
    if (ok && nameless_) {
      // A name first, beside the target, and then the target's name in one step.
      fs::path named;
      bool linked = false;
      for (int n = 0; n < 100 && !linked; ++n) {
        named = hiddenName(final_, n);
        linked = linkNameless(fd, named);
        if (!linked && errno != EEXIST) break;
      }
      if (!linked) {
        err = errno;
        ok = false;
      } else if (::rename(named.c_str(), final_.c_str()) != 0) {
        err = errno;
        ::unlink(named.c_str());
        ok = false;
      }
    } else if (ok && ::rename(temp_.c_str(), final_.c_str()) != 0) {
      err = errno;
      ok = false;
    }
    if (folder >= 0) ::close(folder);
  }
  if (!ok) {
    taken_ = placing_ == Placing::kNew && err == EEXIST;
    return false;
  }
  nameless_ = false;
  temp_.clear();
  if (oldLock_ >= 0) ::close(oldLock_);  // replaced: ours is the file now, and locked
  oldLock_ = -1;
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (!place(error)) {
    if (!taken_) abandon();
    return false;
  }
  int err = 0;
  if (std::fclose(file_) != 0) err = errno;
  file_ = nullptr;
  placed_ = false;
  if (err != 0) {
    abandon();
    error = cannotWrite(path_, err);
    return false;
  }
  return true;
}

bool OutputFile::place(std::string& error) {
  if (!file_) {
    error = cannotWrite(path_, EBADF);
    return false;
  }
  int err = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_)) err = errno ? errno : EIO;
  if (err == 0 && (direct_ || putInPlace(err))) {
    if (!direct_) placed_ = true;
    return true;
  }
  std::clearerr(file_);
  error = err == EWOULDBLOCK ? busyText(path_) : cannotWrite(path_, err);
  return false;
}

bool OutputFile::lock(std::string& error) {
  if (!file_) {
    error = cannotWrite(path_, EBADF);
    return false;
  }
  locked_ = true;
  if (::flock(::fileno(file_), LOCK_EX | LOCK_NB) != 0) {
    error = busyText(path_);
    return false;
  }
  if (direct_ || placed_ || oldLock_ >= 0) return true;
  // The file that the path holds now: another writer of it holds its lock.
  struct stat st {};
  if (::stat(final_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  oldLock_ = ::open(final_.c_str(), O_RDONLY | O_CLOEXEC);
  if (oldLock_ < 0) return true;
  if (::flock(oldLock_, LOCK_EX | LOCK_NB) != 0 || ::fstat(oldLock_, &st) != 0) {
    ::close(oldLock_);
    oldLock_ = -1;
    error = busyText(path_);
    return false;
  }
  oldDev_ = st.st_dev;
  oldIno_ = st.st_ino;
  return true;
}

void OutputFile::abandon() {
  if (oldLock_ >= 0) ::close(oldLock_);
  oldLock_ = -1;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  nameless_ = placed_ = direct_ = false;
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
