/*
 * Turns two names, from a command line's text or a link's value, into the keys that type a card,
 * and turns names back into a link's value. Both ways in split at the first '/' and end in card(),
 * which cuts each name to what fits, builds the key string and gathers the notices; the link's way
 * decodes the names first.
 */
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

// Strict: every '%' starts an escape of two hex digits, and what they make is UTF-8. False for a
// link that is not so (cut short, mistyped), with the place that is wrong in `error`.
bool percentDecoded(std::string_view s, std::string& out, std::string& error) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // With i at the '%', i + 2 must still lie inside the text: "%41" passes and gives 4 * 16 + 1 =
    // 65, 'A', while "%4" stops here before s[i + 2] is read.
    if (i + 2 >= s.size() || hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0) {
      error = '"';
      error.append(s.substr(i, 3));
      error += "\" is not an escape of two hex digits";
      return false;
    }
    out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
    i += 2;
  }
  // Checked once everything is decoded, since one letter can span several escapes, such as %C3%A9.
  if (!isUtf8(out)) {
    error = "its letters are not UTF-8";
    return false;
  }
  return true;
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
  // "Ann/Bob" gives "12 Ann\rBob\r". After an empty first name the editor returns to the
  // instruction screen, where a Space in the second name would count as the key to continue.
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
  // Split before decoding, so a slash inside a name, which cardLinkValue writes as %2F, does not
  // end it.
  const std::size_t slash = value.find('/');
  const std::string_view fromPart = value.substr(0, slash);
  // Without this test npos + 1 would wrap to 0 and make the whole value the second name too.
  const std::string_view toPart =
      slash == std::string_view::npos ? std::string_view{} : value.substr(slash + 1);
  std::string from, to, error;
  if (!percentDecoded(fromPart, from, error) || !percentDecoded(toPart, to, error)) {
    CardLink c = card("", "");
    c.notices.insert(c.notices.begin(), "The link is damaged: " + error);
    return c;
  }
  return card(from, to);
}

std::string cardLinkValue(std::string_view from, std::string_view to) {
  static const char kHex[] = "0123456789ABCDEF";
  auto encode = [](std::string_view s) {
    std::string out;
    for (char ch : s) {
      // Unsigned, so that c >> 4 cannot be a negative index: the byte 0xC3 becomes "%C3".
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
