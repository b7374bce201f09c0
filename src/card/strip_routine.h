#pragma once
// The strip routine: one band's image bytes straight to the printer service.
#include <cstdint>

namespace yule {

// params: the parameter block (copyCount, repeatByte, andMask, orMask, shiftCount,
// lastBytePlace, stripResult). Writes params[6] only.
void sendStrip(std::int16_t* params);

}  // namespace yule
