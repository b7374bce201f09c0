#pragma once
// The first parallel printer. The BIOS printer service takes one byte at a time and answers the
// printer's status byte; the device file "lpt1:" sends texts through that service and turns a
// bad status into an error number. Where the bytes really go is a PrinterTarget, which a host
// provides (a file, a pipe, a rendered card); with none attached, nothing answers.
#include <cstdint>
#include <string_view>

#include "pc/vtime.h"

namespace yule {

// The status bits of the printer service.
namespace printer_status {
inline constexpr std::uint8_t kTimeOut = 0x01;
inline constexpr std::uint8_t kIoError = 0x08;
inline constexpr std::uint8_t kSelected = 0x10;
inline constexpr std::uint8_t kOutOfPaper = 0x20;
inline constexpr std::uint8_t kAcknowledge = 0x40;
inline constexpr std::uint8_t kNotBusy = 0x80;
// What a printer that took the byte answers.
inline constexpr std::uint8_t kReady = kSelected | kNotBusy;
// What a target answers that cannot take the byte yet: busy, and nothing else. The service asks
// again; the program never sees this status.
inline constexpr std::uint8_t kBusy = 0x00;
// A status with any of these bits set means the byte did not get onto the paper.
inline constexpr std::uint8_t kFailureBits = kTimeOut | kIoError | kOutOfPaper;
}  // namespace printer_status

// The device behind the port.
class PrinterTarget {
 public:
  virtual ~PrinterTarget() = default;
  // Prints one byte and answers the status byte (printer_status::kReady when it was taken).
  // Exactly printer_status::kBusy means the byte was not taken yet: the service offers the same
  // byte again after a while (kBusyPoll of virtual time). A target that answers busy waits no
  // longer than a few milliseconds of real time in each call, so that the machine keeps meeting
  // its host (the window answers, the music plays on) while a real printer is slow.
  virtual std::uint8_t print(std::uint8_t byte) = 0;
};

// How long the printer service waits on a busy printer before it asks again: 10 ms, not
// scaled with the machine's speed, because it is the printer that is slow.
inline constexpr VTime kBusyPoll = kTicksPerSecond / 100;

// The error numbers of the device file, and their messages.
namespace printer_error {
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
}  // namespace printer_error
const char* printerErrorText(int error);

// The error that the device file makes of a status byte, or 0 for none. Out of paper alone is
// no error for the file: only together with the I/O error bit.
int printerFileError(std::uint8_t status);

// The BIOS printer service for printer 0.
class PrinterPort {
 public:
  void reset() { target_ = nullptr; }
  // The device behind the port; not owned. nullptr: nothing is connected.
  void attach(PrinterTarget* target) { target_ = target; }

  // Sends one byte and answers the status. Costs virtual time. With nothing connected the
  // service waits in vain and answers a time-out.
  std::uint8_t send(std::uint8_t byte);

 private:
  PrinterTarget* target_ = nullptr;
};

// The device file "lpt1:". A text goes out byte by byte, unchanged: a carriage return is sent
// alone, and at line width 255 the file never breaks a line of its own.
class PrinterFile {
 public:
  explicit PrinterFile(PrinterPort& port) : port_(port) {}

  void reset() {
    open_ = false;
    width_ = 80;
    column_ = 0;
  }
  void open();
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  // Line width, 1 to 255; 255 stands for no limit. Opening sets 80.
  void setWidth(int width) { width_ = width; }
  int width() const { return width_; }

  // Sends `text` and, with `endOfLine`, a carriage return and a line feed. Returns 0, or the
  // error number of the first byte that failed; the bytes before it have gone out.
  int print(std::string_view text, bool endOfLine);

 private:
  int sendByte(std::uint8_t byte);

  PrinterPort& port_;
  bool open_ = false;
  int width_ = 80;
  int column_ = 0;
};

}  // namespace yule
