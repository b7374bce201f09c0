#include "pc/printer.h"

#include "pc/machine.h"

namespace yule {

const char* printerErrorText(int error) {
  switch (error) {
    case printer_error::kDeviceTimeout:
      return "Device Timeout";
    case printer_error::kDeviceFault:
      return "Device Fault";
    case printer_error::kOutOfPaper:
      return "Out of Paper";
    case printer_error::kBadFileNumber:
      return "Bad file number";
    default:
      return "";
  }
}

int printerFileError(std::uint8_t status) {
  using namespace printer_status;
  if ((status & (kOutOfPaper | kIoError)) == (kOutOfPaper | kIoError)) {
    return printer_error::kOutOfPaper;
  }
  if (status & kIoError) return printer_error::kDeviceFault;
  if (status & kTimeOut) return printer_error::kDeviceTimeout;
  return 0;
}

std::uint8_t PrinterPort::send(std::uint8_t byte) {
  Machine& m = pc();
  m.charge(m.cost().printerByte);
  if (!target_) return printer_status::kTimeOut;
  // A busy printer is asked again and again, with the clock running, until it takes the byte
  // or fails; the target itself gives up after its time-out. (FIDELITY.md: "The printer takes
  // each byte at once".)
  for (;;) {
    const std::uint8_t status = target_->print(byte);
    m.endIfRequested();
    if (status != printer_status::kBusy) return status;
    m.charge(kBusyPoll);
  }
}

void PrinterFile::open() {
  open_ = true;
  width_ = 80;
  column_ = 0;
}

int PrinterFile::sendByte(std::uint8_t byte) {
  return printerFileError(port_.send(byte));
}

int PrinterFile::print(std::string_view text, bool endOfLine) {
  if (!open_) return printer_error::kBadFileNumber;
  constexpr std::uint8_t kCr = 13, kLf = 10;
  for (char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (byte >= 32 && width_ != 255) {
      // A narrower line breaks before the character that would pass the width.
      if (column_ >= width_) {
        if (int error = sendByte(kCr)) return error;
        if (int error = sendByte(kLf)) return error;
        column_ = 0;
      }
      ++column_;
    }
    if (byte == kCr) column_ = 0;
    if (int error = sendByte(byte)) return error;
  }
  if (endOfLine) {
    if (int error = sendByte(kCr)) return error;
    column_ = 0;
    if (int error = sendByte(kLf)) return error;
  }
  return 0;
}

}  // namespace yule
