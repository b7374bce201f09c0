// The speaker's synthesiser: how fast it renders, and how clean a high tone is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <span>
#include <vector>

#include "host/audio/synthesizer.h"
#include "pc/speaker.h"

namespace yule {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A carol's worth of notes across octaves 2 to 5, with their silences, about 10 s long.
Speaker carol() {
  static const int kNotes[] = {262, 294, 330, 349, 392,  440,  494,  523,  587,  659,
                               698, 784, 880, 988, 1047, 1175, 1319, 1397, 1568, 2093};
  Speaker s;
  for (int i = 0; i < 120; ++i) {
    s.append(kNotes[(i * 7) % 20], 51, 0);
    s.append(0, 17, 0);
  }
  return s;
}

void BM_SynthesisCarol(benchmark::State& state) {
  const VTime length = carol().queueEnd();
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(sampleAt(length)));
  for (auto _ : state) {
    Speaker s = carol();
    ToneRenderer renderer;
    out.clear();
    const std::span<const float> samples = renderer.render(s.takeSpan(length));
    out.assign(samples.begin(), samples.end());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(toSeconds(length) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesisCarol)->Unit(benchmark::kMillisecond);

// The same with the carol's pitches tabled already, as they are once a run has heard them.
void BM_SynthesisCarolWarm(benchmark::State& state) {
  const VTime length = carol().queueEnd();
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(sampleAt(length)));
  ToneRenderer renderer;
  VTime offset = 0;
  for (auto _ : state) {
    Speaker s = carol();
    out.clear();
    const SoundSpan span = s.takeSpan(length);
    // The renderer goes on from where it was: the carol again, later on the timeline.
    std::vector<SpeakerEntry> later(span.entries, span.entries + span.count);
    for (SpeakerEntry& e : later) {
      e.start += offset;
      e.end += offset;
    }
    SoundSpan moved = span;
    moved.entries = later.data();
    moved.upTo = offset + length;
    const std::span<const float> samples = renderer.render(moved);
    out.assign(samples.begin(), samples.end());
    offset += length;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(toSeconds(length) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesisCarolWarm)->Unit(benchmark::kMillisecond);

// One tone: the lowest tone the carols use has the most harmonics to add up.
void BM_SynthesisTone(benchmark::State& state) {
  const int hz = static_cast<int>(state.range(0));
  const VTime length = kTicksPerSecond;
  std::vector<float> out(static_cast<std::size_t>(sampleAt(length)));
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    synthesizeTone(hz, 0, length, 0, out.size(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(toSeconds(length) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesisTone)->Arg(262)->Arg(2093)->Unit(benchmark::kMillisecond);

void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// The strongest component that is no harmonic of `hz`, in dB below the fundamental: a
// Blackman-Harris window (side lobes 92 dB down) over 65,536 samples of the tone's steady part.
double aliasingDb(const std::vector<float>& samples, int hz) {
  constexpr std::size_t kN = 65536;
  const std::size_t from = kAudioRate / 4;
  std::vector<std::complex<double>> a(kN);
  for (std::size_t i = 0; i < kN; ++i) {
    const double x = 2.0 * kPi * static_cast<double>(i) / (kN - 1);
    const double w =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    a[i] = w * samples[from + i];
  }
  fft(a);
  const double binHz = static_cast<double>(kAudioRate) / kN;
  const int guard = 12;  // bins on either side of a harmonic that belong to it (the main lobe)
  double fundamental = 0, worst = 0;
  for (std::size_t k = guard; k < kN / 2; ++k) {
    const double f = static_cast<double>(k) * binHz;
    const double nearest = std::round(f / hz);
    const double mag = std::abs(a[k]);
    if (std::fabs(f - nearest * hz) <= guard * binHz && nearest >= 1) {
      if (nearest == 1) fundamental = std::max(fundamental, mag);
      continue;
    }
    worst = std::max(worst, mag);
  }
  return 20.0 * std::log10(fundamental / std::max(worst, 1e-300));
}

void BM_Aliasing2093Hz(benchmark::State& state) {
  constexpr int kHz = 2093;  // C of octave 5
  const VTime length = 2 * kTicksPerSecond;
  std::vector<float> tone(static_cast<std::size_t>(sampleAt(length)), 0.0f);
  synthesizeTone(kHz, 0, length, 0, tone.size(), tone.data());
  // The same tone as a plain square wave, to show what the measurement finds without
  // band-limiting.
  std::vector<float> naive(tone.size());
  for (std::size_t i = 0; i < naive.size(); ++i) {
    const double phase = std::fmod(static_cast<double>(i) * kHz / kAudioRate, 1.0);
    naive[i] = phase < 0.5 ? 0.25f : -0.25f;
  }
  double below = 0, naiveBelow = 0;
  for (auto _ : state) {
    below = aliasingDb(tone, kHz);
    naiveBelow = aliasingDb(naive, kHz);
  }
  state.counters["alias_dB_below"] = below;
  state.counters["naive_square_dB_below"] = naiveBelow;
}
BENCHMARK(BM_Aliasing2093Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yule
