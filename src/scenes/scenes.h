#pragma once
// The opening scene and the scenes of the show: each a set-up and a performance (the last scene
// is one operation). Like every operation of the program they take no arguments and work on the
// shared globals; the main loop calls them in the order of the show.

namespace yule {

void setUpScene1();  // picture 1, the opening, once at start-up
void playScene1();
void setUpScene2();  // picture 2, the first scene of the show
void playScene2();
void storeCarol2();  // the carol of picture 2, also the closing scene's
void setUpScene3();
void playScene3();
void setUpScene4();
void playScene4();
void setUpScene5();
void playScene5();
void walkStep();    // picture 5: places spriteNo at walkCol and moves walkCol on
void paradeStep();  // picture 5: moves the parade to paradeCol
void setUpScene6();
void playScene6();
void setUpFinale();  // picture 2 again, the closing scene
void playFinale();
void playScene7();  // picture 7, the last scene

}  // namespace yule
