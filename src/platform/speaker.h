#pragma once
// The PC speaker behind its timed queue of tones and silences, and the synthesis of its sound.
//
// The queue lives on the virtual timeline: every entry starts and ends at an exact virtual time.
// An entry starts when the one before it ends, or when it is queued if the speaker is idle by
// then. Who may queue when (the waiting of background and foreground play) is the music
// player's business; the speaker only keeps the timeline and turns it into samples.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/vtime.h"

namespace yule {

struct SpeakerEntry {
  VTime start = 0;
  VTime end = 0;
  int hz = 0;     // 0 = silence
  int units = 0;  // the duration as queued, in speaker units
};

// Told of every entry as it is queued and of every cut-off: for a host that sounds the entries
// itself instead of playing the rendered samples.
class SpeakerListener {
 public:
  virtual ~SpeakerListener() = default;
  virtual void queued(const SpeakerEntry& entry) = 0;
  virtual void cutOff(VTime at) = 0;
};

class Speaker {
 public:
  // Entries that may wait behind the one that sounds.
  static constexpr int kQueueRoom = 256;

  // Empties the queue and forgets the listener.
  void reset();
  // The listener (not owned; nullptr for none).
  void setListener(SpeakerListener* listener) { listener_ = listener; }

  // Queues a tone of `hz` (0 = silence) lasting `units` speaker units (at least 1): it starts
  // when the last queued entry ends, or at `now` if that has already passed.
  void append(int hz, int units, VTime now);
  // The entries waiting behind the one that sounds at `now` (those not yet started).
  int waiting(VTime now) const;
  // The earliest time at which fewer than kQueueRoom entries wait; at or before `now` when
  // there is room already.
  VTime roomAt(VTime now) const;
  // The time at which everything queued has sounded (at or before `now` when it has).
  VTime queueEnd() const { return queueEnd_; }
  // Ends the music at `at`: the entry sounding then stops there, later ones are dropped.
  void cutOff(VTime at);

  // Appends the samples (mono, kAudioRate) from the last rendered instant up to `upTo`. The
  // entries heard in full by then are forgotten.
  void render(VTime upTo, std::vector<float>& out);

  // The entries not yet rendered in full, oldest first (for tests and tools).
  const std::deque<SpeakerEntry>& entries() const { return entries_; }

 private:
  std::deque<SpeakerEntry> entries_;
  VTime queueEnd_ = 0;
  std::int64_t renderedSamples_ = 0;
  SpeakerListener* listener_ = nullptr;
};

// One tone as the speaker sounds it: `count` samples of a band-limited square wave of `hz`
// starting at sample `first`, for an entry from virtual time `start` to `end`, added into `out`.
// Exposed for the benchmarks.
void synthesizeTone(int hz, VTime start, VTime end, std::int64_t first, std::size_t count,
                    float* out);

}  // namespace yule
