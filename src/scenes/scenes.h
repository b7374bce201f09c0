#pragma once
// The opening scene and the scenes of the show: each a set-up and a performance.

namespace yule {

void setUpScene1();
void playScene1();
void setUpScene2();
void playScene2();
void setUpScene3();
void playScene3();
void setUpScene4();
void playScene4();
void setUpScene5();
void playScene5();
void setUpScene6();
void playScene6();
void setUpFinale();
void playFinale();
void playScene7();

}  // namespace yule
