#include "host/audio/synthesizer.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace yule {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Loud enough to hear, with room for the overshoot of a band-limited edge.
constexpr double kAmplitude = 0.25;
// Each tone fades in and out over this long (a raised cosine) inside its own span, so no edge
// clicks; a tone shorter than two fades fades over half its length each way.
constexpr double kFadeSeconds = 0.001;
// Harmonics up to kFullBandHz at full strength, then rolled off to nothing at kTopHz, so that
// nothing lies near the Nyquist frequency of the device's rate, or of 44.1 kHz after resampling.
constexpr double kFullBandHz = 16'000.0;
constexpr double kTopHz = 21'000.0;
constexpr int kMaxHarmonics = 512;
// Steps of the table for each period of the highest harmonic; and how many samples go between
// fresh readings of the exact phase.
constexpr int kStepsPerHarmonic = 32;
constexpr std::int64_t kPhaseBlock = 256;

// Sample n lies at n * kTicksPerSecond / kAudioRate ticks; with times scaled by kAudioRate
// every sample instant and every entry edge is a whole number of these steps.
constexpr std::int64_t kSteps = static_cast<std::int64_t>(kAudioRate) * kTicksPerSecond;

// The fade's gain a share x (0 to 1) of the way through it: a raised cosine, 0.5 - 0.5 cos(pi x),
// which is sin^2(pi x / 2); the sine from its series to the 15th power, within 1e-9.
double fadeGain(double x) {
  const double y = 0.5 * kPi * x, z = y * y;
  double p = -1.0 / 1'307'674'368'000.0;  // -1 / 15!
  for (const double a : {1.0 / 6'227'020'800.0, -1.0 / 39'916'800.0, 1.0 / 362'880.0,
                         -1.0 / 5'040.0, 1.0 / 120.0, -1.0 / 6.0, 1.0}) {
    p = p * z + a;
  }
  const double sine = y * p;
  return sine * sine;
}

}  // namespace

void ToneRenderer::take(const SoundSpan& span) {
  if (span.cutOff != kNoCutOff) {
    const VTime at = span.cutOff;
    while (!entries_.empty() && entries_.back().start >= at)
      entries_.pop_back();
    if (!entries_.empty() && entries_.back().end > at) entries_.back().end = at;
  }
  entries_.insert(entries_.end(), span.entries, span.entries + span.count);
}

void ToneRenderer::forgetHeard() {
  while (!entries_.empty() && sampleAt(entries_.front().end) <= renderedSamples_) {
    entries_.pop_front();
  }
}

void ToneRenderer::skip(const SoundSpan& span) {
  take(span);
  renderedSamples_ = std::max(renderedSamples_, sampleAt(span.upTo));
  forgetHeard();
}

std::span<const float> ToneRenderer::render(const SoundSpan& span) {
  take(span);
  const std::int64_t end = sampleAt(span.upTo);
  if (end <= renderedSamples_) return {};
  const auto count = static_cast<std::size_t>(end - renderedSamples_);
  if (count > room_) {
    room_ = std::max(count, 2 * room_);
    buffer_.reset(new float[room_]);  // left unset: every sample is written below
  }
  float* const out = buffer_.get();
  const auto at = [&](std::int64_t sample) {
    return out + static_cast<std::size_t>(sample - renderedSamples_);
  };
  // Samples before `written` have been written; the first tone in each of the others writes
  // its samples, a later one adds to them, and the rest are silence.
  std::int64_t written = renderedSamples_;
  for (const SpeakerEntry& e : entries_) {
    const std::int64_t s0 = std::max(sampleAt(e.start), renderedSamples_);
    const std::int64_t s1 = std::min(sampleAt(e.end), end);
    if (s0 >= end) break;
    if (e.hz == 0 || s1 <= s0) continue;
    const ToneTable& tone = table(e.hz);
    if (s0 < written) {
      const std::int64_t to = std::min(s1, written);
      tone.add(e.start, e.end, s0, static_cast<std::size_t>(to - s0), at(s0));
    }
    if (s1 > written) {
      const std::int64_t from = std::max(s0, written);
      std::fill(at(written), at(from), 0.0f);
      tone.write(e.start, e.end, from, static_cast<std::size_t>(s1 - from), at(from));
      written = s1;
    }
  }
  std::fill(at(written), at(end), 0.0f);
  renderedSamples_ = end;
  forgetHeard();
  return {out, count};
}

// The spans handed to the thread, their entries side by side.
struct Synthesizer::Batch {
  struct Span {
    VTime cutOff = kNoCutOff;
    std::size_t count = 0;
    VTime upTo = 0;
  };
  std::vector<Span> spans;
  std::vector<SpeakerEntry> entries;
};

// The thread that renders the batches in turn and hands their samples to the sinks. The
// machine's thread waits for it only when it is kQueued batches behind, and at finish().
class Synthesizer::Aside {
 public:
  explicit Aside(Synthesizer& owner) : owner_(owner) {
    // Signals stay with the machine's thread, whose handlers end the run.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  ~Aside() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
  }

  void hand(std::unique_ptr<Batch> batch) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queue_.size() < kQueued; });
    queue_.push_back(std::move(batch));
    lock.unlock();
    work_.notify_one();
  }

  void finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  static constexpr std::size_t kQueued = 4;

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      std::unique_ptr<Batch> batch = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      const SpeakerEntry* entries = batch->entries.data();
      for (const Batch::Span& s : batch->spans) {
        owner_.hear(SoundSpan{s.cutOff, entries, s.count, s.upTo});
        entries += s.count;
      }
      batch.reset();
      lock.lock();
      busy_ = false;
      done_.notify_all();
    }
  }

  Synthesizer& owner_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::deque<std::unique_ptr<Batch>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is set up
};

Synthesizer::Synthesizer(Host& inner) : HostDecorator(inner) {}

Synthesizer::~Synthesizer() {
  finish();
}

void Synthesizer::listen(SampleSink* sink, Hearing hearing) {
  finish();
  sinks_.push_back({sink, hearing});
}

void Synthesizer::stopListening(SampleSink* sink) {
  finish();
  std::erase_if(sinks_, [sink](const Listener& l) { return l.sink == sink; });
}

void Synthesizer::hear(const SoundSpan& span) {
  const std::span<const float> samples = renderer_.render(span);
  if (!samples.empty()) {
    for (const Listener& l : sinks_)
      l.sink->samples(samples.data(), samples.size());
  }
}

void Synthesizer::handAside() {
  if (!gathered_) return;
  if (!aside_) aside_ = std::make_unique<Aside>(*this);
  aside_->hand(std::move(gathered_));
}

void Synthesizer::finish() {
  handAside();
  if (aside_) aside_->finish();
}

void Synthesizer::sound(const SoundSpan& span) {
  if (sinks_.empty()) {
    renderer_.skip(span);  // kept up with, so that a sink added later hears the right tones
  } else if (std::any_of(sinks_.begin(), sinks_.end(),
                         [](const Listener& l) { return l.hearing == Hearing::kInline; })) {
    hear(span);
  } else {
    // Gathered, and handed over a second of sound at a time.
    if (!gathered_) {
      gathered_ = std::make_unique<Batch>();
      gatheredFrom_ = sampleAt(span.upTo);
    }
    gathered_->spans.push_back({span.cutOff, span.count, span.upTo});
    gathered_->entries.insert(gathered_->entries.end(), span.entries, span.entries + span.count);
    if (sampleAt(span.upTo) - gatheredFrom_ >= kAudioRate) handAside();
  }
  HostDecorator::sound(span);
}

// The square wave is built from its odd harmonics below the top of the band, so it holds no
// component that could fold back below the Nyquist frequency: sin x + sin 3x / 3 + ... One period
// of it is tabled once for each pitch, as a cubic for each step of the table (Hermite, from the
// wave and its slope at both ends of the step, so that both run on smoothly from step to step),
// and each sample reads the cubic of its phase. With at least kStepsPerHarmonic steps for the
// period of the highest harmonic, the cubics stay within about 1e-7 of the sum of sines.
//
// The phase is a place in the table in 64 bits, taken afresh every kPhaseBlock samples (counted
// from sample 0) from the exact phase, a whole number of steps of 1 / kSteps seconds, and
// advanced sample by sample in between. So a tone neither drifts nor depends on how it is cut
// into render calls.
ToneTable::ToneTable(int hz) : hz_(hz) {
  double weight[kMaxHarmonics];
  int harmonics = 0;
  int topK = 0;
  for (int k = 1; hz > 0 && harmonics < kMaxHarmonics; k += 2) {
    const double f = static_cast<double>(k) * hz;
    if (f >= kTopHz) break;
    double w = 1.0;
    if (f > kFullBandHz) w = 0.5 + 0.5 * std::cos(kPi * (f - kFullBandHz) / (kTopHz - kFullBandHz));
    weight[harmonics++] = kAmplitude * 4.0 / kPi * w / k;
    topK = k;
  }
  if (harmonics == 0) return;  // a tone above the band is heard as nothing

  int bits = 8;  // a table of 256 steps at the least, however few harmonics
  while ((1 << bits) < kStepsPerHarmonic * topK)
    ++bits;
  bits_ = bits;
  const std::size_t n = std::size_t{1} << bits;
  // The wave and its slope (per step of the table) over the first quarter of the period; the
  // rest follows from the square wave's symmetries: f(1/2 - x) = f(x), f(x + 1/2) = -f(x).
  std::vector<double> value(n + 1, 0.0), slope(n + 1, 0.0);
  const std::size_t quarter = n / 4;
  const std::size_t points = quarter + 1;
  // sin kx and cos kx at every point for odd k, each from the two before it:
  // X(k + 2) = 2 cos 2x X(k) - X(k - 2). The points go side by side.
  std::vector<double> twoCos2x(points), sPrev(points), sCur(points), cPrev(points), cCur(points);
  const double angle = 2.0 * kPi / static_cast<double>(n);
  const double turnCos = std::cos(angle), turnSin = std::sin(angle);
  double s1 = 0, c1 = 1;
  for (std::size_t j = 0; j < points; ++j) {
    if (j % 32 == 0) {  // exact every so often, turned by one step in between
      s1 = std::sin(angle * static_cast<double>(j));
      c1 = std::cos(angle * static_cast<double>(j));
    }
    twoCos2x[j] = 2.0 * (c1 * c1 - s1 * s1);
    sPrev[j] = -s1;
    sCur[j] = s1;
    cPrev[j] = c1;
    cCur[j] = c1;
    const double nextS = s1 * turnCos + c1 * turnSin;
    c1 = c1 * turnCos - s1 * turnSin;
    s1 = nextS;
  }
  for (int h = 0; h < harmonics; ++h) {
    const double w = weight[h], wk = weight[h] * (2.0 * h + 1.0) * angle;
    for (std::size_t j = 0; j < points; ++j) {
      value[j] += w * sCur[j];
      slope[j] += wk * cCur[j];
      const double sNext = twoCos2x[j] * sCur[j] - sPrev[j];
      const double cNext = twoCos2x[j] * cCur[j] - cPrev[j];
      sPrev[j] = sCur[j];
      sCur[j] = sNext;
      cPrev[j] = cCur[j];
      cCur[j] = cNext;
    }
  }
  for (std::size_t j = quarter + 1; j <= n / 2; ++j) {
    value[j] = value[n / 2 - j];
    slope[j] = -slope[n / 2 - j];
  }
  for (std::size_t j = n / 2 + 1; j <= n; ++j) {
    value[j] = -value[j - n / 2];
    slope[j] = -slope[j - n / 2];
  }
  constexpr double kPer24 = 1.0 / 16777216.0;
  // Each coefficient in a row of its own, so that a sample reads its four at one index.
  cubics_.resize(4 * n);
  float* const row0 = cubics_.data();
  float* const row1 = row0 + n;
  float* const row2 = row1 + n;
  float* const row3 = row2 + n;
  for (std::size_t j = 0; j < n; ++j) {
    const double p0 = value[j], p1 = value[j + 1], m0 = slope[j], m1 = slope[j + 1];
    // In powers of the fraction of the step as read: a whole number below 2^24.
    row0[j] = static_cast<float>(p0);
    row1[j] = static_cast<float>(m0 * kPer24);
    row2[j] = static_cast<float>((3.0 * (p1 - p0) - 2.0 * m0 - m1) * kPer24 * kPer24);
    row3[j] = static_cast<float>((2.0 * (p0 - p1) + m0 + m1) * kPer24 * kPer24 * kPer24);
  }
}

void ToneTable::add(VTime start, VTime end, std::int64_t first, std::size_t count,
                    float* out) const {
  put<true>(start, end, first, count, out);
}

void ToneTable::write(VTime start, VTime end, std::int64_t first, std::size_t count,
                      float* out) const {
  put<false>(start, end, first, count, out);
}

template <bool kAdd>
void ToneTable::put(VTime start, VTime end, std::int64_t first, std::size_t count,
                    float* out) const {
  if (cubics_.empty() || count == 0 || end <= start) {
    if constexpr (!kAdd) std::fill(out, out + count, 0.0f);  // heard as nothing
    return;
  }
  // Times since the start and until the end, in steps of 1 / kSteps seconds.
  const std::int64_t startSteps = start * kAudioRate;
  const std::int64_t length = end * kAudioRate - startSteps;
  const double fadeSteps =
      std::min(kFadeSeconds * static_cast<double>(kSteps), 0.5 * static_cast<double>(length));
  // The phase in cycles at sample m is hz * (m * kTicksPerSecond - startSteps) / kSteps.
  const std::int64_t hz = hz_;
  const std::int64_t samplePhase = (hz * kTicksPerSecond) % kSteps;
  // The phase as a place in the table: whole steps above bit 40, the fraction of a step below
  // (24 bits of it read), wrapping at 2^24 steps (a whole number of periods).
  const double toPlace = std::ldexp(1.0, 40 + bits_) / static_cast<double>(kSteps);
  const auto place = [toPlace](std::int64_t phase) {
    return static_cast<std::uint64_t>(static_cast<double>(phase) * toPlace);
  };
  const std::uint64_t step = place(samplePhase);
  const std::size_t n = std::size_t{1} << bits_;
  const std::uint64_t mask = n - 1;
  const float* const c0 = cubics_.data();
  const float* const c1 = c0 + n;
  const float* const c2 = c1 + n;
  const float* const c3 = c2 + n;
  const auto read = [=](std::uint64_t at) {
    const std::size_t j = (at >> 40) & mask;
    const float t = static_cast<float>(static_cast<std::int32_t>((at >> 16) & 0xFFFFFFu));
    return c0[j] + t * (c1[j] + t * (c2[j] + t * c3[j]));
  };
  // Samples from fadeFrom to fadeTo are surely in neither fade (a sample or two to spare).
  const std::int64_t fadeFrom =
      static_cast<std::int64_t>((static_cast<double>(startSteps) + fadeSteps) / kTicksPerSecond) +
      2;
  const std::int64_t fadeTo =
      static_cast<std::int64_t>((static_cast<double>(startSteps + length) - fadeSteps) /
                                kTicksPerSecond) -
      1;

  const std::int64_t last = first + static_cast<std::int64_t>(count);
  for (std::int64_t block = first - first % kPhaseBlock; block < last; block += kPhaseBlock) {
    // The exact phase at the block's first sample (which may lie before the tone's start).
    std::int64_t since = (block * kTicksPerSecond - startSteps) % kSteps;
    if (since < 0) since += kSteps;
    const std::int64_t phase = hz * since % kSteps;
    const std::int64_t from = std::max(block, first);
    const std::int64_t to = std::min(block + kPhaseBlock, last);
    std::uint64_t at = place(phase) + static_cast<std::uint64_t>(from - block) * step;
    float* o = out + (from - first);
    // The samples clear of both fades, and those on either side that may lie in one.
    const std::int64_t bodyFrom = std::clamp(fadeFrom, from, to);
    const std::int64_t bodyTo = std::clamp(fadeTo, bodyFrom, to);
    const auto edge = [&](std::int64_t m) {
      float v = read(at);
      const std::int64_t since = m * kTicksPerSecond - startSteps;
      const double near = static_cast<double>(std::min(since, length - since));
      if (near < fadeSteps) v *= static_cast<float>(fadeGain(std::max(near, 0.0) / fadeSteps));
      if constexpr (kAdd) {
        *o++ += v;
      } else {
        *o++ = v;
      }
      at += step;
    };
    for (std::int64_t m = from; m < bodyFrom; ++m)
      edge(m);
    std::int64_t m = bodyFrom;
    // Four at a time, each from its own place: the compiler runs the four side by side, their
    // sums in one register.
    for (; m + 4 <= bodyTo; m += 4, o += 4, at += 4 * step) {
      const float v0 = read(at), v1 = read(at + step), v2 = read(at + 2 * step),
                  v3 = read(at + 3 * step);
      if constexpr (kAdd) {
        o[0] += v0;
        o[1] += v1;
        o[2] += v2;
        o[3] += v3;
      } else {
        o[0] = v0;
        o[1] = v1;
        o[2] = v2;
        o[3] = v3;
      }
    }
    for (; m < bodyTo; ++m, ++o, at += step) {
      if constexpr (kAdd) {
        *o += read(at);
      } else {
        *o = read(at);
      }
    }
    for (std::int64_t m = bodyTo; m < to; ++m)
      edge(m);
  }
}

void synthesizeTone(int hz, VTime start, VTime end, std::int64_t first, std::size_t count,
                    float* out) {
  ToneTable(hz).add(start, end, first, count, out);
}

const ToneTable& ToneRenderer::table(int hz) {
  auto it = tables_.find(hz);
  if (it == tables_.end()) it = tables_.emplace(hz, ToneTable(hz)).first;
  return it->second;
}

}  // namespace yule
