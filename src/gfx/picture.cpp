#include "gfx/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gfx/engine_state.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule {

namespace {

// A limit of 0 stands for 65,520 bytes.
constexpr std::size_t kZeroLimitBytes = 65520;

// The most bytes a load may read: the limit, cut to the room in the table from the destination
// to its last index, so that nothing outside the table is ever written.
std::size_t effectiveLimit(std::uint16_t limit, std::int32_t destination) {
  const std::size_t asked = limit == 0 ? kZeroLimitBytes : limit;
  if (destination < 0 || destination >= kSpriteTableWords) return 0;
  const std::size_t room = 2 * static_cast<std::size_t>(kSpriteTableWords - destination);
  return asked < room ? asked : room;
}

// Puts `count` bytes into the table from the first byte of index `destination` on, byte after
// byte in file order: the first byte of each word is its low byte. A byte count that is odd
// leaves the high byte of the last word as it was.
void storeBytes(const std::uint8_t* bytes, std::size_t count, std::int32_t destination) {
  SpriteTable& table = spriteTable();
  for (std::size_t k = 0; k < count; ++k) {
    auto& word = reinterpret_cast<std::uint16_t&>(table[destination + k / 2]);
    if (k % 2 == 0) {
      word = static_cast<std::uint16_t>((word & 0xFF00) | bytes[k]);
    } else {
      word = static_cast<std::uint16_t>((word & 0x00FF) | (bytes[k] << 8));
    }
  }
}

}  // namespace

SpriteTable& spriteTable() {
  return graphics().spriteTable;
}

std::int16_t openErrorCode(int error) {
  switch (error) {
    case ENOENT:
      return kOpenNoFile;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return kOpenNoPath;
    case EMFILE:
    case ENFILE:
      return kOpenNoHandle;
    default:  // EACCES, EPERM, EISDIR and whatever else refuses the file
      return kOpenDenied;
  }
}

namespace {

void reportOpenFailure(const std::filesystem::path& path, int error) {
  pc().report("cannot open picture file " + path.string() + ": " + std::strerror(error));
}

void reportNotAFile(const std::filesystem::path& path, const char* what) {
  pc().report("cannot open picture file " + path.string() + ": it is " + what + ", not a file");
}

void chargeLoad(std::size_t bytesRead) {
  Machine& m = pc();
  m.charge(m.cost().pictureOpen + static_cast<VTime>(bytesRead) * m.cost().pictureByte);
}

}  // namespace

void PICLOAD(const std::string& name, std::int16_t& reserved, std::int16_t& limit,
             std::int32_t destination, std::int16_t& status) {
  // Every input is taken before anything is written: the program passes one variable as
  // reserved word, limit and status.
  (void)reserved;
  const std::vector<PictureFile>& inMemory = pc().config().pictureFiles;
  if (!inMemory.empty()) {
    for (const PictureFile& file : inMemory) {
      if (file.name != name) continue;
      loadPictureBytes(file.data, file.size, limit, destination, status);
      return;
    }
    reportOpenFailure(name, ENOENT);
    chargeLoad(0);
    status = kOpenNoFile;
    return;
  }
  const std::size_t most = effectiveLimit(static_cast<std::uint16_t>(limit), destination);
  const std::filesystem::path& dir = pc().config().picturesDir;
  const std::filesystem::path path = dir.empty() ? std::filesystem::path(name) : dir / name;

  std::int16_t result = kLoadOk;
  std::size_t got = 0;
  // Not blocking: a FIFO in the picture's place must not hold the start up for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  struct stat named {};
  if (fd < 0 && errno == ENXIO && ::stat(path.c_str(), &named) == 0 && S_ISSOCK(named.st_mode)) {
    // A deliberate difference: FIDELITY.md, "A FIFO or socket is not a picture file".
    result = kOpenDenied;
    reportNotAFile(path, "a socket");
  } else if (fd < 0) {
    const int error = errno;
    result = openErrorCode(error);
    reportOpenFailure(path, error);
  } else if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    // The disk operating system does not open a directory as a file.
    ::close(fd);
    result = kOpenDenied;
    reportOpenFailure(path, EISDIR);
  } else if (::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
    ::close(fd);
    result = kOpenDenied;
    reportNotAFile(path, S_ISFIFO(info.st_mode) ? "a FIFO" : "a socket");
  } else {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::vector<std::uint8_t> bytes(most);
    // One read of the whole file, up to the limit; a read that fails part way counts as the end
    // of a short file.
    while (got < most) {
      const ssize_t n = ::read(fd, bytes.data() + got, most - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    storeBytes(bytes.data(), got, destination);
    if (got == most) result = kLoadFilledLimit;
    ::close(fd);
  }
  chargeLoad(got);
  status = result;
}

void loadPictureBytes(const std::uint8_t* data, std::size_t size, std::int16_t& limit,
                      std::int32_t destination, std::int16_t& status) {
  const std::size_t most = effectiveLimit(static_cast<std::uint16_t>(limit), destination);
  const std::size_t got = size < most ? size : most;
  storeBytes(data, got, destination);
  chargeLoad(got);
  status = got == most ? kLoadFilledLimit : kLoadOk;
}

void loadPicture(std::int16_t& statusVar) {
  // The status of the previous load must not become this load's limit.
  statusVar = 0;
  PICLOAD(g.pictureName, statusVar, statusVar, 1, statusVar);
}

}  // namespace yule
