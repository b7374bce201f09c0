// The run's sound as --audio-out writes it: the machine hands the speaker's entries over at each
// sync, the synthesizer renders them for the WAV file, and the tones can be found in it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "host/audio/synthesizer.h"
#include "host/capture/wav_file.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/music.h"
#include "program/globals.h"

namespace yule {
namespace {

struct Tone {
  double startUnits = 0, lengthUnits = 0, hz = 0;
};

constexpr double kSamplesPerUnit =
    static_cast<double>(kAudioRate) * kTicksPerSpeakerUnit / static_cast<double>(kTicksPerSecond);

// Runs of sound separated by at least 2 ms of near silence, with each run's pitch from its
// rising zero crossings (interpolated between samples).
std::vector<Tone> findTones(const std::vector<float>& s) {
  std::vector<Tone> tones;
  const std::size_t gap = kAudioRate / 500;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::fabs(s[i]) < 0.005f)
      ++i;
    if (i == s.size()) break;
    const std::size_t from = i;
    std::size_t lastLoud = i, quiet = 0;
    for (; i < s.size() && quiet < gap; ++i) {
      if (std::fabs(s[i]) >= 0.005f) {
        lastLoud = i;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    const std::size_t to = lastLoud + 1;
    double firstCross = -1, lastCross = -1;
    int crossings = 0;
    for (std::size_t k = from + 1; k < to; ++k) {
      if (s[k - 1] < 0.0f && s[k] >= 0.0f) {
        const double t = static_cast<double>(k - 1) + s[k - 1] / (s[k - 1] - s[k]);
        if (firstCross < 0) firstCross = t;
        lastCross = t;
        ++crossings;
      }
    }
    Tone tone;
    tone.startUnits = static_cast<double>(from) / kSamplesPerUnit;
    tone.lengthUnits = static_cast<double>(to - from) / kSamplesPerUnit;
    if (crossings > 1) tone.hz = (crossings - 1) * kAudioRate / (lastCross - firstCross);
    tones.push_back(tone);
  }
  return tones;
}

TEST(AudioOutTest, WavFileHoldsTheTonesAtTheirPitchesAndLengths) {
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / "yulecard_audio_out_test.wav";
  resetProgram(MachineConfig{});
  HeadlessHost headless;
  WavWriter wav;
  const Status opened = wav.open(path, kAudioRate);
  ASSERT_TRUE(opened) << opened.reason();
  Synthesizer synthesizer(headless);
  synthesizer.listen(&wav);
  Machine& m = pc();
  m.attach(&synthesizer);

  // T120 L4 normal: each note is a tone of 254 units and a silence of 36; a P4 is 291.
  playMusic("MB O2 A P4 O3 C P4 O4 E");
  playMusic("MFP8");  // returns when E's silence has ended; the eighth pause still runs
  const VTime end = m.speaker().queueEnd();
  while (m.now() < end)
    m.charge(m.cost().pacePass);
  m.speaker().cutOff(m.now());
  m.sync();
  m.attach(nullptr);
  const Status closed = wav.close();
  ASSERT_TRUE(closed) << closed.reason();

  const Result<WavSound> read = readWav(path);
  ASSERT_TRUE(read) << read.reason();
  const std::vector<float>& samples = read->samples;
  std::filesystem::remove(path);
  EXPECT_EQ(read->sampleRate, kAudioRate);
  EXPECT_EQ(static_cast<std::int64_t>(samples.size()), sampleAt(m.now()));

  const std::vector<Tone> tones = findTones(samples);
  ASSERT_EQ(tones.size(), 3u);
  const double starts[] = {0, 581, 1162};
  const double pitches[] = {440, 523, 1319};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(tones[i].startUnits, starts[i], 0.5) << "tone " << i;
    EXPECT_NEAR(tones[i].lengthUnits, 254, 0.5) << "tone " << i;
    EXPECT_NEAR(tones[i].hz, pitches[i], 0.2) << "tone " << i;
  }
}

// The 16-bit samples of the file, and its header: the sizes filled in at the end, and each
// sample clipped and rounded as the WAV files written before have it.
TEST(AudioOutTest, SamplesAreClippedAndRoundedAsBefore) {
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / "yulecard_audio_out_pcm_test.wav";
  struct Case {
    float sample;
    std::int16_t pcm;
  };
  const Case cases[] = {
      {0.0f, 0},
      {0.5f, 16384},
      {-0.5f, -16384},
      {1.0f, 32767},
      {1.5f, 32767},
      {-1.0f, -32768},
      {-1.5f, -32768},
      {2.6f / 32768, 2},
      {3.0f / 32768, 3},
      {-0.6f / 32768, -1},
      {-1e-9f, -1},
      {-1e-10f, 0},
      {32766.5f / 32768, 32766},
      // Ties of the 32-bit rounding go to the even one, which may carry into the top 16 bits.
      {65535.5f / 2147483648.0f, 1},
      {65534.5f / 2147483648.0f, 0},
      {-0.5f / 2147483648.0f, 0},
      {-1.5f / 2147483648.0f, -1},
      {-65536.5f / 2147483648.0f, -1},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  std::vector<float> samples;
  for (const Case& c : cases)
    samples.push_back(c.sample);
  WavWriter wav;
  const Status opened = wav.open(path, 48000);
  ASSERT_TRUE(opened) << opened.reason();
  // One at a time, so that a sample inside -1..1 takes the path of a span that needs no clipping.
  for (const float& sample : samples)
    wav.write(&sample, 1);
  const Status closed = wav.close();
  ASSERT_TRUE(closed) << closed.reason();

  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  const std::size_t data = 2 * std::size(cases);
  ASSERT_EQ(bytes.size(), 44 + data);
  auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<unsigned>(bytes[at + 3]) << 24);
  };
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, 4), "RIFF");
  EXPECT_EQ(text.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(text.substr(36, 4), "data");
  EXPECT_EQ(u32(4), 36 + data);
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(u32(40), data);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto pcm = static_cast<std::int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
    EXPECT_EQ(pcm, cases[i].pcm) << "sample " << cases[i].sample;
  }
}

// The same rounding the long way, in doubles: x = sample * 2^31, clipped, rounded to a whole
// number (ties to even), of which the top 16 bits are kept; NaN is silence.
std::int16_t pcmTheLongWay(float sample) {
  if (std::isnan(sample)) return 0;
  const double x =
      std::clamp(2147483648.0 * static_cast<double>(sample), -2147483648.0, 2147483647.0);
  const auto wide = static_cast<std::int64_t>(std::nearbyint(x));
  return static_cast<std::int16_t>(wide >> 16);
}

// Floats from all over their range, a sample every 4099 bit patterns (NaN, infinities, tiny
// ones and clipped ones among them), and the floats beside every point where the rounding turns
// from one 16-bit value to the next; written as the synthesiser's spans come, in pieces of
// uneven length, so that pieces with and without clipping both meet the writer.
TEST(AudioOutTest, EverySampleIsRoundedAsTheLongWayHasIt) {
  std::vector<float> samples;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 4099) {
    const auto b = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    samples.push_back(f);
  }
  for (int k = -32768; k <= 32768; ++k) {
    const float turn = static_cast<float>((k - 1.0 / 131072.0) / 32768.0);
    samples.push_back(std::nextafter(turn, -2.0f));
    samples.push_back(turn);
    samples.push_back(std::nextafter(turn, 2.0f));
  }
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / "yulecard_audio_out_round_test.wav";
  WavWriter wav;
  const Status opened = wav.open(path, kAudioRate);
  ASSERT_TRUE(opened) << opened.reason();
  for (std::size_t at = 0, n = 1; at < samples.size(); at += n, n = n * 7 % 3001 + 1)
    wav.write(&samples[at], std::min(n, samples.size() - at));
  const Status closed = wav.close();
  ASSERT_TRUE(closed) << closed.reason();

  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  ASSERT_EQ(bytes.size(), 44 + 2 * samples.size());
  int wrong = 0;
  for (std::size_t i = 0; i < samples.size() && wrong < 5; ++i) {
    const auto pcm = static_cast<std::int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
    if (pcm != pcmTheLongWay(samples[i])) {
      ++wrong;
      ADD_FAILURE() << "sample " << samples[i] << ": " << pcm << ", not "
                    << pcmTheLongWay(samples[i]);
    }
  }
}

}  // namespace
}  // namespace yule
