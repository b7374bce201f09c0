#include "flow/globals.h"

namespace yule {

Globals g;

}  // namespace yule
