#pragma once

namespace yule {

// The menu: "1" returns into the show, "2" makes a card, "E" or "e" ends the program.
void runMenu();
void choiceOneScene();

}  // namespace yule
