/*
 * Reports rendering as unavailable: renderCard touches no file and only sets the error message.
 */
#include "host/printer/card_render.h"

namespace yule {

bool cardRendererAvailable() { return false; }

bool renderCard(const std::vector<std::uint8_t>&, const std::filesystem::path&, CardPaper,
                std::string& error) {
  error = "this build has no card renderer";
  return false;
}

}  // namespace yule
