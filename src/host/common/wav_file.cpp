/*
 * Writes mono 16-bit WAV files and reads WAV files back, both through libsndfile. Samples gather
 * in pending_ and go to the file in larger blocks; a short write is only remembered in failed_,
 * and close() reports it after flushing the rest. Samples written while no file is open are
 * dropped.
 */
#include "host/common/wav_file.h"

#include <sndfile.h>

namespace yule {

WavWriter::~WavWriter() {
  // A destructor has no way to report a failure, so a caller that needs the result must call
  // close() first.
  std::string ignored;
  close(ignored);
}

bool WavWriter::open(const std::filesystem::path& path, int sampleRate, std::string& error) {
  // Finishes a file that is still open, which also empties pending_, so no old samples get into
  // the new file.
  std::string ignored;
  close(ignored);
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (f == nullptr) {
    error = "cannot write " + path.string() + ": " + sf_strerror(nullptr);
    return false;
  }
  // Without clipping, a sample beyond -1..1 could wrap round to the opposite sign when converted
  // to 16 bits.
  sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  file_ = f;
  path_ = path;
  failed_ = false;
  return true;
}

namespace {

constexpr std::size_t kPendingSamples = 48'000;

}  // namespace

void WavWriter::write(const float* samples, std::size_t count) {
  if (file_ == nullptr || count == 0) return;
  pending_.insert(pending_.end(), samples, samples + count);
  // 47,999 samples stay in memory; one more sends all 48,000. A larger block goes out whole.
  if (pending_.size() >= kPendingSamples) flush();
}

void WavWriter::flush() {
  if (file_ == nullptr || pending_.empty()) return;
  const sf_count_t n = static_cast<sf_count_t>(pending_.size());
  // The count is in samples, which equals frames here because the file has one channel.
  if (sf_write_float(static_cast<SNDFILE*>(file_), pending_.data(), n) != n) failed_ = true;
  pending_.clear();
}

bool WavWriter::close(std::string& error) {
  if (file_ == nullptr) return true;
  flush();
  const bool closed = sf_close(static_cast<SNDFILE*>(file_)) == 0;
  file_ = nullptr;
  if (failed_ || !closed) {
    error = "could not write all of " + path_.string();
    return false;
  }
  return true;
}

bool readWav(const std::filesystem::path& path, std::vector<float>& samples, int& sampleRate,
             std::string& error) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (f == nullptr) {
    error = "cannot read " + path.string() + ": " + sf_strerror(nullptr);
    return false;
  }
  std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
  const sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
  sf_close(f);
  if (got != info.frames) {
    error = path.string() + ": the file ends early";
    return false;
  }
  samples.resize(static_cast<std::size_t>(info.frames));
  // Frames are interleaved, so the first channel is every channels-th value: in stereo, samples[3]
  // comes from frames[6].
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = frames[i * info.channels];
  sampleRate = info.samplerate;
  return true;
}

}  // namespace yule
