#pragma once
// --record FILE.mp4 / FILE.gif: a host in front of another that also sends the run to ffmpeg,
// frames and sound both on the virtual timeline.
//
// The screen is sampled at each point of a grid of virtual time: 60 a second for an MP4, 50 for
// a GIF (whose frame times are counted in hundredths). A point shows the screen as the machine
// presented it at the last sync at or before it. Only points at which the picture changed are
// sent, so a still picture costs nothing and the file's frame rate is variable; the first point
// and the last ones are always sent, so the video spans the whole run.
//
// MP4: H.264 at 640 x 480 with square pixels, scaled as the window's sharp scaling does (every
// row equally thick, the edges where two pixels meet blended), and AAC sound. The picture and
// the sound are encoded by two runs of ffmpeg side by side (ffmpeg encodes one stream at a
// time), each fed through a queue of its own, and a third puts them together in the file at
// the end.
// GIF: 640 x 480 with square pixels (each pixel two columns wide and two or three rows tall:
// whole repeats, so that the four colours stay exact), no dithering, no sound.
//
// Headless, the run goes as fast as ffmpeg encodes; with a window it goes alongside the show.
// When ffmpeg stops reading, the next input pump ends the run with ffmpeg's own message.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "host/audio/synthesizer.h"
#include "host/capture/ffmpeg_process.h"
#include "host/capture/matroska_stream.h"
#include "host/window/window_scaler.h"
#include "messages/status.h"
#include "pc/host.h"

namespace yule {

enum class VideoFormat { kMp4, kGif };

// The frames' sizes: 4:3 with square pixels.
inline constexpr int kMp4Width = 640, kMp4Height = 480;
inline constexpr int kGifWidth = 640, kGifHeight = 480;

// The format a --record path names, by its extension; false for any other.
bool videoFormatFor(const std::filesystem::path& path, VideoFormat& format);

// The arguments of the runs of ffmpeg: the frames (a Matroska stream on fd 3) into `output`;
// the sound (mono floats at kAudioRate on fd 3) into `output`; the two into one MP4.
std::vector<std::string> pictureArguments(VideoFormat format, const std::filesystem::path& output);
std::vector<std::string> soundArguments(const std::filesystem::path& output);
std::vector<std::string> muxArguments(const std::filesystem::path& picture,
                                      const std::filesystem::path& sound,
                                      const std::filesystem::path& output);

// An MP4's sound comes as the samples of a synthesizer that it listens to (a GIF has none).
class VideoRecorder final : public HostDecorator, public SampleSink {
 public:
  // Checks that `path` names a format, that ffmpeg is on the PATH and that `path` can be
  // written. A failure's reason is a message for the viewer.
  static Status check(const std::filesystem::path& path);
  // Checks as check() does and starts ffmpeg. The
  // file is written under a temporary name beside `path` and takes its name when finished.
  // A failure's reason is a message for the viewer.
  // The video starts at virtual time `origin` (a recording started during a run), its first
  // frame the screen as presented last.
  static Result<std::unique_ptr<VideoRecorder>> start(const std::filesystem::path& path,
                                                      Host& inner, VTime origin = 0);
  ~VideoRecorder() override;

  // Writes a progress line on stderr while recording (on a terminal, one line kept up to date).
  void showProgress(bool on) { progress_ = on; }
  // The run's whole virtual length, when known: the progress then gives the share done and the
  // time left (on a terminal one line kept up to date, elsewhere a line every tenth).
  void setLength(VTime length) { length_ = length; }

  void present(const ScreenBuffer& screen, const Palette& palette) override;
  // The run's sound, for an MP4 (a GIF ignores it).
  void samples(const float* samples, std::size_t count) override;
  bool wantsSound() const { return format_ == VideoFormat::kMp4; }
  // Asks the machine to end the run (exit code 1, ffmpeg's message) once ffmpeg has stopped
  // reading.
  void pumpInput(Keyboard& keyboard) override;
  void pace(VTime now) override;
  using HostDecorator::report;  // the PC's messages go on to the host behind

  // Ends the recording at virtual time `end` (the run's end): sends the last frame and sound,
  // waits for ffmpeg and gives the file its name. A failure of anything removes the partial
  // file; one already told through pumpInput is not told again (its reason is then "").
  Status finish(VTime end);

  const std::filesystem::path& path() const { return path_; }
  // The recording so far: a failure once ffmpeg has stopped reading or the file could not be
  // finished, with the message for the viewer.
  const Status& status() const { return status_; }
  long framesSent() const { return framesSent_; }

 private:
  struct Picture {
    ScreenBuffer screen{};
    Palette palette{};
    bool operator==(const Picture&) const = default;
  };

  VideoRecorder(Host& inner, VideoFormat format, std::filesystem::path path);
  // Sends every grid point shown by a 60 Hz frame before `frame`.
  void sendPointsBefore(std::int64_t frame, bool last);
  void sendFrame(std::int64_t point, const Picture& picture);
  // The frame's bytes into block_, for the GIF and for the MP4.
  void paletteFrame(const Picture& picture);
  void yuvFrame(const Picture& picture);
  void send();
  void fail(FfmpegProcess& which);
  void removeTemps();
  void report(VTime now, bool done);

  VideoFormat format_;
  std::filesystem::path path_;
  std::filesystem::path pictureTemp_, soundTemp_, outputTemp_;  // beside path_, hidden
  OutputFile output_;  // where the finished video goes, put in place at the end
  std::filesystem::path ffmpeg_;
  FfmpegProcess picture_;
  FfmpegProcess sound_;  // MP4 only
  MatroskaStream stream_;
  int gridHz_;
  VTime origin_ = 0;  // the virtual time of the video's start

  Picture current_;  // the screen as the last sync left it
  Picture incoming_;
  bool haveIncoming_ = false;
  Picture sent_;  // the picture of the last frame sent
  std::int64_t nextPoint_ = 0;
  std::int64_t lastPoint_ = -1;      // the last point sent
  std::int64_t previousPoint_ = -1;  // the one sent before it
  std::vector<float> samples_;       // sound not yet sent
  std::vector<std::uint8_t> block_;
  std::vector<std::uint32_t> gifColours_;       // the GIF's palette, the same for every frame
  WindowScaler scaler_;                         // the MP4's scaling
  std::vector<std::uint32_t> source_, scaled_;  // the MP4's frame as 0xFFYYUUVV, before and after
  long framesSent_ = 0;

  Status status_;
  bool reported_ = false;  // the failure has been handed to the run
  bool progress_ = false;
  bool terminal_ = false;
  std::chrono::steady_clock::time_point lastReport_{};
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::int64_t reportedSecond_ = -1;
  VTime length_ = 0;
  int reportedTenth_ = 0;
};

}  // namespace yule
