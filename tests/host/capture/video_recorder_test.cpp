// --record: whole runs sent through ffmpeg, and the files read back with ffmpeg and ffprobe.
#include "host/capture/video_recorder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "anim/show_observer.h"
#include "host/capture/png_file.h"
#include "host/sdl/sdl_host.h"
#include "host/window/window_scaler.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "program/main_loop.h"
#include "scenes/scene_fixture.h"

namespace yule {
namespace {

namespace fs = std::filesystem;

// The output of a shell command.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
    out.append(buffer, n);
  ::pclose(p);
  return out;
}

std::string quoted(const fs::path& path) {
  // Built by appending: GCC 12 at -O3 sees a false overlap in "'" + path.string().
  std::string q = "'";
  q.append(path.string()).append("'");
  return q;
}

// ffprobe's figure `entry` (duration, nb_frames, ...) of the first stream of `type` (v or a).
double probe(const fs::path& file, const char* type, const char* entry) {
  const std::string out = run(std::string("ffprobe -v error -select_streams ") + type +
                              " -show_entries stream=" + entry + " -of csv=p=0 " + quoted(file));
  return out.empty() ? -1 : std::stod(out);
}

// The frame that is shown at `seconds` (the last one that starts at or before it), as colour
// numbers at the screen's own size: for each pixel, the luma of its middle row in the frame
// (exact, where the colour subsampling may mix two screen rows), taken as the nearest of the
// palette's colours.
// The luma of the MP4's frame shown at `seconds`, row by row.
std::string lumaAt(const fs::path& file, double seconds) {
  char at[32];
  std::snprintf(at, sizeof at, "%.4f", seconds);
  return run("ffmpeg -v error -i " + quoted(file) + " -vf fps=60,trim=start=" + at +
             " -frames:v 1 -f rawvideo -pix_fmt gray -");
}

std::vector<int> frameAt(const fs::path& file, double seconds, const Palette& palette) {
  const std::string gray = lumaAt(file, seconds);
  std::vector<int> colours;
  if (gray.size() != std::size_t{kMp4Width} * kMp4Height) return colours;
  double levels[4];
  for (int c = 0; c < 4; ++c) {
    const double r = palette[c] >> 16 & 255, g = palette[c] >> 8 & 255, b = palette[c] & 255;
    levels[c] = 0.299 * r + 0.587 * g + 0.114 * b;
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    // The frame's rows that show screen row y, and the middle one of them.
    const int first = (y * kMp4Height + kScreenHeight - 1) / kScreenHeight;
    const int end = ((y + 1) * kMp4Height + kScreenHeight - 1) / kScreenHeight;
    const int row = (first + end - 1) / 2;
    for (int x = 0; x < kScreenWidth; ++x) {
      const double level = static_cast<unsigned char>(gray[row * kMp4Width + 2 * x]);
      int best = 0;
      for (int c = 1; c < 4; ++c)
        if (std::abs(level - levels[c]) < std::abs(level - levels[best])) best = c;
      colours.push_back(best);
    }
  }
  return colours;
}

std::vector<int> screenColours(const Machine& m) {
  std::vector<int> colours;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      colours.push_back(m.pixel(x, y));
  }
  return colours;
}

// A headless host that keeps every sample of the run's sound.
class SoundKeeper final : public Host, public SampleSink {
 public:
  void present(const ScreenBuffer&, const Palette&) override {}
  void sound(const SoundSpan&) override {}
  void samples(const float* s, std::size_t n) override { kept.insert(kept.end(), s, s + n); }
  void pumpInput(Keyboard&) override {}
  void pace(VTime) override {}
  void report(std::string_view) override {}
  std::vector<float> kept;
};

// When each scene's script was done and when it finished, on the virtual clock.
class SceneTimes final : public ShowObserver {
 public:
  void scriptDone() override { lastScriptDone = pc().now(); }
  void sceneFinished(const char* name) override {
    names.push_back(name);
    still.push_back({lastScriptDone, pc().now()});
  }
  VTime lastScriptDone = 0;
  std::vector<std::string> names;
  std::vector<std::pair<VTime, VTime>> still;  // from the script's end to the scene's
};

// Runs the program on the test pictures with `keys`, recording into `file`, as the program's
// own wiring does. Returns the run's end.
VTime recordRun(const std::string& keys, const fs::path& file, SoundKeeper& host,
                ShowObserver* watch) {
  MachineConfig config;
  config.picturesDir = testing::testPicturesDir();
  resetProgram(config);
  Machine& m = pc();
  std::vector<Keyboard::Key> script;
  std::string error;
  EXPECT_TRUE(Keyboard::parseScript(keys, script, error)) << error;
  m.keyboard().setScript(std::move(script), true);
  Synthesizer synthesizer(host);
  synthesizer.listen(&host);
  Result<std::unique_ptr<VideoRecorder>> started = VideoRecorder::start(file, synthesizer);
  EXPECT_TRUE(started) << started.reason();
  if (!started) return 0;
  const std::unique_ptr<VideoRecorder> recorder = std::move(*started);
  if (recorder->wantsSound()) synthesizer.listen(recorder.get());
  m.attach(recorder.get());
  setShowObserver(watch);
  try {
    runProgram();
  } catch (const ProgramEnd&) {
  }
  setShowObserver(nullptr);
  m.speaker().cutOff(m.now());
  m.sync();
  m.attach(nullptr);
  const Status finished = recorder->finish(m.now());
  EXPECT_TRUE(finished) << finished.reason();
  return m.now();
}

TEST(VideoRecorderTest, TheShowAsAnMp4HasItsLengthItsCarolsAndItsScenes) {
  testing::ProcessTempDir dir("yulecard-record-mp4");
  const fs::path file = dir.path() / "show.mp4";
  SoundKeeper sound;
  SceneTimes scenes;
  const double length = toSeconds(recordRun("1E", file, sound, &scenes));
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "a temporary file was left behind";

  // The picture and the sound both last the run (the last frame is shown for one step).
  EXPECT_NEAR(probe(file, "v", "duration"), length, 0.05);
  EXPECT_NEAR(probe(file, "a", "duration"), length, 0.05);
  // Frames are sent only when the picture changes: far fewer than 60 a second.
  const double frames = probe(file, "v", "nb_frames");
  EXPECT_GT(frames, 100);
  EXPECT_LT(frames, length * 60 / 2);
  EXPECT_EQ(run("ffprobe -v error -select_streams v -show_entries stream=sample_aspect_ratio,"
                "display_aspect_ratio,width,height -of csv=p=0 " +
                quoted(file)),
            "640,480,1:1,4:3\n");

  // The sound is the speaker's, sample for sample, but for the encoder's noise.
  const std::string decoded =
      run("ffmpeg -v error -i " + quoted(file) + " -f f32le -ac 1 -ar 48000 -");
  std::vector<float> heard(decoded.size() / sizeof(float));
  std::memcpy(heard.data(), decoded.data(), heard.size() * sizeof(float));
  ASSERT_GT(sound.kept.size(), 48000u * 60);
  EXPECT_NEAR(static_cast<double>(heard.size()), static_cast<double>(sound.kept.size()), 2048);
  double signal = 0, noise = 0;
  for (std::size_t i = 0; i < std::min(heard.size(), sound.kept.size()); ++i) {
    signal += static_cast<double>(sound.kept[i]) * sound.kept[i];
    noise += (static_cast<double>(heard[i]) - sound.kept[i]) *
             (static_cast<double>(heard[i]) - sound.kept[i]);
  }
  EXPECT_GT(10 * std::log10(signal / noise), 25.0) << "signal-to-noise ratio in dB";

  // A frame from the middle of the show, while the picture of the fourth scene stands finished,
  // is that scene's shot.
  ASSERT_EQ(scenes.names.size(), 8u);
  ASSERT_EQ(scenes.names[3], "scene4");
  const auto [from, to] = scenes.still[3];
  ASSERT_GT(to - from, kTicksPerSecond / 10);
  const Result<IndexedImage> read =
      readIndexedPng(fs::path(YULE_SOURCE_DIR) / "tests/golden/show/004-scene4.png");
  ASSERT_TRUE(read) << read.reason();
  const IndexedImage& shot = *read;
  const std::vector<int> frame = frameAt(file, toSeconds((from + to) / 2), pc().palette());
  ASSERT_EQ(frame.size(), shot.pixels.size());
  int wrong = 0;
  for (std::size_t i = 0; i < frame.size(); ++i)
    wrong += frame[i] != shot.pixels[i];
  EXPECT_LE(wrong, 32) << "pixels of another colour than in the scene shot";
}

TEST(VideoRecorderTest, TheMp4sRowsAreEquallyThickAsInTheWindowsSharpScaling) {
  // Rows of the four colours in turn: every row of the screen meets another colour.
  testing::ProcessTempDir dir("yulecard-record-rows");
  const fs::path file = dir.path() / "rows.mp4";
  resetProgram(MachineConfig{});
  Machine& m = pc();
  SoundKeeper host;
  Synthesizer synthesizer(host);
  Result<std::unique_ptr<VideoRecorder>> started = VideoRecorder::start(file, synthesizer);
  ASSERT_TRUE(started) << started.reason();
  const std::unique_ptr<VideoRecorder> recorder = std::move(*started);
  synthesizer.listen(recorder.get());
  m.attach(recorder.get());
  m.setGraphicsMode();
  for (int y = 0; y < kScreenHeight; ++y)
    m.fillRect(0, y, kScreenWidth - 1, y, y % 4);
  while (m.now() < kTicksPerSecond / 2)
    m.charge(kTicksPerSecond / 100);
  m.sync();
  m.attach(nullptr);
  const Status finished = recorder->finish(m.now());
  ASSERT_TRUE(finished) << finished.reason();

  // The same screen through the window's sharp scaling, as BT.601 luma (ffmpeg's gray is the
  // full range).
  std::vector<std::uint32_t> screen(std::size_t{kScreenWidth} * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      screen[std::size_t{kScreenWidth} * y + x] = 0xFF000000u | m.palette()[m.pixel(x, y)];
  }
  WindowScaler scaler;
  scaler.resize(ScalingMode::kSharp, kMp4Width, kMp4Height);
  std::vector<std::uint32_t> scaled(std::size_t{kMp4Width} * kMp4Height);
  scaler.scaleRows(screen.data(), scaled.data(), kMp4Width, 0, kMp4Height);

  // Each row of the frame, across its width, has the scaler's level: repeated rows two or three
  // tall instead would be a whole colour off in a row out of two or three.
  const std::string luma = lumaAt(file, 0.25);
  ASSERT_EQ(luma.size(), scaled.size());
  int blended = 0;
  for (int y = 0; y < kMp4Height; ++y) {
    double got = 0, want = 0;
    for (int x = 0; x < kMp4Width; ++x) {
      const std::uint32_t c = scaled[std::size_t{kMp4Width} * y + x];
      want += 0.299 * (c >> 16 & 255) + 0.587 * (c >> 8 & 255) + 0.114 * (c & 255);
      got += static_cast<unsigned char>(luma[std::size_t{kMp4Width} * y + x]);
    }
    EXPECT_NEAR(got / kMp4Width, want / kMp4Width, 6.0) << "row " << y;
    blended += scaler.rowTap(y).weight != 0;
  }
  EXPECT_GT(blended, kMp4Height / 4) << "the fixture has edges to blend";
}

TEST(VideoRecorderTest, AGifHoldsTheFourColoursExactlyAtFiftyFramesASecond) {
  testing::ProcessTempDir dir("yulecard-record-gif");
  const fs::path file = dir.path() / "opening.gif";
  SoundKeeper host;
  const double length = toSeconds(recordRun("E", file, host, nullptr));
  const std::vector<int> end = screenColours(pc());

  // Lossless: the last frame is the screen at the end, pixel for pixel, at 640 x 480 with square
  // pixels (each two columns wide, and two or three rows tall), in the four colours alone.
  const int frames = static_cast<int>(probe(file, "v", "nb_read_packets -count_packets"));
  const std::string rgb =
      run("ffmpeg -v error -i " + quoted(file) + " -vf 'select=eq(n\\," +
          std::to_string(frames - 1) + ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  EXPECT_EQ(run("ffprobe -v error -show_entries stream=width,height,sample_aspect_ratio -of "
                "csv=p=0 " +
                quoted(file)),
            "640,480,1:1\n");
  ASSERT_EQ(rgb.size(), 640u * 480 * 3);
  const Palette palette = pc().palette();
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (y * 640 + x) * 3;
      const std::uint32_t colour = static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
      wrong += colour != palette[end[(y * kScreenHeight / 480) * kScreenWidth + x / 2]];
    }
  }
  EXPECT_EQ(wrong, 0);

  // Every frame starts on a fiftieth of a second, and the whole lasts the run.
  std::istringstream times(run("ffprobe -v error -show_entries packet=pts -of csv=p=0 " +
                               quoted(file)));  // in hundredths
  int count = 0, offGrid = 0;
  for (long pts; times >> pts; ++count)
    offGrid += pts % 2 != 0;
  EXPECT_GT(count, 10);
  EXPECT_EQ(offGrid, 0);
  EXPECT_NEAR(
      std::stod(run("ffprobe -v error -show_entries format=duration -of csv=p=0 " + quoted(file))),
      length, 0.05);
}

// The finished video goes where the other outputs' files go: through a link (one whose target
// is not there yet too) to its target, the link kept, and into a FIFO as it is, the FIFO kept;
// no hidden file is left beside either.
TEST(VideoRecorderTest, AVideoGoesThroughALinkAndIntoAFifoAsOtherFilesDo) {
  testing::ProcessTempDir dir("yulecard-record-places");
  fs::create_directory(dir.path() / "real");
  const fs::path link = dir.path() / "link.gif", fifo = dir.path() / "pipe.gif";
  fs::create_symlink("real/show.gif", link);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SoundKeeper host;
  recordRun("E", link, host, nullptr);
  EXPECT_TRUE(fs::is_symlink(link));
  const std::string gif = run("cat " + quoted(dir.path() / "real" / "show.gif"));
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");

  // The reader is there first, and takes what comes until the writer closes.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  auto read = std::async(std::launch::async, [fd] {
    std::string got;
    char buffer[65536];
    for (int idle = 0; idle < 60'000;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        got.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 && !got.empty()) {
        break;  // the writer closed
      } else {
        ::usleep(1000);
        ++idle;
      }
    }
    ::close(fd);
    return got;
  });
  recordRun("E", fifo, host, nullptr);
  EXPECT_EQ(read.get(), gif);
  EXPECT_TRUE(fs::is_fifo(fifo));
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST(VideoRecorderTest, WithAWindowTheRecordingGoesAlongsideTheShow) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(SdlHostOptions{});
  ASSERT_TRUE(opened) << opened.reason();
  std::unique_ptr<SdlHost> window = std::move(*opened);
  testing::ProcessTempDir dir("yulecard-record-window");
  const fs::path file = dir.path() / "window.mp4";

  resetProgram(MachineConfig{});
  Machine& m = pc();
  Synthesizer synthesizer(*window);
  if (window->hasSoundDevice()) synthesizer.listen(window.get());
  Result<std::unique_ptr<VideoRecorder>> started = VideoRecorder::start(file, synthesizer);
  ASSERT_TRUE(started) << started.reason();
  const std::unique_ptr<VideoRecorder> recorder = std::move(*started);
  synthesizer.listen(recorder.get());
  m.attach(recorder.get());
  m.setGraphicsMode();
  const auto wallStart = std::chrono::steady_clock::now();
  while (m.now() < kTicksPerSecond / 2)
    m.charge(kTicksPerSecond / 1000);
  m.fillRect(0, 0, 159, 99, 3);
  while (m.now() < kTicksPerSecond)
    m.charge(kTicksPerSecond / 1000);
  m.sync();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  m.attach(nullptr);
  const Status finished = recorder->finish(m.now());
  ASSERT_TRUE(finished) << finished.reason();
  window.reset();
  unsetenv("SDL_VIDEODRIVER");

  EXPECT_GT(wall, 0.9) << "the window paces the run to real time";
  EXPECT_NEAR(probe(file, "v", "duration"), 1.0, 0.05);
  // The black screen, the box, and the last frame twice: the still second costs no frames.
  EXPECT_LE(probe(file, "v", "nb_frames"), 6);
  const Palette palette = m.palette();
  EXPECT_EQ(frameAt(file, 0.25, palette)[0], 0);
  const std::vector<int> box = frameAt(file, 0.75, palette);
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box[0], 3);
  EXPECT_EQ(box[99 * kScreenWidth + 159], 3);
  EXPECT_EQ(box[100 * kScreenWidth + 160], 0);
}

}  // namespace
}  // namespace yule
