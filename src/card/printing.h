#pragma once
// Printing the card: the screen in 80 strips as bit-image bands.

namespace yule {

void openPrinter();
void loadStripRoutine();
void printCard();
void printerError();

}  // namespace yule
