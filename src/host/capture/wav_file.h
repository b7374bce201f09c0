#pragma once
// WAV sound files: --audio-out writes the run's sound into one, tests read them back. Plain
// 16-bit PCM, written here, so that the program needs no sound-file library.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/output_file.h"
#include "host/audio/synthesizer.h"
#include "messages/status.h"

namespace yule {

// A mono 16-bit WAV file written as the samples come. Each megabyte goes to the file on a thread
// of the writer's own while the next one is made.
class WavWriter final : public SampleSink {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() override;

  // Creates the file, which replaces what `path` held once it is closed whole.
  Status open(const std::filesystem::path& path, int sampleRate);
  bool isOpen() const { return file_ != nullptr; }
  // Appends samples in -1..1 (beyond that they are clipped).
  void write(const float* samples, std::size_t count);
  void samples(const float* samples, std::size_t count) override { write(samples, count); }
  // Finishes the file; a failure if anything could not be written.
  Status close();

 private:
  OutputFile out_;                 // written whole or not at all
  void* file_ = nullptr;           // its stream (std::FILE*), unbuffered
  std::vector<std::int16_t> pcm_;  // the samples on their way to it, in the file's byte order
  std::size_t held_ = 0;           // how many pcm_ holds
  std::filesystem::path path_;
  int sampleRate_ = 0;
  bool failed_ = false;
  int err_ = 0;  // why the first failed write failed
  void fail();   // notes a failed write, and its errno
  void flush();  // hands what pcm_ holds to the thread, and takes the buffer it is done with
  void drain();  // waits until the thread has written what it was handed, and stops it

  // The thread and what it writes; failed_ and err_ too are its own while it is busy.
  std::vector<std::int16_t> writing_;
  std::size_t toWrite_ = 0;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
  void writeOnThread();
};

struct WavSound {
  int sampleRate = 0;
  std::vector<float> samples;  // in -1..1
};

// Reads a 16-bit PCM WAV file's first channel.
Result<WavSound> readWav(const std::filesystem::path& path);

}  // namespace yule
