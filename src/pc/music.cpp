#include "pc/music.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pc/machine.h"

namespace yule {

namespace {

// The twelve notes of octave 6 in hertz, C to B; lower octaves halve them.
constexpr int kOctaveSix[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                                5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of each note letter A to G within its octave.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// A whole note lasts 139,776 / T units at tempo T (four quarter notes of 60/T s each).
constexpr int kWholeNoteAtTempoOne = 139'776;
// Dots may not lengthen an entry beyond what a 16-bit count of units holds.
constexpr int kLongestEntry = 65'535;

constexpr int kBeepHz = 800;
constexpr int kBeepUnits = 128;

struct Player {
  int tempo = 120;  // quarter notes a minute, 32 to 255
  int octave = 4;   // 0 to 6
  int length = 4;   // default length: a 1/length note, 1 to 64
  bool staccato = false;
  bool background = false;
};

Player player;

// The frequency of a semitone (-1 to 12: one below C to one above B) of an octave: the octave-6
// value shifted right by 6 - octave bits, plus the last bit shifted out.
int pitchHz(int octave, int semitone) {
  const int index = octave * 12 + semitone;
  const int o = index >= 0 ? index / 12 : -1;
  const int base = kOctaveSix[index - 12 * o];
  if (o >= 6) return base << (o - 6);
  const int shift = 6 - o;
  return (base >> shift) + ((base >> (shift - 1)) & 1);
}

// Writes the carriage return and "*Break*" at the text position and ends the program.
[[noreturn]] void breakOut() {
  Machine& m = pc();
  int row = m.textRow() + 1;
  if (row > 25) {
    // A line feed on the last row moves the whole screen up one text row.
    ScreenBuffer& screen = m.screen();
    for (int y = 0; y < kScreenHeight; ++y) {
      std::uint8_t* to = &screen[rowOffset(y)];
      if (y + 8 < kScreenHeight) {
        std::memcpy(to, &screen[rowOffset(y + 8)], kScreenWidth / 4);
      } else {
        std::memset(to, 0, kScreenWidth / 4);
      }
    }
    row = 25;
  }
  m.writeText(row, 1, "*Break*");
  m.endProgram();
}

// The program's busy wait until virtual time `until`. Its passes are charged a display frame's
// worth at a time: nothing can change between two syncs, so looking once a frame sees what
// looking at every pass would. While waiting for room in a full queue, Ctrl-Break ends the
// program.
void waitUntil(VTime until, bool breakable) {
  Machine& m = pc();
  const VTime pass = m.cost().musicWaitPass;
  while (m.now() < until) {
    if (breakable && m.keyboard().takeBreak()) breakOut();
    const VTime nextFrame = frameStart(m.now() * kDisplayHz / kTicksPerSecond + 1);
    const VTime passes = (std::min(until, nextFrame) - m.now() + pass - 1) / pass;
    m.charge(std::min(std::max<VTime>(passes, 1) * pass, until - m.now()));
  }
}

// One tone or silence into the queue, in the player's mode.
void queueEntry(int hz, int units) {
  Machine& m = pc();
  Speaker& speaker = m.speaker();
  if (player.background) {
    waitUntil(speaker.roomAt(m.now()), true);
  } else {
    waitUntil(speaker.queueEnd(), false);
  }
  speaker.append(hz, units, m.now());
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Plays the whole string; false at a fault, which faultAt() then places.
  bool play() {
    while (pos_ < text_.size()) {
      const char c = upper(text_[pos_]);
      if (c == ' ' || c == ';') {
        ++pos_;
        continue;
      }
      command_ = pos_++;
      if (!step(c)) return false;
    }
    return true;
  }

  // Where the command being read began (0-based).
  std::size_t faultAt() const { return command_; }

 private:
  static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  bool step(char c) {
    Machine& m = pc();
    if (c >= 'A' && c <= 'G') return note(c);
    if (c == 'P') return pause();
    m.charge(m.cost().musicCommand);
    int n = 0;
    switch (c) {
      case 'M': {
        const char mode = pos_ < text_.size() ? upper(text_[pos_]) : '\0';
        if (mode == 'B' || mode == 'F') {
          player.background = mode == 'B';
        } else if (mode == 'S') {
          player.staccato = true;
        } else {
          return false;
        }
        ++pos_;
        return true;
      }
      case 'T':
        if (!number(n) || n < 32 || n > 255) return false;
        player.tempo = n;
        return true;
      case 'O':
        if (!number(n) || n > 6) return false;
        player.octave = n;
        return true;
      case 'L':
        if (!number(n) || n < 1 || n > 64) return false;
        player.length = n;
        return true;
      default:
        return false;
    }
  }

  bool note(char letter) {
    Machine& m = pc();
    m.charge(m.cost().musicNote);
    int semitone = kLetterSemitone[letter - 'A'];
    if (pos_ < text_.size() && text_[pos_] == '#') {
      ++semitone;
      ++pos_;
    } else if (pos_ < text_.size() && text_[pos_] == '-') {
      --semitone;
      ++pos_;
    }
    int n = 0;
    if (number(n) && n > 64) return false;
    int d = 0;
    if (!duration(n == 0 ? player.length : n, d)) return false;
    const int tone = std::max(player.staccato ? 3 * d / 4 : 7 * d / 8, 1);
    const int rest = player.staccato ? d / 4 : d / 8;
    queueEntry(pitchHz(player.octave, semitone), tone);
    if (rest > 0) queueEntry(0, rest);
    return true;
  }

  bool pause() {
    Machine& m = pc();
    m.charge(m.cost().musicNote);
    int n = 0;
    if (!number(n) || n < 1 || n > 64) return false;
    int d = 0;
    if (!duration(n, d)) return false;
    queueEntry(0, d);
    return true;
  }

  // The units of a 1/n note at the current tempo, and of the dots after it.
  bool duration(int n, int& d) {
    d = kWholeNoteAtTempoOne / (player.tempo * n);
    while (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      d = 3 * d / 2;
      if (d > kLongestEntry) return false;
    }
    return true;
  }

  // The run of digits (at most five) at the reading position; false when there is none.
  bool number(int& n) {
    n = 0;
    std::size_t digits = 0;
    while (digits < 5 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      n = n * 10 + (text_[pos_] - '0');
      ++pos_;
      ++digits;
    }
    return digits > 0;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t command_ = 0;
};

}  // namespace

void playMusic(std::string_view text) {
  Reader reader(text);
  if (!reader.play()) {
    pc().report("Illegal function call (music string \"" + std::string(text) + "\", character " +
                std::to_string(reader.faultAt() + 1) + ")");
  }
}

void beep() {
  queueEntry(kBeepHz, kBeepUnits);
}

void resetMusic() {
  player = Player{};
}

}  // namespace yule
