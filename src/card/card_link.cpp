#include "card/card_link.h"

#include "card/greeting.h"
#include "pc/pc_letters.h"

namespace yule {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One name as the card maker will take it; notices say what became of it.
std::string kept(const char* which, const std::string& name, std::vector<std::string>& notices) {
  const PcText text = toPcText(name);
  const std::string notice = text.notice();
  if (!notice.empty()) notices.push_back(std::string(which) + ": " + notice);
  std::string chars = text.chars;
  if (chars.size() > static_cast<std::size_t>(kNameLength)) {
    chars.resize(kNameLength);
    notices.push_back(std::string(which) + ": a name has at most " + std::to_string(kNameLength) +
                      " characters, so \"" + chars + "\" is kept");
  }
  return chars;
}

// FIDELITY.md: "A card to send" (only what the card maker keeps is scripted).
CardLink card(std::string from, std::string to) {
  CardLink c;
  c.from = std::move(from);
  c.to = std::move(to);
  c.keptFrom = kept("From", c.from, c.notices);
  c.keptTo = kept("To", c.to, c.notices);
  c.keys = "12 " + c.keptFrom + "\r";
  if (c.keptFrom.empty()) {
    c.notices.push_back(
        "No card: the first name is empty, and the card maker prints nothing "
        "without it");
  } else {
    c.keys += c.keptTo + "\r";
  }
  return c;
}

}  // namespace

CardLink cardFromText(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return card(std::string(text), "");
  return card(std::string(text.substr(0, slash)), std::string(text.substr(slash + 1)));
}

CardLink cardFromLink(std::string_view value) {
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos) return card(percentDecoded(value), "");
  return card(percentDecoded(value.substr(0, slash)), percentDecoded(value.substr(slash + 1)));
}

std::string cardLinkValue(std::string_view from, std::string_view to) {
  static const char kHex[] = "0123456789ABCDEF";
  auto encode = [](std::string_view s) {
    std::string out;
    for (char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
      if (plain) {
        out += ch;
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
    return out;
  };
  return encode(from) + "/" + encode(to);
}

}  // namespace yule
