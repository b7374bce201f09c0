// The window host's sound: --mute opens no device, and with a device the virtual clock is paced
// against it once its queue holds enough to play from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/sdl/sdl_host.h"

namespace yule {
namespace {

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

  // Hands over one display frame of sound and paces, `frames` times.
  static void runFrames(SdlHost& host, VTime& now, int frames) {
    const std::vector<float> frame(kAudioRate / kDisplayHz, 0.0f);
    for (int i = 0; i < frames; ++i) {
      now += kTicksPerSecond / kDisplayHz;
      host.samples(frame.data(), frame.size());
      host.pace(now);
    }
  }
};

TEST_F(SdlAudioTest, MuteOpensNoSoundDeviceAndPacesByTheWallClock) {
  SdlHostOptions options;
  options.mute = true;
  Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(options);
  ASSERT_TRUE(opened) << opened.reason();
  const std::unique_ptr<SdlHost> host = std::move(*opened);
  VTime now = 0;
  host->pace(now);
  runFrames(*host, now, 6);
  EXPECT_EQ(host->samplesQueued(), 0);
  EXPECT_FALSE(host->pacedByAudio());
}

TEST_F(SdlAudioTest, DevicePlaysAndPacesOnceItsQueueIsPrimed) {
  Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(SdlHostOptions{});
  ASSERT_TRUE(opened) << opened.reason();
  const std::unique_ptr<SdlHost> host = std::move(*opened);
  VTime now = 0;
  host->pace(now);
  runFrames(*host, now, 1);
  EXPECT_FALSE(host->pacedByAudio());  // a frame's sound is too little to start on
  runFrames(*host, now, 5);
  EXPECT_TRUE(host->pacedByAudio());
  EXPECT_EQ(host->samplesQueued(), 6 * kAudioRate / kDisplayHz);
  EXPECT_GE(host->samplesPlayed(), 0);
  EXPECT_LE(host->samplesPlayed(), host->samplesQueued());
}

}  // namespace
}  // namespace yule
