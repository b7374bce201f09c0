// Plays a carol of about a minute in a window, with sound, and measures at every display frame
// how far ahead of the sound device's clock the virtual clock runs. Paced against the device,
// that lead stays at the steady latency of the sound queue; the figure printed is how far it
// strays from it (the drift).
//
//   xvfb-run -a env SDL_AUDIODRIVER=dummy build/yulecard_avsync [seconds [CSV]]
//
// With a CSV file named, every frame's figures go into it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/audio/synthesizer.h"
#include "host/sdl/sdl_host.h"
#include "pc/machine.h"
#include "pc/music.h"
#include "pc/program_end.h"
#include "program/globals.h"

namespace yule {
namespace {

struct Sample {
  double virtualSeconds;  // the virtual clock at the sync
  double leadMs;          // virtual clock minus the sound device's clock
  double wallSeconds;
};

// Passes everything to the window host and notes both clocks after each pacing.
class Probe final : public HostDecorator {
 public:
  explicit Probe(SdlHost& inner)
      : HostDecorator(inner),
        sdl_(inner),
        synthesizer_(inner),
        wall0_(std::chrono::steady_clock::now()) {
    if (inner.hasSoundDevice()) synthesizer_.listen(&inner);
  }
  void sound(const SoundSpan& s) override { synthesizer_.sound(s); }
  void pace(VTime now) override {
    HostDecorator::pace(now);
    if (!sdl_.pacedByAudio()) return;
    const double played = static_cast<double>(sdl_.samplesPlayed()) / kAudioRate;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count();
    samples.push_back({toSeconds(now), (toSeconds(now) - played) * 1000.0, wall});
  }
  std::vector<Sample> samples;

 private:
  SdlHost& sdl_;
  Synthesizer synthesizer_;
  std::chrono::steady_clock::time_point wall0_;
};

double meanLead(const std::vector<Sample>& s, double from, double to) {
  double sum = 0;
  int n = 0;
  for (const Sample& x : s) {
    if (x.virtualSeconds >= from && x.virtualSeconds < to) {
      sum += x.leadMs;
      ++n;
    }
  }
  return n > 0 ? sum / n : 0.0;
}

int run(double seconds, const char* csv) {
  Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(SdlHostOptions{});
  if (!opened) {
    std::fprintf(stderr, "yulecard_avsync: %s\n", opened.reason().c_str());
    return 1;
  }
  const std::unique_ptr<SdlHost> host = std::move(*opened);
  resetProgram(MachineConfig{});
  Probe probe(*host);
  Machine& m = pc();
  m.attach(&probe);

  // A tune of our own, in the carols' manner: background, staccato, a brisk tempo; the script
  // between strings is a pacing delay, as in a scene.
  static const char* const kPhrases[] = {
      "O3 L8 G G A G O4 C O3 B4",
      "O3 L8 G G A G O4 D C4",
      "O3 L8 G G O4 G E C O3 B A4",
      "O4 L8 F F E C D C4 P8",
  };
  try {
    playMusic("MB MS T180");
    for (int i = 0; m.speaker().queueEnd() < static_cast<VTime>(seconds * kTicksPerSecond); ++i) {
      playMusic(kPhrases[i % 4]);
      for (int pass = 0; pass < 8000; ++pass)
        m.charge(m.cost().pacePass);
    }
    playMusic("MFP8");
    const VTime end = m.speaker().queueEnd();
    while (m.now() < end)
      m.charge(m.cost().pacePass);
  } catch (const ProgramEnd&) {
    std::fprintf(stderr, "yulecard_avsync: the window was closed\n");
  }
  m.attach(nullptr);

  const std::vector<Sample>& s = probe.samples;
  if (csv != nullptr) {
    if (std::FILE* f = std::fopen(csv, "w")) {
      std::fprintf(f, "virtual_s,wall_s,lead_ms\n");
      for (const Sample& x : s) {
        std::fprintf(f, "%.4f,%.4f,%.2f\n", x.virtualSeconds, x.wallSeconds, x.leadMs);
      }
      std::fclose(f);
    }
  }
  if (s.empty() || s.back().virtualSeconds - s.front().virtualSeconds < 8.0) {
    std::fprintf(stderr,
                 "yulecard_avsync: the sound device played for less than 8 s (no device, or "
                 "too short a carol)\n");
    return 1;
  }
  // The first seconds settle the measurement of the device's rate.
  const double settle = s.front().virtualSeconds + 2.0;
  const double last = s.back().virtualSeconds;
  const double steady = meanLead(s, settle, settle + 5.0);
  std::vector<double> deviation;
  for (const Sample& x : s) {
    if (x.virtualSeconds >= settle) deviation.push_back(std::abs(x.leadMs - steady));
  }
  std::sort(deviation.begin(), deviation.end());
  const double worst = deviation.back();
  const double p99 = deviation[deviation.size() * 99 / 100];
  const auto within20 =
      std::upper_bound(deviation.begin(), deviation.end(), 20.0) - deviation.begin();
  // Single readings step with the device's periods (it takes its samples a block at a time)
  // and with the frames (the samples go in a frame at a time); a second's mean smooths both.
  double worstSecond = 0;
  for (double t = settle; t + 1.0 <= last; t += 1.0) {
    worstSecond = std::max(worstSecond, std::abs(meanLead(s, t, t + 1.0) - steady));
  }
  const double endLead = meanLead(s, last - 5.0, last + 1.0);
  const double rate = (s.back().virtualSeconds - s.front().virtualSeconds) /
                      (s.back().wallSeconds - s.front().wallSeconds);
  std::printf("carol of %.1f s, %zu frames paced by the sound device\n",
              last - s.front().virtualSeconds, s.size());
  std::printf(
      "virtual clock ahead of the device's clock: %.1f ms at the start, %.1f ms at the "
      "end (the queue's steady latency)\n",
      steady, endLead);
  std::printf("drift: %.1f ms from start to end; each second's mean within %.1f ms of the start\n",
              endLead - steady, worstSecond);
  std::printf("single frames: 99%% within %.1f ms, %.2f%% within 20 ms, the worst %.1f ms off\n",
              p99, 100.0 * static_cast<double>(within20) / static_cast<double>(deviation.size()),
              worst);
  std::printf("the virtual clock ran at %.4f x the wall clock (the device's own rate)\n", rate);
  return 0;
}

}  // namespace
}  // namespace yule

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  return yule::run(seconds > 0 ? seconds : 60.0, argc > 2 ? argv[2] : nullptr);
}
