#pragma once
// Music strings: the music macro language subset that the carols are written in.
#include <string_view>

namespace yule {

// Plays a music string: returns when its last entry has been queued (background mode) or has
// started (foreground mode).
void playMusic(std::string_view text);

// The beep: 800 Hz for 128 units, queued like a note.
void beep();

}  // namespace yule
