#include "host/capture/video_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "files/file_names.h"
#include "files/output_file.h"
#include "messages/messages.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace yule {

namespace {

namespace fs = std::filesystem;

// "m:ss.s" of virtual time.
std::string clockText(VTime t) {
  const std::int64_t tenths = t * 10 / kTicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  return text;
}

// A name for a file that ffmpeg writes: hidden, beside the final one (for a device or FIFO, in
// the temporary folder), created here so that a place that cannot be written is told before
// anything starts.
Result<fs::path> makeTempFile(const fs::path& path, const char* tag) {
  struct stat st {};
  const bool direct = ::stat(path.c_str(), &st) == 0 &&
                      (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode));
  const fs::path dir = direct ? fs::temp_directory_path() : path.parent_path();
  for (int n = 0; n < 100; ++n) {
    // Built by appending: GCC 12 at -O3 sees a false overlap in the chain of operator+ here.
    std::string name = ".";
    name.append(path.filename().string()).append(".").append(std::to_string(::getpid()));
    if (n) name.append("-").append(std::to_string(n));
    name.append(".").append(tag);
    fs::path temp = dir.empty() ? fs::path(name) : dir / name;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    if (errno != EEXIST) break;
  }
  return Status::failure("cannot write " + path.string() + ": " + std::strerror(errno));
}

// The finished video into its place through the one "whole or nothing" writer, which follows a
// link to its target and writes a device or FIFO as it is.
Status copyInto(OutputFile& out, const fs::path& from) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr)
    return Status::failure("cannot read the encoded file: " + std::string(std::strerror(errno)));
  std::vector<char> buffer(1 << 20);
  std::size_t n = 0;
  bool ok = true;
  while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    ok = std::fwrite(buffer.data(), 1, n, out.stream()) == n;
  const int err = errno;
  const bool readFailed = std::ferror(in) != 0;
  std::fclose(in);
  if (readFailed) return Status::failure("cannot read the encoded file");
  std::string error;
  if (!ok) return Status::failure(std::strerror(err));
  if (!out.commit(error)) return Status::failure(error);
  return {};
}

}  // namespace

bool videoFormatFor(const fs::path& path, VideoFormat& format) {
  const std::string ext = extensionOf(path);
  if (ext == ".mp4") {
    format = VideoFormat::kMp4;
    return true;
  }
  if (ext == ".gif") {
    format = VideoFormat::kGif;
    return true;
  }
  return false;
}

namespace {

const std::vector<std::string> kInput = {"-hide_banner", "-nostdin", "-loglevel", "error"};

std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The grid of virtual time the screen is sampled at, a second's points: a GIF counts its frame
// times in hundredths.
int gridHzOf(VideoFormat format) {
  return format == VideoFormat::kGif ? 50 : kDisplayHz;
}

// The encoder counts time in steps of the grid. Left to itself, ffmpeg takes the rate of the
// first frames it happens to have read by then, and from a still start (one frame, then none
// for seconds, as in a recording from the window) that can be one a second, which moves every
// later frame to a whole second.
std::vector<std::string> gridTimes(VideoFormat format) {
  return {"-enc_time_base", "1:" + std::to_string(gridHzOf(format))};
}

}  // namespace

std::vector<std::string> pictureArguments(VideoFormat format, const fs::path& output) {
  std::vector<std::string> args = with(kInput, {"-f", "matroska", "-i", "pipe:3", "-map", "0:v"});
  if (format == VideoFormat::kMp4) {
    // The frames come at their size already, as the encoder takes them, with square pixels at
    // 4:3. The frames keep their own times; without B-frames the last one, however long after
    // the one before, still ends the stream.
    args = with(args,
                {"-vf", "setsar=1", "-c:v", "libx264", "-preset", "veryfast", "-tune", "animation",
                 "-crf", "18", "-bf", "0", "-pix_fmt", "yuv420p", "-fps_mode", "passthrough"});
    args = with(with(args, gridTimes(format)), {"-f", "mp4"});
  } else {
    // The frames come at their size already, in their four colours: nothing to scale, quantise
    // or dither.
    args = with(with(args, {"-c:v", "gif", "-fps_mode", "passthrough"}), gridTimes(format));
    args = with(args, {"-f", "gif"});
  }
  return with(args, {"-y", output.string()});
}

// The speaker's square waves are tones, never noise: the encoder's noise substitution, which
// would look for noise in every band, is left off, and the encode, the slower of the two, takes
// less.
std::vector<std::string> soundArguments(const fs::path& output) {
  return with(kInput, {"-f",       "f32le", "-ar",        std::to_string(kAudioRate),
                       "-ac",      "1",     "-i",         "pipe:3",
                       "-c:a",     "aac",   "-aac_coder", "fast",
                       "-aac_pns", "0",     "-b:a",       "96k",
                       "-f",       "mp4",   "-y",         output.string()});
}

std::vector<std::string> muxArguments(const fs::path& picture, const fs::path& sound,
                                      const fs::path& output) {
  return with(kInput,
              {"-i", picture.string(), "-i", sound.string(), "-map", "0:v", "-map", "1:a", "-c",
               "copy", "-movflags", "+faststart", "-f", "mp4", "-y", output.string()});
}

Status VideoRecorder::check(const fs::path& path) {
  VideoFormat format;
  if (!videoFormatFor(path, format)) {
    return Status::failure("--record " + path.string() +
                           ": the file's name must end in .mp4 or .gif");
  }
  if (findOnPath("ffmpeg").empty()) {
    return Status::failure(
        "--record needs the ffmpeg program, and there is none on the PATH (on Debian: "
        "apt-get install ffmpeg)");
  }
  const Result<fs::path> temp = makeTempFile(path, "part");
  if (!temp) return Status::failure("--record: " + temp.reason());
  std::error_code ec;
  fs::remove(*temp, ec);
  return {};
}

Result<std::unique_ptr<VideoRecorder>> VideoRecorder::start(const fs::path& path, Host& inner,
                                                            VTime origin) {
  if (Status checked = check(path); !checked) return checked;
  VideoFormat format;
  videoFormatFor(path, format);
  std::unique_ptr<VideoRecorder> r(new VideoRecorder(inner, format, path));
  r->origin_ = origin;
  r->ffmpeg_ = findOnPath("ffmpeg");
  const bool mp4 = format == VideoFormat::kMp4;
  // The files that ffmpeg writes: the video, and for an MP4 its picture and its sound apart.
  // Each one made is removed with the recorder, however far this gets.
  const std::pair<fs::path*, const char*> temps[] = {
      {&r->outputTemp_, "part"}, {&r->pictureTemp_, "video"}, {&r->soundTemp_, "sound"}};
  for (std::size_t i = 0; i < (mp4 ? 3u : 1u); ++i) {
    const Result<fs::path> made = makeTempFile(path, temps[i].second);
    if (!made) return Status::failure("--record: " + made.reason());
    *temps[i].first = *made;
  }
  if (std::string error; !r->output_.open(path, error))
    return Status::failure("--record: " + error);
  const fs::path& pictureOut = mp4 ? r->pictureTemp_ : r->outputTemp_;
  // Both are fed through queues: the run goes on while the frames' encoder takes what came
  // before, so that the sound, the slower encode, has all of its input as early as can be.
  Status started = r->picture_.start(r->ffmpeg_, pictureArguments(format, pictureOut), true);
  if (started && mp4) started = r->sound_.start(r->ffmpeg_, soundArguments(r->soundTemp_), true);
  if (!started) return Status::failure("--record " + path.string() + ": " + started.reason());
  r->send();
  if (!r->status_) return r->status_;
  return r;
}

VideoRecorder::VideoRecorder(Host& inner, VideoFormat format, fs::path path)
    : HostDecorator(inner),
      format_(format),
      path_(std::move(path)),
      stream_([format] {
        const bool mp4 = format == VideoFormat::kMp4;
        MatroskaVideo v;
        v.width = mp4 ? kMp4Width : kGifWidth;
        v.height = mp4 ? kMp4Height : kGifHeight;
        v.displayWidth = v.width;
        v.displayHeight = v.height;
        v.yuv420 = mp4;
        // An MP4's frames are a step of the grid long unless a later one ends them, as its last
        // one is: left unsaid, ffmpeg guesses that length from the rate it guessed, which may be
        // a second. (A GIF shows its last frame as long as the one before.)
        if (mp4) v.frameNs = 1'000'000'000 / kDisplayHz;
        return v;
      }()),
      gridHz_(gridHzOf(format)),
      terminal_(::isatty(2) == 1) {}

VideoRecorder::~VideoRecorder() {
  if (picture_.running()) picture_.stop();
  if (sound_.running()) sound_.stop();
  removeTemps();
}

void VideoRecorder::removeTemps() {
  output_.abandon();  // nothing once the video is in place
  std::error_code ec;
  for (fs::path* temp : {&pictureTemp_, &soundTemp_, &outputTemp_}) {
    if (!temp->empty()) fs::remove(*temp, ec);
    temp->clear();
  }
}

void VideoRecorder::present(const ScreenBuffer& screen, const Palette& palette) {
  incoming_.screen = screen;
  incoming_.palette = palette;
  haveIncoming_ = true;
  HostDecorator::present(screen, palette);
}

void VideoRecorder::samples(const float* samples, std::size_t count) {
  if (format_ == VideoFormat::kMp4 && status_) {
    samples_.insert(samples_.end(), samples, samples + count);
  }
}

void VideoRecorder::pumpInput(Keyboard& keyboard) {
  if (!status_ && !reported_) {
    reported_ = true;
    pc().requestEnd(1, status_.reason());
    return;  // the run ends here: the input behind is not read
  }
  HostDecorator::pumpInput(keyboard);
}

void VideoRecorder::pace(VTime now) {
  if (status_) {
    sendPointsBefore((now - origin_) * kDisplayHz / kTicksPerSecond, false);
    if (haveIncoming_) current_ = incoming_;
    haveIncoming_ = false;
    send();
    report(now - origin_, false);
  }
  HostDecorator::pace(now);
}

void VideoRecorder::sendPointsBefore(std::int64_t frame, bool last) {
  // Point j is at j / gridHz_ seconds, which 60 Hz frame j * 60 / gridHz_ shows.
  while (nextPoint_ * kDisplayHz / gridHz_ < frame) {
    if (nextPoint_ == 0 || !(current_ == sent_)) sendFrame(nextPoint_, current_);
    ++nextPoint_;
  }
  if (!last || nextPoint_ == 0) return;
  // The last picture goes twice, one step apart, so that the file knows how long to show it (a
  // GIF shows its last frame for as long as the one before): the video ends a step or two
  // after the run. Every point after the last one sent showed the same picture.
  const std::int64_t end = nextPoint_ - 1;
  if (lastPoint_ < end - 1) sendFrame(end - 1, current_);
  if (lastPoint_ < end) sendFrame(end, current_);
  if (previousPoint_ != lastPoint_ - 1) sendFrame(lastPoint_ + 1, current_);
}

void VideoRecorder::sendFrame(std::int64_t point, const Picture& picture) {
  if (format_ == VideoFormat::kMp4) {
    yuvFrame(picture);
  } else {
    paletteFrame(picture);
  }
  stream_.addFrame((point * 1000 + gridHz_ / 2) / gridHz_, block_);
  sent_ = picture;
  previousPoint_ = lastPoint_;
  lastPoint_ = point;
  ++framesSent_;
}

// The screen's row that output row `row` of `height` shows: the rows repeated as evenly as whole
// rows can be (200 into 480: two or three times).
namespace {

int screenRowOf(int row, int height) {
  return row * kScreenHeight / height;
}

}  // namespace

// The GIF's frame: the screen's pixels at 4:3 with square pixels, each column twice and each row
// two or three times (whole repeats: a blended row would be a fifth colour), as numbers into one
// palette for the whole file, then that palette (ffmpeg's raw palette frame: 256 entries of
// 0xAARRGGBB in the host's byte order). The palette is the adapter's sixteen colours (and any other
// a palette ever held, after them), so that it never changes from frame to frame: the encoder
// stores only the part of a frame that changed, and only while the palette stays the first frame's.
void VideoRecorder::paletteFrame(const Picture& picture) {
  if (gifColours_.empty()) gifColours_.assign(std::begin(kRgbi), std::end(kRgbi));
  std::uint8_t number[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const auto known = std::find(gifColours_.begin(), gifColours_.end(), picture.palette[i]);
    if (known == gifColours_.end() && gifColours_.size() < 256)
      gifColours_.push_back(picture.palette[i]);
    number[i] = static_cast<std::uint8_t>(
        std::find(gifColours_.begin(), gifColours_.end(), picture.palette[i]) -
        gifColours_.begin());
  }
  constexpr std::size_t kPixels = std::size_t{kGifWidth} * kGifHeight;
  block_.assign(kPixels + 256 * 4, 0);
  std::uint8_t* out = block_.data();
  int decoded = -1;
  for (int row = 0; row < kGifHeight; ++row, out += kGifWidth) {
    const int y = screenRowOf(row, kGifHeight);
    if (y == decoded) {
      std::memcpy(out, out - kGifWidth, kGifWidth);
      continue;
    }
    std::uint8_t numbers[kScreenWidth];
    decodeRow(picture.screen, y, numbers);
    constexpr int kAcross = kGifWidth / kScreenWidth;
    for (int x = 0; x < kGifWidth; ++x)
      out[x] = number[numbers[x / kAcross] & 3];
    decoded = y;
  }
  // The unused entries stay clear: the encoder takes one of them for the pixels a frame leaves
  // as they were.
  for (std::uint32_t rgb : gifColours_) {
    const std::uint32_t argb = 0xFF000000u | rgb;
    for (int i = 0; i < 4; ++i)
      *out++ = static_cast<std::uint8_t>(argb >> (8 * i));
  }
}

// The MP4's frame, at 4:3 with square pixels, in planar Y, U and V as the encoder takes them:
// the screen scaled as the window's sharp scaling does (each pixel repeated a whole number of
// times, then filtered linearly to the frame's size), so that every row is equally thick and
// only the rows where two pixels meet are blended. The four colours are turned into Y, U and V
// first and the scaler blends those: they are the colours' own values transformed linearly, so
// the blend is the window's, but for rounding. The colours are BT.601's, in the studio range, as
// ffmpeg converts them; each chroma sample is the mean of the two rows and two columns it
// covers.
void VideoRecorder::yuvFrame(const Picture& picture) {
  std::uint32_t yuv[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const int r = static_cast<int>(picture.palette[i] >> 16 & 0xFF);
    const int g = static_cast<int>(picture.palette[i] >> 8 & 0xFF);
    const int b = static_cast<int>(picture.palette[i] & 0xFF);
    const auto part = [](double v) {
      return static_cast<std::uint32_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    };
    const std::uint32_t luma = part(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
    const std::uint32_t blue = part(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
    const std::uint32_t red = part(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
    yuv[i] = 0xFF000000u | luma << 16 | blue << 8 | red;
  }
  // Only the rows that show a screen row that changed since the frame before are made afresh;
  // the rest of the frame before stands.
  const bool whole = scaler_.width() != kMp4Width || !(picture.palette == sent_.palette);
  if (scaler_.width() != kMp4Width) {
    scaler_.resize(ScalingMode::kSharp, kMp4Width, kMp4Height);
    source_.resize(std::size_t{kScreenWidth} * kScreenHeight);
    scaled_.resize(std::size_t{kMp4Width} * kMp4Height);
  }
  bool changed[kScreenHeight];
  for (int row = 0; row < kScreenHeight; ++row) {
    const std::size_t at = static_cast<std::size_t>(rowOffset(row));
    changed[row] =
        whole || std::memcmp(&picture.screen[at], &sent_.screen[at], kScreenWidth / 4) != 0;
    if (changed[row])
      decodeRow(picture.screen, row, yuv, source_.data() + std::size_t{kScreenWidth} * row);
  }
  const auto dirty = [&](int y) {
    const WindowScaler::Tap& t = scaler_.rowTap(y);
    return t.first < 0 || changed[t.first] || changed[t.second];
  };

  constexpr std::size_t kLuma = std::size_t{kMp4Width} * kMp4Height;
  constexpr std::size_t kChroma = kLuma / 4;
  block_.resize(kLuma + 2 * kChroma);
  std::uint8_t* const lumaPlane = block_.data();
  std::uint8_t* const bluePlane = lumaPlane + kLuma;
  std::uint8_t* const redPlane = bluePlane + kChroma;
  // Two rows of the frame at a time, as each chroma row covers two.
  for (int pair = 0; pair < kMp4Height / 2; ++pair) {
    const int top = 2 * pair;
    if (!dirty(top) && !dirty(top + 1)) continue;
    std::uint32_t* in = scaled_.data() + std::size_t{kMp4Width} * top;
    scaler_.scaleRows(source_.data(), in, kMp4Width, top, top + 2);
    std::uint8_t* y = lumaPlane + std::size_t{kMp4Width} * top;
    for (int i = 0; i < 2 * kMp4Width; ++i)
      y[i] = static_cast<std::uint8_t>(in[i] >> 16);
    std::uint8_t* u = bluePlane + std::size_t{kMp4Width / 2} * pair;
    std::uint8_t* v = redPlane + std::size_t{kMp4Width / 2} * pair;
    const std::uint32_t* below = in + kMp4Width;
    for (int x = 0; x < kMp4Width / 2; ++x) {
      const std::uint32_t a = in[2 * x], b = in[2 * x + 1], c = below[2 * x], d = below[2 * x + 1];
      u[x] = static_cast<std::uint8_t>(
          ((a >> 8 & 0xFF) + (b >> 8 & 0xFF) + (c >> 8 & 0xFF) + (d >> 8 & 0xFF) + 2) / 4);
      v[x] = static_cast<std::uint8_t>(((a & 0xFF) + (b & 0xFF) + (c & 0xFF) + (d & 0xFF) + 2) / 4);
    }
  }
}

void VideoRecorder::send() {
  if (!status_) return;
  // The sound first: it is only queued, and its encoder, the slower of the two, never waits
  // while the frames' encoder holds the run up.
  if (!samples_.empty()) {
    // Little-endian floats, as they are.
    const auto* raw = reinterpret_cast<const std::uint8_t*>(samples_.data());
    if (!sound_.write(raw, samples_.size() * sizeof(float))) return fail(sound_);
    samples_.clear();
  }
  std::vector<std::uint8_t>& bytes = stream_.pending();
  if (!bytes.empty() && !picture_.write(bytes.data(), bytes.size())) return fail(picture_);
  bytes.clear();
}

void VideoRecorder::fail(FfmpegProcess& which) {
  status_ = Status::failure("--record " + path_.string() + ": " + which.stop());
  if (picture_.running()) picture_.stop();
  if (sound_.running()) sound_.stop();
  removeTemps();
  if (progress_ && terminal_ && reportedSecond_ >= 0) std::fputs("\n", stderr);
}

void VideoRecorder::report(VTime now, bool done) {
  if (!progress_) return;
  const std::string name = path_.filename().string();
  if (done) {
    if (terminal_) std::fputs("\r\33[K", stderr);
    message("recorded " + path_.string() + ": " + clockText(now) + " of virtual time");
    return;
  }
  const auto wall = std::chrono::steady_clock::now();
  if (length_ > 0) {
    // The share done of the whole, and the time left at the pace so far.
    const double done =
        std::clamp(static_cast<double>(now) / static_cast<double>(length_), 0.0, 1.0);
    const int tenth = static_cast<int>(done * 10);
    if (terminal_ ? wall - lastReport_ < std::chrono::milliseconds(200) : tenth <= reportedTenth_)
      return;
    lastReport_ = wall;
    reportedTenth_ = tenth;
    const double spent = std::chrono::duration<double>(wall - started_).count();
    char text[96];
    std::snprintf(text, sizeof text, "%s of %s (%d %%), %.0f s left", clockText(now).c_str(),
                  clockText(length_).c_str(), static_cast<int>(done * 100),
                  done > 0 ? spent * (1 - done) / done : 0.0);
    if (!terminal_) return message("recording " + name + ": " + text);
    std::fprintf(stderr, "\r\33[Kyulecard: recording %s: %s", shown(name).c_str(), text);
    std::fflush(stderr);
    return;
  }
  if (!terminal_) return;
  const std::int64_t second = now / kTicksPerSecond;
  if (second == reportedSecond_ || wall - lastReport_ < std::chrono::milliseconds(200)) return;
  reportedSecond_ = second;
  lastReport_ = wall;
  // The progress line is rewritten in place, so it is no message(); the name is shown as one.
  std::fprintf(stderr, "\ryulecard: recording %s: %s of virtual time", shown(name).c_str(),
               clockText(now).c_str());
  std::fflush(stderr);
}

Status VideoRecorder::finish(VTime end) {
  if (status_) {
    if (haveIncoming_) current_ = incoming_;
    haveIncoming_ = false;
    sendPointsBefore((end - origin_) * kDisplayHz / kTicksPerSecond + 1, true);
    stream_.pending(true);
    send();
  }
  if (!status_) {
    const Status told = reported_ ? Status::failure("") : status_;
    reported_ = true;
    return told;
  }
  const bool mp4 = format_ == VideoFormat::kMp4;
  Status done = picture_.finish();
  if (done && mp4) done = sound_.finish();
  if (done && mp4) {
    FfmpegProcess mux;
    done = mux.start(ffmpeg_, muxArguments(pictureTemp_, soundTemp_, outputTemp_));
    if (done) done = mux.finish();
  }
  if (done) done = copyInto(output_, outputTemp_);
  if (!done) {
    status_ = Status::failure("--record " + path_.string() + ": " + done.reason());
    reported_ = true;
    removeTemps();
    return status_;
  }
  removeTemps();
  report(end - origin_, true);
  return {};
}

}  // namespace yule
