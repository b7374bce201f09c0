#include "host/capture/wav_file.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "messages/messages.h"

namespace yule {

namespace {

constexpr long kHeaderBytes = 44;  // RIFF, "fmt " and the start of "data"

void put16(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v) {
  put16(at, v);
  put16(at + 2, v >> 16);
}

std::uint32_t get16(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0] | at[1] << 8);
}

std::uint32_t get32(const std::uint8_t* at) {
  return get16(at) | get16(at + 2) << 16;
}

// The header of a mono 16-bit PCM file holding `dataBytes` of samples.
void makeHeader(std::uint8_t* h, int sampleRate, std::uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);  // the size of the format chunk
  put16(h + 20, 1);   // PCM
  put16(h + 22, 1);   // one channel
  put32(h + 24, static_cast<std::uint32_t>(sampleRate));
  put32(h + 28, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes a second
  put16(h + 32, 2);                                           // bytes a frame
  put16(h + 34, 16);                                          // bits a sample
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, dataBytes);
}

// A sample in -1..1 as a 16-bit one, the way the files written so far have it: rounded to a
// 32-bit one (clipped, to nearest with ties to even), of which the top 16 bits are kept; NaN is
// silence. That is floor(x / 2^16 + 2^-17) for x the sample times 2^31, which is worked out here
// with no rounding at all: y = sample * 2^15 is exact, and so are its whole part (towards zero)
// and the rest, in -1..1; the whole part goes up by one for a rest of 1 - 2^-17 or more, and
// down by one for a rest below -2^-17.
constexpr float kRestUp = 1.0f - 1.0f / 131072.0f, kRestDown = -1.0f / 131072.0f;

std::int32_t floorOf(float y) {
  const auto whole = static_cast<std::int32_t>(y);
  const float rest = y - static_cast<float>(whole);
  const std::int32_t up = rest >= kRestUp, down = rest < kRestDown;
  return whole + up - down;
}

// The samples from -1 up to 1 (not quite: up to 32767.5 / 32768), as 16-bit ones. Returns false,
// with `pcm` to be made again, when any lies outside that, or is NaN. The loop has no branch, so
// the compiler runs it eight samples at a time; the whole number is shifted up and back before
// it is narrowed, which keeps the sum in 32 bits rather than narrowing each of its terms.
bool toPcm16Inside(const float* samples, std::size_t count, std::int16_t* pcm) {
  std::int32_t inside = -1;  // all ones while every sample so far lies inside
  for (std::size_t i = 0; i < count; ++i) {
    const float y = samples[i] * 32768.0f;
    const std::int32_t in = -static_cast<std::int32_t>(std::fabs(y) < 32767.5f);
    inside &= in;
    // y where it lies inside, else 0: the whole part of either is a 32-bit number.
    std::int32_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    bits &= in;
    float kept;
    std::memcpy(&kept, &bits, sizeof kept);
    pcm[i] = static_cast<std::int16_t>((floorOf(kept) * 65536) >> 16);
  }
  return inside != 0;
}

// The same for any samples, one at a time.
void toPcm16Clipped(const float* samples, std::size_t count, std::int16_t* pcm) {
  for (std::size_t i = 0; i < count; ++i) {
    float y = samples[i] * 32768.0f;
    y = y == y ? y : 0.0f;
    y = y < -32768.0f ? -32768.0f : y;
    y = y > 32767.5f ? 32767.5f : y;  // all of 1 and above is 32767
    pcm[i] = static_cast<std::int16_t>(floorOf(y));
  }
}

}  // namespace

WavWriter::~WavWriter() {
  (void)close();
}

Status WavWriter::open(const std::filesystem::path& path, int sampleRate) {
  (void)close();
  // Through the one writer: the file replaces what was there only once it is whole.
  std::string error;
  if (!out_.open(path, error)) return Status::failure(error);
  std::FILE* f = out_.stream();
  // The samples gather in pcm_ and go to the file from there, a megabyte at a time: the stream
  // has no buffer of its own to copy them through again. The header goes first in pcm_, so that
  // every write starts at a whole megabyte of the file, which the system copies fastest.
  std::setvbuf(f, nullptr, _IONBF, 0);
  pcm_.resize(std::size_t{1} << 19);
  static_assert(kHeaderBytes % 2 == 0);
  // The sizes are filled in when the file is closed.
  std::uint8_t header[kHeaderBytes];
  makeHeader(header, sampleRate, 0);
  std::memcpy(pcm_.data(), header, sizeof header);
  held_ = kHeaderBytes / 2;
  failed_ = false;
  err_ = 0;
  file_ = f;
  path_ = path;
  sampleRate_ = sampleRate;
  return {};
}

void WavWriter::write(const float* samples, std::size_t count) {
  if (file_ == nullptr) return;
  while (count > 0) {
    // In pieces, so that a sample to be clipped has only its own piece made again.
    const std::size_t n = std::min({count, pcm_.size() - held_, std::size_t{4096}});
    std::int16_t* pcm = pcm_.data() + held_;
    if (!toPcm16Inside(samples, n, pcm)) toPcm16Clipped(samples, n, pcm);
    if constexpr (std::endian::native != std::endian::little) {
      for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint16_t>(pcm[i]);
        pcm[i] = static_cast<std::int16_t>(v >> 8 | v << 8);
      }
    }
    held_ += n;
    if (held_ == pcm_.size()) flush();
    samples += n;
    count -= n;
  }
}

void WavWriter::flush() {
  if (held_ == 0) return;
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return !busy_; });
  if (!thread_.joinable()) {
    // Signals stay with the thread that runs the machine, whose handlers end the run.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    stopping_ = false;
    thread_ = std::thread([this] { writeOnThread(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  writing_.swap(pcm_);
  if (pcm_.size() < writing_.size()) pcm_.resize(writing_.size());
  toWrite_ = held_;
  held_ = 0;
  busy_ = true;
  lock.unlock();
  work_.notify_one();
}

void WavWriter::writeOnThread() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return busy_ || stopping_; });
    if (!busy_) return;
    lock.unlock();
    if (std::fwrite(writing_.data(), 2, toWrite_, static_cast<std::FILE*>(file_)) != toWrite_)
      fail();
    lock.lock();
    busy_ = false;
    done_.notify_all();
  }
}

void WavWriter::drain() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !busy_; });
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

void WavWriter::fail() {
  if (!failed_) err_ = errno;
  failed_ = true;
}

Status WavWriter::close() {
  if (file_ == nullptr) return {};
  std::FILE* f = static_cast<std::FILE*>(file_);
  flush();
  drain();
  file_ = nullptr;
  if (std::fflush(f) != 0) fail();
  // A device or a FIFO keeps the header as it was first written: it cannot be gone back to.
  struct stat st {};
  const bool seekable = ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
  const long end = seekable ? std::ftell(f) : 0;
  if (seekable && end >= kHeaderBytes) {
    std::uint8_t header[kHeaderBytes];
    makeHeader(header, sampleRate_, static_cast<std::uint32_t>(end - kHeaderBytes));
    if (std::fseek(f, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, f) != sizeof header)
      fail();
  } else if (seekable) {
    fail();
  }
  if (failed_) {
    out_.abandon();  // what the path held stays
    return Status::failure("could not write all of " + path_.string() + ": " +
                           reason(err_ != 0 ? err_ : EIO));
  }
  std::string error;
  if (!out_.commit(error)) return Status::failure(error);
  return {};
}

Result<WavSound> readWav(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return Status::failure("cannot read " + path.string() + ": " + reason(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return Status::failure(path.string() + ": not a WAV file");
  }
  WavSound sound;
  // The chunks: "fmt " says how the samples are stored, "data" holds them.
  std::uint32_t channels = 0, bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = get32(&bytes[at + 4]);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) break;
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
      if (get16(&bytes[body]) != 1) break;  // not PCM
      channels = get16(&bytes[body + 2]);
      sound.sampleRate = static_cast<int>(get32(&bytes[body + 4]));
      bits = get16(&bytes[body + 14]);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0 && channels > 0 && bits == 16) {
      const std::size_t frames = size / (2 * channels);
      sound.samples.resize(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(get16(&bytes[body + 2 * channels * i]));
        sound.samples[i] = static_cast<float>(v) / 32768.0f;
      }
      return sound;
    }
    at = body + size + (size & 1);
  }
  return Status::failure(path.string() + ": not a 16-bit PCM WAV file, or it ends early");
}

}  // namespace yule
