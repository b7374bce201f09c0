#pragma once
// The speaker's sound as samples: mono floats at kAudioRate, made from the entries the machine
// hands over. Only what listens gets samples made: the audio device, a sound file, a video. A
// run with no listener makes none.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "pc/host.h"

namespace yule {

// One pitch's band-limited square wave, tabled over one period and read at any phase.
class ToneTable {
 public:
  explicit ToneTable(int hz);
  // Adds `count` samples of the tone, from sample `first` on, for an entry from virtual time
  // `start` to `end`, into `out`.
  void add(VTime start, VTime end, std::int64_t first, std::size_t count, float* out) const;
  // The same, written over what `out` held: for samples no other tone has sounded in.
  void write(VTime start, VTime end, std::int64_t first, std::size_t count, float* out) const;

 private:
  template <bool kAdd>
  void put(VTime start, VTime end, std::int64_t first, std::size_t count, float* out) const;

  int hz_ = 0;
  int bits_ = 0;               // the table has 2^bits_ steps
  std::vector<float> cubics_;  // four coefficients a step; empty for a tone above the band
};

// Renders the entries of span after span into samples, the span's samples each time.
class ToneRenderer {
 public:
  // The samples from the end of the last span up to `span.upTo`, in the renderer's own buffer
  // (they last until the next call). The entries heard in full by then are forgotten.
  std::span<const float> render(const SoundSpan& span);
  // Takes the span as render() does but makes no samples: a later render() goes on from its end
  // as if it had been rendered.
  void skip(const SoundSpan& span);

  // The entries not yet rendered in full, oldest first.
  const std::deque<SpeakerEntry>& entries() const { return entries_; }

 private:
  void take(const SoundSpan& span);
  void forgetHeard();
  const ToneTable& table(int hz);

  std::deque<SpeakerEntry> entries_;
  std::int64_t renderedSamples_ = 0;
  std::map<int, ToneTable> tables_;  // each pitch heard so far
  // The samples of the last span: every one written by render(), none set before.
  std::unique_ptr<float[]> buffer_;
  std::size_t room_ = 0;
};

// One tone: `count` samples of a band-limited square wave of `hz` starting at sample `first`,
// for an entry from virtual time `start` to `end`, added into `out`. Exposed for the benchmarks
// (it tables the pitch afresh each time).
void synthesizeTone(int hz, VTime start, VTime end, std::int64_t first, std::size_t count,
                    float* out);

// Whatever takes the samples.
class SampleSink {
 public:
  virtual ~SampleSink() = default;
  // The samples of one span, in order.
  virtual void samples(const float* samples, std::size_t count) = 0;
};

// Where a sink hears the sound.
enum class Hearing {
  kInline,  // on the thread that runs the machine, as each span comes
  kAside,   // on the synthesizer's own thread, in order, a little later: finish() waits for it
};

// A host in front of another that renders each span's sound once for every sink that listens,
// and passes the span on to the host behind it as it is. While every sink hears aside, the
// sound is rendered on a thread of the synthesizer's own, a second or so of it at a time, so
// that the machine runs on meanwhile.
class Synthesizer final : public HostDecorator {
 public:
  explicit Synthesizer(Host& inner);
  Synthesizer(const Synthesizer&) = delete;
  Synthesizer& operator=(const Synthesizer&) = delete;
  ~Synthesizer() override;  // finishes first

  // Adds a sink (not owned); it hears the sound from the next span on.
  void listen(SampleSink* sink, Hearing hearing = Hearing::kInline);
  // Removes a sink, once it has heard every span taken so far; with none left, no samples are
  // made.
  void stopListening(SampleSink* sink);
  bool listened() const { return !sinks_.empty(); }

  void sound(const SoundSpan& span) override;
  // Returns once the sinks have heard every span taken so far.
  void finish();

 private:
  struct Batch;
  class Aside;
  void hear(const SoundSpan& span);  // renders the span for every sink
  void handAside();                  // the spans gathered so far go to the thread

  struct Listener {
    SampleSink* sink;
    Hearing hearing;
  };
  std::vector<Listener> sinks_;
  ToneRenderer renderer_;  // used by one thread at a time: the thread only while it has work
  std::unique_ptr<Batch> gathered_;  // spans not yet handed to the thread
  std::int64_t gatheredFrom_ = 0;    // the sample they start at
  std::unique_ptr<Aside> aside_;     // the thread, once it has had work
};

}  // namespace yule
