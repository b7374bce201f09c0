#include "program/globals.h"

namespace yule {

Globals g;

}  // namespace yule
