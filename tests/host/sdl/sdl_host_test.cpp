/*
 * Drives a real SdlHost without a screen: tests put made-up SDL events in SDL's queue, call
 * pumpInput, and look at what came out, be it keys in a Keyboard, an end request on the machine or
 * a change in the window's captured pixels. The fixture opens a host with default options for each
 * of its tests; tests that need other options, or no display at all, stand outside it and set the
 * environment themselves. That environment and the machine from pc() are shared by the whole
 * process.
 */
#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "support/presenter_compare.h"

namespace yule {
namespace {

// The window host under SDL's dummy video driver, asked for by name.
class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(SdlHostOptions{});
    // A fatal failure here keeps gtest from running the test body, so the tests use host without a
    // null check.
    ASSERT_TRUE(opened) << opened.reason();
    host = std::move(*opened);
  }
  void TearDown() override {
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  std::unique_ptr<SdlHost> host;
};

TEST_F(SdlHostTest, KeysArriveAsTheProgramExpectsThem) {
  struct Case {
    SDL_Keycode sym;
    std::string key;  // as the program reads it
    Uint16 mod = KMOD_NONE;
  };
  // A key without a character reads as two bytes, 0 and its scan code, so Up is 0 then 72. The
  // braces matter: with parentheses the same arguments would mean zero copies of character 72, an
  // empty string. Ctrl with a letter gives the letter's place in the alphabet, 1 for a and 26
  // (0x1a) for z.
  const Case cases[] = {{SDLK_RETURN, "\r"},
                        {SDLK_ESCAPE, "\x1b"},
                        {SDLK_BACKSPACE, "\b"},
                        {SDLK_TAB, "\t"},
                        {SDLK_UP, std::string{'\0', 72}},
                        {SDLK_F1, std::string{'\0', 59}},
                        {SDLK_F10, std::string{'\0', 68}},
                        {SDLK_HOME, std::string{'\0', 71}},
                        {SDLK_PAGEDOWN, std::string{'\0', 81}},
                        {SDLK_DELETE, std::string{'\0', 83}},
                        {SDLK_a, "\x01", KMOD_LCTRL},
                        {SDLK_z, "\x1a", KMOD_RCTRL},
                        {SDLK_a, "", KMOD_LALT}};
  Keyboard kb;
  // One keyboard serves all the cases, so a key left over from one shows up as a wrong read in the
  // next.
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.sym;
    e.key.keysym.mod = c.mod;
    SDL_PushEvent(&e);
    host->pumpInput(kb);
    EXPECT_EQ(kb.read(), c.key) << SDL_GetKeyName(c.sym);
  }
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "Hi!", sizeof(text.text.text));
  // One text event holds several characters, and each must become a key of its own, read in turn.
  SDL_PushEvent(&text);
  host->pumpInput(kb);
  EXPECT_EQ(kb.read(), "H");
  EXPECT_EQ(kb.read(), "i");
  EXPECT_EQ(kb.read(), "!");
  EXPECT_EQ(kb.read(), "");
}

TEST_F(SdlHostTest, CloseButtonEndsTheRun) {
  ScreenBuffer screen{};
  host->present(screen, Palette{0, 0x55FFFF, 0xFF5555, 0xFFFFFF});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Keyboard kb;
  host->pumpInput(kb);
  EXPECT_TRUE(pc().endRequested());
  // pumpInput only notes the request; this call throws and clears it, which also keeps it from
  // ending a later test on the shared machine.
  EXPECT_THROW(pc().endIfRequested(), ProgramEnd);
  EXPECT_FALSE(pc().endRequested());
}

TEST_F(SdlHostTest, PacingSleepsUntilVirtualTimeIsDue) {
  const auto start = std::chrono::steady_clock::now();
  host->pace(0);
  host->pace(kTicksPerSecond / 20);  // 50 ms of virtual time
  const auto waited = std::chrono::steady_clock::now() - start;
  // Only a lower bound is checked, 5 ms under the 50 asked for, as a busy system may sleep longer.
  EXPECT_GE(waited, std::chrono::milliseconds(45));
}

// Ctrl+F1 lays the window keys over the picture, in the window's pixels only, and takes them
// away again; the PC gets no key.
TEST_F(SdlHostTest, CtrlF1ShowsTheKeysOverThePicture) {
  ScreenBuffer screen{};
  screen.fill(0x55);
  host->present(screen, Palette{0, 0x55FFFF, 0xFF5555, 0xFFFFFF});
  std::vector<std::uint32_t> before, shown, after;
  int w = 0, h = 0;
  ASSERT_TRUE(host->capture(before, w, h));
  Keyboard kb;
  auto ctrlF1 = [&] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F1;
    e.key.keysym.mod = KMOD_LCTRL;
    SDL_PushEvent(&e);
    host->pumpInput(kb);
  };
  ctrlF1();
  // Nothing is presented between the captures, so the list has to appear and go on the key press
  // alone.
  ASSERT_TRUE(host->capture(shown, w, h));
  ctrlF1();
  ASSERT_TRUE(host->capture(after, w, h));
  EXPECT_NE(shown, before);
  EXPECT_EQ(after, before);
  EXPECT_EQ(kb.read(), "");
}

// What a window key did shows over the picture, in the window's pixels only, and goes once its
// time is up.
TEST(SdlHostNotice, ShowsForAMomentInTheWindowOnly) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlHostOptions options;
  options.noticeTime = std::chrono::milliseconds(500);
  Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(options);
  ASSERT_TRUE(opened) << opened.reason();
  std::unique_ptr<SdlHost> host = std::move(*opened);
  ScreenBuffer screen{};
  const Palette palette{0, 0x55FFFF, 0xFF5555, 0xFFFFFF};
  host->present(screen, palette);
  std::vector<std::uint32_t> before, shown, after;
  int w = 0, h = 0;
  ASSERT_TRUE(host->capture(before, w, h));
  Keyboard kb;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F12;  // twice the speed: "speed 2x"
  e.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&e);
  host->pumpInput(kb);
  ASSERT_TRUE(host->capture(shown, w, h));
  // The capture above must come within the 500 ms the notice lasts; these 600 ms put the next pump
  // past its end.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  host->pumpInput(kb);
  ASSERT_TRUE(host->capture(after, w, h));
  ASSERT_EQ(shown.size(), before.size());
  // The scan runs down the window, so the last change kept is the lowest row touched; -1 means
  // nothing changed.
  int lastRow = -1;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != before[i]) lastRow = static_cast<int>(i) / w;
  EXPECT_GE(lastRow, 0) << "no notice";
  EXPECT_LT(lastRow, h / 4) << "the notice is not at the top";
  EXPECT_EQ(after, before);
  EXPECT_EQ(kb.read(), "");
  host.reset();
  unsetenv("SDL_VIDEODRIVER");
}

// The window's own pixels (software renderers) and a texture (GPUs) show the same frames. The
// window test runs the same comparison under X.
TEST(SdlHostPresenters, ShowTheSamePixels) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (ScalingMode mode : {ScalingMode::kSharp, ScalingMode::kInteger, ScalingMode::kSmooth})
    EXPECT_EQ(testing::comparePresenters(mode, 2), "") << scalingModeName(mode);
  unsetenv("SDL_VIDEODRIVER");
}

TEST(SdlHostNoDisplay, SaysToUseHeadless) {
  const char* display = std::getenv("DISPLAY");
  // Copied because the pointer from getenv may not outlive the unsetenv below.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  const Result<std::unique_ptr<SdlHost>> host = SdlHost::open(SdlHostOptions{});
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_FALSE(host);
  EXPECT_NE(host.reason().find("--headless"), std::string::npos) << host.reason();
}

}  // namespace
}  // namespace yule
