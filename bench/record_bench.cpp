// How fast a headless --record renders the whole show, as times faster than real time (the
// show's virtual length over the wall time from the start of the run until the file is
// finished). The targets: the MP4 at least 60, the GIF at least 40.
//
// The pictures are the test pictures unless YULE_PICTURES names a folder of others.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "host/audio/synthesizer.h"
#include "host/capture/video_recorder.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "pictures/test_pictures.h"
#include "program/globals.h"
#include "program/main_loop.h"

namespace yule {
namespace {

namespace fs = std::filesystem;

using bench::picturesDir;

void recordShow(benchmark::State& state, const char* name) {
  const fs::path file = fs::temp_directory_path() / name;
  double virtualSeconds = 0, wallSeconds = 0, megabytes = 0, frames = 0;
  for (auto _ : state) {
    MachineConfig config;
    config.picturesDir = picturesDir();
    resetProgram(config);
    Machine& m = pc();
    std::vector<Keyboard::Key> keys;
    std::string error;
    Keyboard::parseScript("1E", keys, error);
    m.keyboard().setScript(std::move(keys), true);
    HeadlessHost host;
    // The sound is rendered for the recorder alone, as in a headless run with --record.
    Synthesizer synthesizer(host);
    const auto t0 = std::chrono::steady_clock::now();
    Result<std::unique_ptr<VideoRecorder>> started = VideoRecorder::start(file, synthesizer);
    if (!started) {
      state.SkipWithError(started.reason().c_str());
      return;
    }
    const std::unique_ptr<VideoRecorder> recorder = std::move(*started);
    if (recorder->wantsSound()) synthesizer.listen(recorder.get());
    m.attach(recorder.get());
    try {
      runProgram();
    } catch (const ProgramEnd&) {
    }
    m.speaker().cutOff(m.now());
    m.sync();
    m.attach(nullptr);
    if (const Status finished = recorder->finish(m.now()); !finished) {
      state.SkipWithError(finished.reason().c_str());
      return;
    }
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    virtualSeconds = toSeconds(m.now());
    frames = static_cast<double>(recorder->framesSent());
    std::error_code ec;
    megabytes = static_cast<double>(fs::file_size(file, ec)) / 1e6;
    fs::remove(file, ec);
  }
  state.counters["virtual_s"] = virtualSeconds;
  state.counters["wall_s"] = wallSeconds;
  state.counters["x_realtime"] = virtualSeconds / wallSeconds;
  state.counters["frames_sent"] = frames;
  state.counters["file_MB"] = megabytes;
}

void BM_RecordShowMp4(benchmark::State& state) {
  recordShow(state, "yulecard-bench-show.mp4");
}
BENCHMARK(BM_RecordShowMp4)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RecordShowGif(benchmark::State& state) {
  recordShow(state, "yulecard-bench-show.gif");
}
BENCHMARK(BM_RecordShowGif)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace yule
