// Arbitrary key streams into the card maker's screens: the opening, the instruction screen, the
// card screen with its name editor, the printing on a printer that may fail at any byte, and the
// key after a printer error. Whatever the keys, a name never passes 10 characters, the editor's
// column stays with its text, every card that got through is whole, and the run ends when the
// keys run out (the sanitizers watch the rest).
//
// Input: two bytes for the byte at which the printer fails (0xFFFF: never), one for its status,
// then the keys: each byte one key, a 0 byte and the byte after it a key without a character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/placement.h"
#include "card/greeting.h"
#include "gfx/picture.h"
#include "pc/machine.h"
#include "pc/printer.h"
#include "pc/program_end.h"
#include "program/globals.h"
#include "quiet_stderr.h"
#include "scenes/scene_data.h"

namespace {

using namespace yule;

class FaultyPrinter final : public PrinterTarget {
 public:
  FaultyPrinter(long failAt, std::uint8_t status) : failAt_(failAt), status_(status) {}
  std::uint8_t print(std::uint8_t) override {
    if (offered_++ == failAt_) {
      failed_ = true;
      return status_;
    }
    ++taken_;
    return printer_status::kReady;
  }
  long taken() const { return taken_; }
  bool failed() const { return failed_; }

 private:
  long failAt_;
  std::uint8_t status_;
  long offered_ = 0;
  long taken_ = 0;
  bool failed_ = false;
};

// Picture 7 in small: twelve sprites of patterned bytes, sprite 12 under the names.
std::vector<std::uint8_t> cardPicture() {
  const int sizes[12][2] = {{4, 4},  {4, 4}, {10, 8}, {20, 30}, {6, 6}, {3, 82},
                            {3, 84}, {8, 4}, {3, 8},  {8, 4},   {3, 8}, {35, 80}};
  std::vector<std::uint8_t> out(24, 0);
  for (int i = 0; i < 12; ++i) {
    const std::size_t start = out.size();
    out[2 * i] = static_cast<std::uint8_t>(start / 2);
    out[2 * i + 1] = static_cast<std::uint8_t>(start / 2 >> 8);
    const int bytes = sizes[i][0], rows = sizes[i][1];
    out.push_back(static_cast<std::uint8_t>(8 * bytes));
    out.push_back(static_cast<std::uint8_t>(8 * bytes >> 8));
    out.push_back(static_cast<std::uint8_t>(rows));
    out.push_back(0);
    for (int k = 0; k < bytes * rows; ++k)
      out.push_back(static_cast<std::uint8_t>(i * 37 + k));
    if (out.size() % 2) out.push_back(0);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  resetProgram(MachineConfig{});
  Machine& m = pc();
  m.setGraphicsMode();
  g.speedFactor = 0.0f;  // pauses pass no time: the keys are what matters here
  static const std::vector<std::uint8_t> picture = cardPicture();
  std::int16_t status = 0;
  loadPictureBytes(picture.data(), picture.size(), status, 1, status);
  readPositionTable(kMenuPositions.data(), kMenuPositions.size());

  const long failAt = data[0] | data[1] << 8;
  FaultyPrinter printer(failAt == 0xFFFF ? -1 : failAt, data[2]);
  m.printer().attach(&printer);

  std::vector<Keyboard::Key> keys;
  for (std::size_t i = 3; i < size; ++i) {
    // A 0 and the byte after it are a key without a character and its scan code.
    if (data[i] == 0 && i + 1 < size) {
      keys.push_back(Key::extended(data[++i]));
    } else {
      keys.push_back(Key::typing(static_cast<char>(data[i])));
    }
  }
  m.keyboard().setScript(std::move(keys), true);

  try {
    makeCard();
  } catch (const ProgramEnd&) {
  }
  m.printer().attach(nullptr);

  if (g.editText.size() > 10) std::abort();
  if (g.editMode && g.editCol != g.editStartCol + static_cast<int>(g.editText.size())) {
    std::abort();
  }
  if (!printer.failed() && printer.taken() % 32976 != 0) std::abort();
  return 0;
}
