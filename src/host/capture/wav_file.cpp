#include "host/capture/wav_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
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
// 32-bit one (clipped, to nearest with ties to even), of which the top 16 bits are kept. The
// sample times 2^31 is exact in a double, and adding and taking away 1.5 * 2^52 rounds it to a
// whole number as the hardware's default rounding does, with no call per sample.
constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52

std::int16_t toPcm16(float sample) {
  double scaled = 2147483648.0 * static_cast<double>(sample);
  scaled = scaled < -2147483648.0 ? -2147483648.0 : scaled;
  scaled = scaled > 2147483647.0 ? 2147483647.0 : scaled;
  scaled = scaled == scaled ? scaled : 0.0;  // NaN is silence
  const auto wide = static_cast<std::int32_t>((scaled + kRound) - kRound);
  return static_cast<std::int16_t>(wide >> 16);
}

// Whether every sample lies inside -1..1 (and none is NaN), so that none needs clipping.
bool unclipped(const float* samples, std::size_t count) {
  std::uint32_t top = 0;  // the largest magnitude's bits
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &samples[i], sizeof bits);
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    top = magnitude > top ? magnitude : top;
  }
  return top < 0x3F800000u;  // the bits of 1.0f
}

// toPcm16 for samples that need no clipping, in a loop with no branch.
void toPcm16Unclipped(const float* samples, std::size_t count, std::int16_t* pcm) {
  for (std::size_t i = 0; i < count; ++i) {
    const double scaled = 2147483648.0 * static_cast<double>(samples[i]);
    pcm[i] = static_cast<std::int16_t>(static_cast<std::int32_t>((scaled + kRound) - kRound) >> 16);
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
  buffer_.resize(std::size_t{1} << 20);
  std::setvbuf(f, buffer_.data(), _IOFBF, buffer_.size());
  // The sizes are filled in when the file is closed.
  std::uint8_t header[kHeaderBytes];
  makeHeader(header, sampleRate, 0);
  failed_ = false;
  err_ = 0;
  if (std::fwrite(header, 1, sizeof header, f) != sizeof header) fail();
  file_ = f;
  path_ = path;
  sampleRate_ = sampleRate;
  return {};
}

void WavWriter::write(const float* samples, std::size_t count) {
  if (file_ == nullptr || count == 0) return;
  std::int16_t pcm[2048];
  while (count > 0) {
    const std::size_t n = std::min(count, std::size(pcm));
    if (unclipped(samples, n)) {
      toPcm16Unclipped(samples, n, pcm);
    } else {
      for (std::size_t i = 0; i < n; ++i)
        pcm[i] = toPcm16(samples[i]);
    }
    if constexpr (std::endian::native != std::endian::little) {
      for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint16_t>(pcm[i]);
        pcm[i] = static_cast<std::int16_t>(v >> 8 | v << 8);
      }
    }
    if (std::fwrite(pcm, 2, n, static_cast<std::FILE*>(file_)) != n) fail();
    samples += n;
    count -= n;
  }
}

void WavWriter::fail() {
  if (!failed_) err_ = errno;
  failed_ = true;
}

Status WavWriter::close() {
  if (file_ == nullptr) return {};
  std::FILE* f = static_cast<std::FILE*>(file_);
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
