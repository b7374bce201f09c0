// The speaker's sound as samples: each tone in its own span, the same however the spans fall, and
// cut off where the music was.
#include "host/audio/synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "pc/speaker.h"

namespace yule {
namespace {

constexpr VTime kUnit = kTicksPerSpeakerUnit;

float peak(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
  float m = 0.0f;
  for (std::int64_t i = from; i < to; ++i)
    m = std::max(m, std::fabs(s[i]));
  return m;
}

// Hands the speaker's span up to `upTo` to the renderer, as a sync does.
void renderUpTo(Speaker& speaker, ToneRenderer& renderer, VTime upTo, std::vector<float>& out) {
  const std::span<const float> samples = renderer.render(speaker.takeSpan(upTo));
  out.insert(out.end(), samples.begin(), samples.end());
}

TEST(SynthesizerTest, ToneSoundsExactlyInItsSpanAndFadesAtItsEdges) {
  Speaker speaker;
  speaker.append(0, 10, 0);
  speaker.append(440, 100, 0);
  speaker.append(0, 10, 0);
  const SpeakerEntry tone = speaker.entries()[1];
  std::vector<float> s;
  ToneRenderer renderer;
  renderUpTo(speaker, renderer, 120 * kUnit, s);
  ASSERT_EQ(static_cast<std::int64_t>(s.size()), sampleAt(120 * kUnit));

  const std::int64_t first = sampleAt(tone.start), last = sampleAt(tone.end);
  EXPECT_EQ(peak(s, 0, first), 0.0f);
  EXPECT_EQ(peak(s, last, static_cast<std::int64_t>(s.size())), 0.0f);
  // No step at either edge: the tone rises from and falls to nothing.
  EXPECT_LT(std::fabs(s[first]), 0.01f);
  EXPECT_LT(std::fabs(s[last - 1]), 0.01f);
  EXPECT_GT(std::fabs(s[first + 4]), std::fabs(s[first]));
  // Full strength in between, with the small overshoot of a band-limited edge.
  const float body = peak(s, first + 100, last - 100);
  EXPECT_GT(body, 0.25f);
  EXPECT_LT(body, 0.3f);
  EXPECT_TRUE(renderer.entries().empty());  // everything heard in full is forgotten
}

TEST(SynthesizerTest, RenderingInPiecesGivesTheSameSamples) {
  Speaker whole, pieces;
  for (Speaker* sp : {&whole, &pieces}) {
    sp->append(523, 37, 3'000);
    sp->append(0, 5, 0);
    sp->append(1319, 51, 0);
    sp->append(7902, 20, 0);
  }
  const VTime end = whole.queueEnd() + 1000;
  std::vector<float> a, b;
  ToneRenderer wholeRenderer, piecesRenderer;
  renderUpTo(whole, wholeRenderer, end, a);
  for (VTime t = 0; t < end; t += 123'457)
    renderUpTo(pieces, piecesRenderer, t, b);
  renderUpTo(pieces, piecesRenderer, end, b);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a, b);
}

// The cut falls after the tones were handed over, partly rendered: the one sounding stops at the
// cut, the next is never heard.
TEST(SynthesizerTest, CutOffSilencesTheToneItFallsInAndDropsTheRest) {
  Speaker speaker;
  speaker.append(440, 100, 0);
  speaker.append(880, 100, 0);
  std::vector<float> s;
  ToneRenderer renderer;
  renderUpTo(speaker, renderer, 50 * kUnit, s);
  const VTime at = 150 * kUnit;
  speaker.cutOff(at);
  renderUpTo(speaker, renderer, 300 * kUnit, s);
  ASSERT_EQ(static_cast<std::int64_t>(s.size()), sampleAt(300 * kUnit));
  EXPECT_GT(peak(s, sampleAt(at) - 200, sampleAt(at) - 100), 0.2f);
  EXPECT_EQ(peak(s, sampleAt(at), static_cast<std::int64_t>(s.size())), 0.0f);
}

// A host that counts the entries handed to it, and a sink that keeps every sample it hears.
struct SampleKeeper final : Host, SampleSink {
  void present(const ScreenBuffer&, const Palette&) override {}
  void sound(const SoundSpan& span) override { entries += span.count; }
  void pumpInput(Keyboard&) override {}
  void pace(VTime) override {}
  void report(std::string_view) override {}
  void samples(const float* s, std::size_t n) override { kept.insert(kept.end(), s, s + n); }
  std::size_t entries = 0;
  std::vector<float> kept;
};

// In front of a host: every sink gets the same samples, and the host behind gets the span.
TEST(SynthesizerTest, EverySinkHearsTheSameSamplesAndTheHostTheEntries) {
  SampleKeeper host, other;
  Speaker speaker;
  speaker.append(660, 30, 0);
  Synthesizer synthesizer(host);
  synthesizer.sound(speaker.takeSpan(10 * kUnit));  // no sink yet: the entries pass on all the same
  EXPECT_EQ(host.entries, 1u);
  EXPECT_TRUE(host.kept.empty());

  Speaker fresh;
  fresh.append(660, 30, 0);
  Synthesizer listened(host);
  listened.listen(&host);
  listened.listen(&other);
  listened.sound(fresh.takeSpan(40 * kUnit));
  EXPECT_EQ(host.entries, 2u);
  EXPECT_EQ(static_cast<std::int64_t>(host.kept.size()), sampleAt(40 * kUnit));
  EXPECT_EQ(host.kept, other.kept);
  EXPECT_GT(peak(host.kept, 0, static_cast<std::int64_t>(host.kept.size())), 0.2f);
}

// A sink that starts listening mid-run hears from then on what it would have heard all along;
// one that stops hears no more.
TEST(SynthesizerTest, ASinkAddedLaterHearsTheToneSoundingThen) {
  SampleKeeper all, late;
  Speaker a, b;
  for (Speaker* sp : {&a, &b}) {
    sp->append(523, 40, 0);
    sp->append(784, 40, 0);
  }
  Synthesizer whole(all), part(all);
  whole.listen(&all);
  const VTime half = 50 * kUnit, end = 90 * kUnit;
  whole.sound(a.takeSpan(half));
  part.sound(b.takeSpan(half));  // heard by nobody
  part.listen(&late);
  whole.sound(a.takeSpan(end));
  part.sound(b.takeSpan(end));
  ASSERT_EQ(all.kept.size(), static_cast<std::size_t>(sampleAt(end)));
  const std::vector<float> tail(all.kept.begin() + sampleAt(half), all.kept.end());
  EXPECT_EQ(late.kept, tail);
  part.stopListening(&late);
  part.sound(b.takeSpan(end + kUnit));
  EXPECT_EQ(late.kept.size(), tail.size());
}

// A sink that hears aside hears, once finish() returns, the very samples an inline one hears:
// over many seconds (the thread takes them a second at a time), through a cut-off, and up to
// the span where it stops listening; the host behind gets every span at once all the same.
TEST(SynthesizerTest, ASinkAsideHearsWhatOneInlineHears) {
  SampleKeeper inlined, aside;
  Speaker a, b;
  for (Speaker* sp : {&a, &b}) {
    for (int i = 0; i < 240; ++i) {
      sp->append(262 + 37 * (i % 11), 20 + i % 7, 0);
      if (i % 5 == 4) sp->append(0, 5, 0);
    }
  }
  Synthesizer one(inlined), other(aside);
  one.listen(&inlined);
  other.listen(&aside, Hearing::kAside);
  VTime upTo = 0;
  bool cut = false;
  for (int i = 0; upTo < a.queueEnd(); ++i) {
    upTo += (i % 3 + 1) * 7 * kUnit;
    if (!cut && toSeconds(upTo) > 3.5) {  // the music stops short, in a tone
      a.cutOff(upTo - 3 * kUnit);
      b.cutOff(upTo - 3 * kUnit);
      cut = true;
    }
    one.sound(a.takeSpan(upTo));
    other.sound(b.takeSpan(upTo));
  }
  EXPECT_EQ(aside.entries, inlined.entries);
  other.finish();
  ASSERT_TRUE(cut);
  ASSERT_EQ(aside.kept.size(), inlined.kept.size());
  EXPECT_TRUE(aside.kept == inlined.kept);
  other.stopListening(&aside);
  other.sound(b.takeSpan(upTo + 100 * kUnit));
  EXPECT_EQ(aside.kept.size(), inlined.kept.size());
}

// The tabled wave against the sum of its sines, worked out here the long way: odd harmonics at
// 1/k, full strength to 16 kHz, rolled off by a raised cosine to nothing at 21 kHz, at most 512.
// From the lowest pitch the music can play to the highest, at any phase of the samples.
TEST(SynthesizerTest, ToneMatchesTheSumOfItsHarmonics) {
  constexpr double kPi = 3.14159265358979323846;
  for (const int hz : {37, 65, 262, 2093, 7902, 15000}) {
    const VTime start = 12'345;  // off the grid of samples
    const VTime end = start + kTicksPerSecond;
    const std::int64_t first = sampleAt(start) + 4'000;
    std::vector<float> got(3'000, 0.0f);
    synthesizeTone(hz, start, end, first, got.size(), got.data());
    double worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Seconds since the start, from the exact tick counts.
      const double t =
          static_cast<double>((first + static_cast<std::int64_t>(i)) * kTicksPerSecond -
                              start * kAudioRate) /
          (static_cast<double>(kAudioRate) * kTicksPerSecond);
      const double cycles = std::fmod(hz * t, 1.0);
      double want = 0;
      for (int k = 1, n = 0; k * hz < 21'000 && n < 512; k += 2, ++n) {
        const double f = static_cast<double>(k) * hz;
        const double w = f > 16'000 ? 0.5 + 0.5 * std::cos(kPi * (f - 16'000) / 5'000) : 1.0;
        want += 0.25 * 4 / kPi * w / k * std::sin(2 * kPi * k * cycles);
      }
      worst = std::max(worst, std::fabs(want - got[i]));
    }
    EXPECT_LT(worst, 2e-7) << hz << " Hz";  // float's own rounding is about 3e-8 here
  }
}

}  // namespace
}  // namespace yule
