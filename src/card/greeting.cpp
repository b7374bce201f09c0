/*
 * Runs the card maker: an opening, then a loop of instruction screen, two typed names and a
 * printed card, until Esc. The steps pass their data through the globals in g: a caller sets the
 * text position or the editor's place and mode, and finds the typed line in editText. One editor,
 * editLine, serves both as the wait on the instruction screen and as the name field, as editMode
 * says.
 */
#include "card/greeting.h"

#include <string>

#include "anim/show_observer.h"
#include "card/printing.h"
#include "pc/machine.h"
#include "program/globals.h"
#include "scenes/script.h"

namespace yule {

namespace {

constexpr std::int16_t kCursor = 95;  // "_"

void print(const char* text, int row, int col) {
  g.lineText = text;
  g.textRow = static_cast<std::int16_t>(row);
  g.textCol = static_cast<std::int16_t>(col);
  printAt();
}

// A text centred on the 40 columns.
void printCentred(const char* text, int row) {
  // A text of 27 characters starts at column 20 - 13 = 7.
  print(text, row, 20 - static_cast<int>(std::string(text).size()) / 2);
}

void writeCell(int row, int col, char c) {
  pc().writeText(row, col, std::string(1, c));
}

}  // namespace

void printAt() {
  pc().writeText(g.textRow, g.textCol, g.lineText);
}

void makeCard() {
  if (ShowObserver* o = showObserver()) o->cardMakerStarting();
  for (int i = 1; i <= 16; ++i)
    g.carol[i].clear();
  g.pictureName.clear();

  // The opening: sprite 7 one row at a time from the top.
  g.snowTop = 100;
  g.snowBottom = 183;
  placeRowByRow(7);
  for (int i = 0; i < 4; ++i)
    pause(32000);

  // Must come before any card is made: it opens the printer file and loads the strip routine that
  // printCard runs.
  openPrinter();
  showInstructions();

  g.loadStatus = 0;  // keyCode's last key must not become the next load's limit
  pc().clearScreen();
  g.lineText.clear();
  g.editText.clear();

  g.noClip = kTrue;
  for (int sprite = 8; sprite <= 11; ++sprite)
    place(sprite);
  g.noClip = kFalse;
}

void showInstructions() {
  for (;;) {
    g.quitCard = kFalse;
    pc().clearScreen();
    print("On the next screen, type your name", 6, 2);
    print("and the name of the person to", 7, 2);
    print("receive the card, then press ENTER.", 8, 2);
    printCentred("Press Space Bar to Continue", 16);
    printCentred("Press Esc to Quit", 18);
    // Relies on editMode being off, which enterNames sees to on both its ways out.
    editLine();
    if (g.quitCard) return;
    enterNames();
  }
}

void enterNames() {
  pc().clearScreen();
  g.noClip = kTrue;
  place(3);
  place(12);
  g.noClip = kFalse;

  g.editMode = kTrue;
  g.editRow = 15;
  g.editCol = 27;
  editLine();
  if (g.editText.empty()) {
    g.editMode = kFalse;
    return;
  }
  // Copied because the next editLine clears editText.
  const std::string from = g.editText;
  g.editRow = 24;
  g.editCol = 29;
  editLine();
  g.editMode = kFalse;
  if (ShowObserver* o = showObserver()) o->cardNames(from, g.editText);
  // The card is captured from the screen, so whatever stands there now, names included, is what
  // gets printed.
  printCard();
}

void editLine() {
  Machine& m = pc();
  g.editStartCol = g.editCol;
  g.editText.clear();
  g.cursorChar = kCursor;
  m.flushKeys();
  for (;;) {
    // The cursor, while there is room for another character.
    if (g.editMode && g.editText.size() < kNameLength) {
      writeCell(g.editRow, g.editCol, static_cast<char>(g.cursorChar));
      pause(100);
    }
    g.keyText = m.readKey();
    if (g.keyText.empty()) {
      if (g.editMode) m.charge(m.cost().editorPass);
      // Blinks the cursor: 127 - 95 = 32, a space, and 127 - 32 = 95 again.
      g.cursorChar = static_cast<std::int16_t>(127 - g.cursorChar);
      continue;
    }
    g.keyCode() = static_cast<std::uint8_t>(g.keyText[0]);
    if (!g.editMode) {
      // Waiting on the instruction screen: only Esc and Space count.
      if (g.keyCode() == 27) {
        g.quitCard = kTrue;
        return;
      }
      if (g.keyCode() == 32) return;
      continue;
    }
    if (g.keyText.size() == 2) continue;  // a key without a character
    // editCol - editStartCol equals the length of editText, so pop_back has a character to take.
    // With "Ann" from column 27, editCol goes from 30 to 29; the cursor's old cell is blanked, and
    // the next pass draws the cursor over the last "n". At the start column the key falls through
    // and is ignored as a control code.
    if (g.keyCode() == 8 && g.editCol != g.editStartCol) {
      g.editCol = static_cast<std::int16_t>(g.editCol - 1);
      g.editText.pop_back();
      writeCell(g.editRow, g.editCol + 1, ' ');
      continue;
    }
    if (g.keyCode() == 13) {
      // Wipes the cursor, which would otherwise be printed with the card; a full name has none.
      if (g.editText.size() < kNameLength) writeCell(g.editRow, g.editCol, ' ');
      return;
    }
    if (g.keyCode() < 32 || g.keyCode() > 126) continue;
    if (g.editText.size() >= kNameLength) continue;
    m.writeText(g.editRow, g.editCol, g.keyText);
    g.editText += g.keyText;
    g.editCol = static_cast<std::int16_t>(g.editCol + 1);
  }
}

}  // namespace yule
