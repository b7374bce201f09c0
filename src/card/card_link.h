#pragma once
// A card that someone sends: two names, from a link's #card=FROM/TO or from --card FROM/TO, and
// the key presses that type them through the card maker after the show. The card maker treats
// them as if they were typed: a name keeps its first 10 characters, and an empty first name
// prints no card.
#include <string>
#include <string_view>
#include <vector>

namespace yule {

struct CardLink {
  std::string from, to;          // the names as given (UTF-8)
  std::string keptFrom, keptTo;  // what the card maker puts on the card (the PC's characters)
  // The key presses, one character each: the show ("1"), the card maker ("2", Space), the
  // first name and Enter, the second name and Enter (none after a refused first name).
  std::string keys;
  // The same without the show: from the opening straight to the card maker.
  std::string keysWithoutShow() const { return keys.substr(1); }
  std::vector<std::string> notices;  // what was changed, cut or refused, for the viewer
};

// "FROM/TO" as given on a command line: the names split at the first '/'. Without a '/', the
// whole is the first name and the second is empty.
CardLink cardFromText(std::string_view text);

// The value of a link's #card=FROM/TO: split at the first '/', then each name percent-decoded
// ('+' stays a plus). Decoded strictly: a '%' that starts no escape of two hex digits, or names
// that are not UTF-8, make a damaged link, which brings no card (its first notice says why).
CardLink cardFromLink(std::string_view value);

// The link's value for two names, "FROM/TO", each percent-encoded.
std::string cardLinkValue(std::string_view from, std::string_view to);

}  // namespace yule
