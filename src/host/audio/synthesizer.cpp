#include "host/audio/synthesizer.h"

#include <algorithm>
#include <cmath>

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

// Sample n lies at n * kTicksPerSecond / kAudioRate ticks; with times scaled by kAudioRate
// every sample instant and every entry edge is a whole number of these steps.
constexpr std::int64_t kSteps = static_cast<std::int64_t>(kAudioRate) * kTicksPerSecond;

}  // namespace

void ToneRenderer::render(const SoundSpan& span, std::vector<float>& out) {
  if (span.cutOff != kNoCutOff) {
    const VTime at = span.cutOff;
    while (!entries_.empty() && entries_.back().start >= at)
      entries_.pop_back();
    if (!entries_.empty() && entries_.back().end > at) entries_.back().end = at;
  }
  entries_.insert(entries_.end(), span.entries, span.entries + span.count);
  const std::int64_t end = sampleAt(span.upTo);
  if (end <= renderedSamples_) return;
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(end - renderedSamples_), 0.0f);
  for (const SpeakerEntry& e : entries_) {
    const std::int64_t s0 = std::max(sampleAt(e.start), renderedSamples_);
    const std::int64_t s1 = std::min(sampleAt(e.end), end);
    if (s0 >= end) break;
    if (e.hz == 0 || s1 <= s0) continue;
    synthesizeTone(e.hz, e.start, e.end, s0, static_cast<std::size_t>(s1 - s0),
                   &out[base + static_cast<std::size_t>(s0 - renderedSamples_)]);
  }
  renderedSamples_ = end;
  while (!entries_.empty() && sampleAt(entries_.front().end) <= renderedSamples_) {
    entries_.pop_front();
  }
}

void Synthesizer::sound(const SoundSpan& span) {
  if (!sinks_.empty()) {
    buffer_.clear();
    renderer_.render(span, buffer_);
    if (!buffer_.empty()) {
      for (SampleSink* sink : sinks_)
        sink->samples(buffer_.data(), buffer_.size());
    }
  }
  inner_.sound(span);
}

// The square wave is built from its odd harmonics below the top of the band, so it holds no
// component that could fold back below the Nyquist frequency: sin x + sin 3x / 3 + ..., each
// sine from the two before it (sin (k+2)x = 2 cos 2x sin kx - sin (k-2)x). The phase is kept as
// an exact whole number of steps, so a tone neither drifts nor depends on how it is cut into
// render calls.
void synthesizeTone(int hz, VTime start, VTime end, std::int64_t first, std::size_t count,
                    float* out) {
  if (hz <= 0 || count == 0 || end <= start) return;
  double weight[kMaxHarmonics];
  int harmonics = 0;
  for (int k = 1; harmonics < kMaxHarmonics; k += 2) {
    const double f = static_cast<double>(k) * hz;
    if (f >= kTopHz) break;
    double w = 1.0;
    if (f > kFullBandHz) w = 0.5 + 0.5 * std::cos(kPi * (f - kFullBandHz) / (kTopHz - kFullBandHz));
    weight[harmonics++] = kAmplitude * 4.0 / kPi * w / k;
  }
  if (harmonics == 0) return;  // a tone above the band is heard as nothing

  // Times since the start and until the end, in steps of 1 / kSteps seconds.
  const std::int64_t startSteps = start * kAudioRate;
  const std::int64_t endSteps = end * kAudioRate;
  const std::int64_t firstSince = first * kTicksPerSecond - startSteps;
  const double fadeSteps = std::min(kFadeSeconds * static_cast<double>(kSteps),
                                    0.5 * static_cast<double>(endSteps - startSteps));
  // The phase in cycles is hz * (time since the start) / kSteps; keep its fraction as a whole
  // number of steps.
  std::int64_t phase = (static_cast<std::int64_t>(hz) * (firstSince % kSteps)) % kSteps;
  const std::int64_t phaseStep = (static_cast<std::int64_t>(hz) * kTicksPerSecond) % kSteps;
  const double toRadians = 2.0 * kPi / static_cast<double>(kSteps);
  const double stepCos = std::cos(static_cast<double>(phaseStep) * toRadians);
  const double stepSin = std::sin(static_cast<double>(phaseStep) * toRadians);

  // Samples go in blocks, side by side, so that the sums of harmonics run as independent
  // chains. Each block starts from its exact phase; within it the sine and cosine of each next
  // sample come from turning the last by one sample's step.
  constexpr std::size_t kBlock = 8;
  for (std::size_t i = 0; i < count; i += kBlock) {
    const std::size_t n = std::min(kBlock, count - i);
    double twoCos2x[kBlock], prev[kBlock], cur[kBlock], sum[kBlock];
    double s = std::sin(static_cast<double>(phase) * toRadians);
    double c = std::cos(static_cast<double>(phase) * toRadians);
    for (std::size_t l = 0; l < kBlock; ++l) {
      twoCos2x[l] = 2.0 * (c * c - s * s);
      prev[l] = -s;
      cur[l] = s;
      sum[l] = weight[0] * s;
      const double nextS = s * stepCos + c * stepSin;
      c = c * stepCos - s * stepSin;
      s = nextS;
    }
    for (int h = 1; h < harmonics; ++h) {
      const double w = weight[h];
      for (std::size_t l = 0; l < kBlock; ++l) {
        const double next = twoCos2x[l] * cur[l] - prev[l];
        prev[l] = cur[l];
        cur[l] = next;
        sum[l] += w * next;
      }
    }
    for (std::size_t l = 0; l < n; ++l) {
      const std::int64_t since = firstSince + static_cast<std::int64_t>(i + l) * kTicksPerSecond;
      const double edge = static_cast<double>(std::min(since, endSteps - startSteps - since));
      double v = sum[l];
      if (edge < fadeSteps) v *= 0.5 - 0.5 * std::cos(kPi * std::max(edge, 0.0) / fadeSteps);
      out[i + l] += static_cast<float>(v);
    }
    phase = (phase + static_cast<std::int64_t>(n) * phaseStep) % kSteps;
  }
}

}  // namespace yule
