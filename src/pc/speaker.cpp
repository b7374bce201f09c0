#include "pc/speaker.h"

#include <algorithm>

namespace yule {

void Speaker::reset() {
  *this = Speaker{};
}

void Speaker::append(int hz, int units, VTime now) {
  SpeakerEntry e;
  e.start = std::max(now, queueEnd_);
  e.units = std::max(units, 1);
  e.end = e.start + static_cast<VTime>(e.units) * kTicksPerSpeakerUnit;
  e.hz = std::max(hz, 0);
  queueEnd_ = e.end;
  entries_.push_back(e);
  fresh_.push_back(e);
}

int Speaker::waiting(VTime now) const {
  int n = 0;
  for (auto it = entries_.rbegin(); it != entries_.rend() && it->start > now; ++it)
    ++n;
  return n;
}

VTime Speaker::roomAt(VTime now) const {
  // Room comes when the entry kQueueRoom from the end starts sounding.
  if (entries_.size() < static_cast<std::size_t>(kQueueRoom)) return now;
  return entries_[entries_.size() - kQueueRoom].start;
}

void Speaker::cutOff(VTime at) {
  while (!entries_.empty() && entries_.back().start >= at)
    entries_.pop_back();
  if (!entries_.empty() && entries_.back().end > at) entries_.back().end = at;
  queueEnd_ = std::min(queueEnd_, at);
  while (!fresh_.empty() && fresh_.back().start >= at)
    fresh_.pop_back();
  if (!fresh_.empty() && fresh_.back().end > at) fresh_.back().end = at;
  // Entries handed over before are cut by whoever holds them; the earliest cut is the one that
  // counts for them.
  if (cutOff_ == kNoCutOff || at < cutOff_) cutOff_ = at;
}

SoundSpan Speaker::takeSpan(VTime upTo) {
  handed_.swap(fresh_);
  fresh_.clear();
  SoundSpan span;
  span.cutOff = cutOff_;
  span.entries = handed_.data();
  span.count = handed_.size();
  span.upTo = upTo;
  cutOff_ = kNoCutOff;
  const std::int64_t heard = sampleAt(upTo);
  while (!entries_.empty() && sampleAt(entries_.front().end) <= heard)
    entries_.pop_front();
  return span;
}

}  // namespace yule
