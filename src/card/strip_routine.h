#pragma once
// The strip routine: one band's image bytes straight to the printer service, each byte shifted
// and masked and sent a number of times in a row. The program carries the routine as 42 words
// of 8086 code, installs them behind its parameter block and calls them there; here the same
// routine is sendStrip, and a call of the installed words runs it.
#include <array>
#include <cstdint>

namespace yule {

// params: the parameter block (copyCount, repeatByte, andMask, orMask, shiftCount,
// lastBytePlace, stripResult). Reads the 200 bytes that end at lastBytePlace, the last first;
// writes params[6] only: 0, or the failing status x 256 + the byte being sent.
void sendStrip(std::int16_t* params);

// The routine's words, as loadStripRoutine stores them in stripParams(7) to stripParams(48).
extern const std::array<std::int16_t, 42> kStripRoutine;

// Places (byte offsets in the program's data) of the card maker's arrays: the place of word
// `index` of stripParams and of stripImage.
std::uint16_t stripParamsPlace(int index);
std::uint16_t stripImagePlace(int index);
// The byte of the program's data at `place`; 0 where none of those arrays lies.
std::uint8_t programDataByte(std::uint16_t place);

// The far call of the program: the routine at `entry` with the place of its parameter block.
// Only the installed routine, at stripParams(7) with the block at stripParams(0), can be called;
// anything else is a fault of the program and throws std::logic_error.
void callStripRoutine(std::uint16_t entry, std::uint16_t blockPlace);

}  // namespace yule
