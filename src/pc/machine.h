#pragma once
// The emulated PC as the program sees it: the screen buffer and the services of its BIOS and
// DOS, all on a virtual clock. The program calls the machine; the machine calls the host at
// every display frame of virtual time.
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/costs.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/printer.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/speaker.h"
#include "pc/vtime.h"

namespace yule {

// A picture file held in memory: its name and its contents.
struct PictureFile {
  std::string_view name;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

struct MachineConfig {
  double speed = 1.0;                 // times the reference machine's speed
  std::filesystem::path picturesDir;  // where the program's picture files are opened; "" = cwd
  // When not empty, the program's picture files are these and no others (a host without files,
  // the web page); picturesDir is not looked at.
  std::vector<PictureFile> pictureFiles;
};

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Machine {
 public:
  // A machine as it is switched on, with no host attached.
  void reset(const MachineConfig& config = {});
  void attach(Host* host) { host_ = host; }
  const MachineConfig& config() const { return config_; }

  // --- Virtual time ---
  VTime now() const { return now_; }
  const Costs& cost() const { return costs_; }
  // Spends `ticks` of virtual time; at every display frame crossed, syncs with the host.
  void charge(VTime ticks) {
    now_ += ticks;
    if (now_ >= nextFrame_) frameCrossed();
  }
  // The same as charge(ticks) `times` times over (a busy loop's passes), but in one step up to
  // each display frame crossed.
  void chargeRepeated(VTime ticks, std::int64_t times);
  // The time of day as DOS gives it, running on the virtual clock.
  TimeOfDay timeOfDay() const;
  // Sync with the host now: present, sound, input, pacing. Also called at the end of the run.
  void sync();

  // --- Screen ---
  // Video mode 5 (320 x 200, four colours), background 0 with the intensified palette, cleared.
  void setGraphicsMode();
  bool graphicsModeSet() const { return graphicsMode_; }
  ScreenBuffer& screen() { return screen_; }
  const ScreenBuffer& screen() const { return screen_; }
  int pixel(int x, int y) const;
  void setPixel(int x, int y, int colour);
  Palette palette() const;
  // Clears to colour 0 and puts the text position back to row 1, column 1.
  void clearScreen();
  // All pixels from (x1, y1) to (x2, y2) inclusive, corners in either order, each corner first
  // moved onto the screen.
  void fillRect(int x1, int y1, int x2, int y2, int colour);
  // Copies the rectangle into `out` (`words` 16-bit words): width in bits, height, then each row
  // as (width in bits / 8, rounded up) bytes in the screen's format, two bytes a word, low first.
  // Writes nothing beyond `words`.
  void capture(int x1, int y1, int x2, int y2, std::int16_t* out, std::size_t words);
  // Text at row 1..25, column 1..40, in 8 x 8 glyphs of colour 3 on colour 0; no line break.
  void writeText(int row, int col, std::string_view text);
  int textRow() const { return textRow_; }
  int textCol() const { return textCol_; }

  // --- I/O ports (the PCjr's video gate array at 0x3DA sets the palette) ---
  std::uint8_t portIn(std::uint16_t port);
  void portOut(std::uint16_t port, std::uint8_t value);

  // --- Keyboard ---
  Keyboard& keyboard() { return keyboard_; }
  // Read without waiting: "", one character, or 0 and a scan code.
  std::string readKey();
  // Wait for one key, no echo; a key without a character gives 0.
  char waitKey();
  // Reading without waiting until nothing comes.
  void flushKeys() { keyboard_.flush(); }

  // --- Speaker ---
  Speaker& speaker() { return speaker_; }

  // --- Printer ---
  // The BIOS printer service, and the device file "lpt1:" (the program's file number 1).
  PrinterPort& printer() { return printer_; }
  PrinterFile& printerFile() { return printerFile_; }
  // Closes every open file.
  void closeAllFiles() { printerFile_.close(); }

  // --- Messages ---
  // Hands a message for the viewer to the host (Host::report); with none attached, it is lost.
  void report(std::string_view text) {
    if (host_) host_->report(text);
  }

  // --- End ---
  // Closes all files and returns to DOS: unwinds the program to main().
  [[noreturn]] void endProgram(int exitCode = 0);
  // Asks for the run to end with `exitCode` (and `reason`, a message for the viewer, or ""). A
  // host or a printer target asks; the machine ends the run where it next has control: in the
  // sync, once the input has been pumped, or when the printer service's byte comes back. The
  // first request stands.
  void requestEnd(int exitCode, std::string reason = {});
  // The same from a signal handler (it only notes the signal, which is safe there): the run ends
  // with exit code 128 + `signal`, unless an end was asked for already, and every later sync
  // ends it again.
  void requestEndFromSignal(int signal) { endSignal_ = signal; }
  bool endRequested() const { return endRequest_.has_value() || endSignal_ != 0; }
  // Ends the run if that was asked for (a request is then used up; a signal is not).
  void endIfRequested();

 private:
  void frameCrossed();

  MachineConfig config_;
  Costs costs_;
  Host* host_ = nullptr;
  std::optional<ProgramEnd> endRequest_;
  volatile std::sig_atomic_t endSignal_ = 0;
  VTime now_ = 0;
  std::int64_t frame_ = 0;
  VTime nextFrame_ = frameStart(1);
  VTime timeOfDayBase_ = 0;  // virtual time of midnight, as ticks before now_ = 0

  ScreenBuffer screen_{};
  ScreenBuffer presented_{};
  Palette presentedPalette_{};
  bool presentedOnce_ = false;
  bool graphicsMode_ = false;
  std::uint8_t paletteRegs_[4] = {0, 11, 12, 15};
  bool gateAddressState_ = true;
  std::uint8_t gateAddress_ = 0;
  int textRow_ = 1, textCol_ = 1;

  Keyboard keyboard_;
  Speaker speaker_;
  PrinterPort printer_;
  PrinterFile printerFile_{printer_};
};

// The one machine the program runs on.
Machine& pc();

}  // namespace yule
