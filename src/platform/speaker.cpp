/*
 * Counts samples from virtual time 0, so successive renders join without gap or overlap; each
 * sample is 0.
 */
#include "platform/speaker.h"

namespace yule {

void Speaker::reset() {
  *this = Speaker{};
}

void Speaker::render(VTime upTo, std::vector<float>& out) {
  const std::int64_t end = sampleAt(upTo);
  if (end > renderedSamples_) out.insert(out.end(), end - renderedSamples_, 0.0f);
  if (end > renderedSamples_) renderedSamples_ = end;
}

}  // namespace yule
