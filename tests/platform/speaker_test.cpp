#include "platform/speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace yule {
namespace {

constexpr VTime kUnit = kTicksPerSpeakerUnit;

float peak(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
  float m = 0.0f;
  for (std::int64_t i = from; i < to; ++i)
    m = std::max(m, std::fabs(s[i]));
  return m;
}

TEST(SpeakerTest, ToneSoundsExactlyInItsSpanAndFadesAtItsEdges) {
  Speaker speaker;
  speaker.append(0, 10, 0);
  speaker.append(440, 100, 0);
  speaker.append(0, 10, 0);
  const SpeakerEntry tone = speaker.entries()[1];
  ASSERT_EQ(tone.start, 10 * kUnit);
  ASSERT_EQ(tone.end, 110 * kUnit);
  std::vector<float> s;
  speaker.render(120 * kUnit, s);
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
}

TEST(SpeakerTest, RenderingInPiecesGivesTheSameSamples) {
  Speaker whole, pieces;
  for (Speaker* sp : {&whole, &pieces}) {
    sp->append(523, 37, 3'000);
    sp->append(0, 5, 0);
    sp->append(1319, 51, 0);
    sp->append(7902, 20, 0);
  }
  const VTime end = whole.queueEnd() + 1000;
  std::vector<float> a, b;
  whole.render(end, a);
  for (VTime t = 0; t < end; t += 123'457)
    pieces.render(t, b);
  pieces.render(end, b);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a, b);
  // Everything heard in full is forgotten.
  EXPECT_TRUE(whole.entries().empty());
}

TEST(SpeakerTest, QueueCountsWhatWaitsBehindTheSoundingEntry) {
  Speaker speaker;
  for (int i = 0; i < Speaker::kQueueRoom + 1; ++i)
    speaker.append(440, 10, 0);
  EXPECT_EQ(speaker.waiting(0), Speaker::kQueueRoom);
  EXPECT_EQ(speaker.roomAt(0), 10 * kUnit);  // when the head ends
  EXPECT_EQ(speaker.waiting(10 * kUnit), Speaker::kQueueRoom - 1);
  // An entry queued after the speaker fell idle starts when it is queued.
  speaker.append(440, 10, speaker.queueEnd() + 77);
  EXPECT_EQ(speaker.entries().back().start, 257 * 10 * kUnit + 77);
}

TEST(SpeakerTest, CutOffEndsTheSoundingEntryAndDropsTheRest) {
  Speaker speaker;
  speaker.append(440, 100, 0);
  speaker.append(880, 100, 0);
  const VTime at = 150 * kUnit;
  speaker.cutOff(at);
  ASSERT_EQ(speaker.entries().size(), 2u);
  EXPECT_EQ(speaker.entries().back().end, at);
  EXPECT_EQ(speaker.queueEnd(), at);
  std::vector<float> s;
  speaker.render(300 * kUnit, s);
  EXPECT_GT(peak(s, sampleAt(at) - 200, sampleAt(at) - 100), 0.2f);
  EXPECT_EQ(peak(s, sampleAt(at), static_cast<std::int64_t>(s.size())), 0.0f);
}

// A host that sounds the entries itself hears each one as it is queued, even one that starts and
// ends before the next render, with the span the timeline gives it.
TEST(SpeakerTest, ListenerHearsEveryEntryAndTheCutOff) {
  struct Log final : SpeakerListener {
    std::vector<SpeakerEntry> entries;
    std::vector<VTime> cuts;
    void queued(const SpeakerEntry& e) override { entries.push_back(e); }
    void cutOff(VTime at) override { cuts.push_back(at); }
  } log;
  Speaker speaker;
  speaker.setListener(&log);
  speaker.append(440, 1, 0);
  speaker.append(0, 2, 0);
  speaker.append(880, 0, 100 * kUnit);  // after an idle spell, and at least one unit long
  std::vector<float> s;
  speaker.render(200 * kUnit, s);  // all three rendered in full and forgotten
  speaker.append(220, 50, 200 * kUnit);
  speaker.cutOff(210 * kUnit);
  ASSERT_EQ(log.entries.size(), 4u);
  EXPECT_EQ(log.entries[0].start, 0);
  EXPECT_EQ(log.entries[0].end, kUnit);
  EXPECT_EQ(log.entries[0].hz, 440);
  EXPECT_EQ(log.entries[1].start, kUnit);
  EXPECT_EQ(log.entries[1].hz, 0);
  EXPECT_EQ(log.entries[2].start, 100 * kUnit);
  EXPECT_EQ(log.entries[2].end, 101 * kUnit);
  EXPECT_EQ(log.entries[3].start, 200 * kUnit);
  EXPECT_EQ(log.cuts, std::vector<VTime>{210 * kUnit});

  speaker.reset();  // a reset machine has no listener
  speaker.append(440, 1, 0);
  EXPECT_EQ(log.entries.size(), 4u);
}

}  // namespace
}  // namespace yule
