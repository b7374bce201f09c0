#include "pc/speaker.h"

#include <gtest/gtest.h>

#include <vector>

namespace yule {
namespace {

constexpr VTime kUnit = kTicksPerSpeakerUnit;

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
  speaker.append(660, 100, 0);
  const VTime at = 150 * kUnit;
  speaker.cutOff(at);
  ASSERT_EQ(speaker.entries().size(), 2u);
  EXPECT_EQ(speaker.entries().back().end, at);
  EXPECT_EQ(speaker.queueEnd(), at);
}

std::vector<SpeakerEntry> entriesOf(const SoundSpan& span) {
  return std::vector<SpeakerEntry>(span.entries, span.entries + span.count);
}

// The host is handed each entry once, in the span after it was queued, even one that starts and
// ends between two syncs; a cut-off reaches it both in the entries not yet handed over and as
// the time at which the ones it holds stop.
TEST(SpeakerTest, SpansHandOverEveryEntryOnceAndTheCutOff) {
  Speaker speaker;
  speaker.append(440, 1, 0);
  speaker.append(0, 2, 0);
  speaker.append(880, 0, 100 * kUnit);  // after an idle spell, and at least one unit long
  const std::vector<SpeakerEntry> first = entriesOf(speaker.takeSpan(200 * kUnit));
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].start, 0);
  EXPECT_EQ(first[0].end, kUnit);
  EXPECT_EQ(first[0].hz, 440);
  EXPECT_EQ(first[1].start, kUnit);
  EXPECT_EQ(first[1].hz, 0);
  EXPECT_EQ(first[2].start, 100 * kUnit);
  EXPECT_EQ(first[2].end, 101 * kUnit);
  EXPECT_TRUE(speaker.entries().empty());  // all heard in full by then

  speaker.append(220, 50, 200 * kUnit);
  SoundSpan span = speaker.takeSpan(205 * kUnit);
  EXPECT_EQ(span.cutOff, kNoCutOff);
  ASSERT_EQ(span.count, 1u);
  EXPECT_EQ(span.upTo, 205 * kUnit);

  // Cut while the 220 Hz tone sounds, then more music queued in the same span.
  speaker.append(330, 50, 0);
  speaker.cutOff(210 * kUnit);
  speaker.append(550, 10, 220 * kUnit);
  speaker.cutOff(225 * kUnit);
  span = speaker.takeSpan(230 * kUnit);
  EXPECT_EQ(span.cutOff, 210 * kUnit);  // for the entries handed over before
  const std::vector<SpeakerEntry> second = entriesOf(span);
  ASSERT_EQ(second.size(), 1u);  // the 330 Hz tone would have started after the cut
  EXPECT_EQ(second[0].hz, 550);
  EXPECT_EQ(second[0].start, 220 * kUnit);
  EXPECT_EQ(second[0].end, 225 * kUnit);

  span = speaker.takeSpan(240 * kUnit);
  EXPECT_EQ(span.cutOff, kNoCutOff);
  EXPECT_EQ(span.count, 0u);
  speaker.append(440, 1, 0);
  speaker.reset();  // a reset speaker hands over nothing from before
  EXPECT_EQ(speaker.takeSpan(0).count, 0u);
}

}  // namespace
}  // namespace yule
