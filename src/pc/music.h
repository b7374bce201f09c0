#pragma once
// Music strings: the subset of the music macro language that the carols are written in, and the
// player that turns them into entries of the speaker's queue.
#include <string_view>

namespace yule {

// Plays a music string: returns when its last entry has been queued (background mode) or has
// started (foreground mode). A fault in the string stops it there, and "Illegal function call"
// is reported to the host (Machine::report); what was queued before the fault still sounds,
// and the program goes on.
void playMusic(std::string_view text);

// The beep: 800 Hz for 128 units, queued like a note.
void beep();

// The player's settings back to their start values (tempo 120, octave 4, length 4, normal,
// foreground). They otherwise persist from string to string for the whole run.
void resetMusic();

}  // namespace yule
