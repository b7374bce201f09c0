#include "card/printing.h"

#include <string>

#include "card/greeting.h"
#include "card/strip_routine.h"
#include "pc/machine.h"
#include "pc/music.h"
#include "program/globals.h"

namespace yule {

namespace {

std::string codes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

// The printer codes of the card.
void buildPrinterTexts() {
  g.lineSpacing = codes({27, 51, 24});         // ESC "3" 24: 24/216 inch, the 8 pins' height
  g.newLine = codes({13, 10});                 // carriage return, line feed
  g.margin = std::string(6, ' ');              // six spaces before each band
  g.graphicsHeader = codes({27, 75, 144, 1});  // ESC "K": 144 + 256 x 1 = 400 columns
  g.resetCodes = codes({27, 50, 27, 64});      // ESC "2" (1/6 inch), ESC "@" (initialise)
}

// Sends a text through the printer file; false when it failed (the error is then handled).
bool sendText(const std::string& text, bool endOfLine) {
  return pc().printerFile().print(text, endOfLine) == 0;
}

// The printing itself; false at the first error.
bool sendCard() {
  Machine& m = pc();
  m.printerFile().setWidth(255);
  if (!sendText(g.lineSpacing, true) || !sendText(g.newLine, true)) return false;
  for (g.stripX = 0; g.stripX <= 316; g.stripX = static_cast<std::int16_t>(g.stripX + 4)) {
    m.capture(g.stripX, g.stripTop, g.stripX + 3, g.stripBottom, g.stripImage.data(), 204 / 2);
    g.stripParams[0] = 2;    // copies of each byte
    g.stripParams[1] = 0;    // no repeated byte value
    g.stripParams[2] = 255;  // AND mask
    g.stripParams[3] = 0;    // OR mask
    g.stripParams[4] = 0;    // shift
    g.stripParams[5] = static_cast<std::int16_t>(stripImagePlace(g.stripLastIndex) + 1);
    g.stripParams[6] = 0;  // result
    if (!sendText(g.margin, false) || !sendText(g.graphicsHeader, false)) return false;
    g.stripEntry = static_cast<std::int16_t>(stripParamsPlace(7));
    callStripRoutine(static_cast<std::uint16_t>(g.stripEntry), stripParamsPlace(0));
    if (g.stripParams[6] != 0) return false;  // error 24, "Device Timeout"
    if (!sendText(g.newLine, false)) return false;
  }
  if (!sendText(g.resetCodes, true)) return false;
  return sendText(codes({12}), false);  // form feed
}

}  // namespace

void openPrinter() {
  g.stripLastIndex = 101;
  Machine& m = pc();
  m.closeAllFiles();
  m.printerFile().open();
  loadStripRoutine();
}

void loadStripRoutine() {
  for (int i = 7; i <= 48; ++i)
    g.stripParams[i] = kStripRoutine[i - 7];
}

void printCard() {
  g.stripTop = 0;
  g.stripBottom = 199;
  buildPrinterTexts();
  if (!sendCard()) printerError();
}

void printerError() {
  beep();
  g.textRow = 25;
  g.textCol = 1;
  g.lineText = "Printer error-Press any key to continue";
  printAt();
  g.errorKey = std::string(1, pc().waitKey());
}

}  // namespace yule
