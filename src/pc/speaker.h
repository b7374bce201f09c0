#pragma once
// The PC speaker behind its timed queue of tones and silences.
//
// The queue lives on the virtual timeline: every entry starts and ends at an exact virtual time.
// An entry starts when the one before it ends, or when it is queued if the speaker is idle by
// then. Who may queue when (the waiting of background and foreground play) is the music
// player's business; the speaker only keeps the timeline and hands its entries to the host.
#include <cstdint>
#include <deque>
#include <vector>

#include "pc/host.h"
#include "pc/vtime.h"

namespace yule {

class Speaker {
 public:
  // Entries that may wait behind the one that sounds.
  static constexpr int kQueueRoom = 256;

  // Empties the queue.
  void reset();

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

  // The sound of the span from the last call up to `upTo`: the entries queued since then and any
  // cut-off. The span points into the speaker and holds until the next call. The entries heard
  // in full by `upTo` are forgotten.
  SoundSpan takeSpan(VTime upTo);

  // The entries not yet heard in full, oldest first (for tests and tools).
  const std::deque<SpeakerEntry>& entries() const { return entries_; }

 private:
  std::deque<SpeakerEntry> entries_;
  VTime queueEnd_ = 0;
  // Not yet handed over: the entries queued since the last span, and the earliest cut-off.
  std::vector<SpeakerEntry> fresh_;
  std::vector<SpeakerEntry> handed_;
  VTime cutOff_ = kNoCutOff;
};

}  // namespace yule
