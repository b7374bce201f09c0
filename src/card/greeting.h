#pragma once
// The card maker: the instruction screen, the card screen and the one-line editor.

namespace yule {

// The most characters a name on the card can have.
constexpr int kNameLength = 10;

void makeCard();
void showInstructions();
void enterNames();
void editLine();
// Writes lineText at (textRow, textCol).
void printAt();

}  // namespace yule
