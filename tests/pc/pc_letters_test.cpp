/*
 * Checks toPcText by feeding it UTF-8 strings and comparing the plain characters and the notice it
 * returns, then sweeps a whole range of accented letters to see that the output stays printable
 * ASCII.
 */
#include "pc/pc_letters.h"

#include <gtest/gtest.h>

namespace yule {
namespace {

TEST(PcLetters, LettersBeyondAsciiBecomeTheirBaseLetterOrAreLeftOut) {
  struct Case {
    const char* typed;
    const char* chars;
    const char* notice;
  };
  // The notice gives replacements first, then what was left out, and repeats duplicates. Malformed
  // input counts byte by byte: the encoded surrogate ED A0 80 gives three entries, and the z after
  // it survives.
  const Case cases[] = {
      {"Ann 1{}~", "Ann 1{}~", ""},
      {"Zo\u00eb \u00dcnal", "Zoe Unal", "\u00eb \u2192 e, \u00dc \u2192 U"},
      {"Stra\u00dfe", "Strasse", "\u00df \u2192 ss"},
      {"\u0141ucja \u0160ime\u010dek", "Lucja Simecek",
       "\u0141 \u2192 L, \u0160 \u2192 S, \u010d \u2192 c"},
      {"Ann\u20ac\u2603", "Ann", "left out: \u20ac, \u2603"},
      {"\u00c5sa\u03b1", "Asa", "\u00c5 \u2192 A; left out: \u03b1"},
      {"a\tb\x7f", "ab", "left out: a control character, a control character"},
      {"x\xff\xc3", "x", "left out: a byte that is not UTF-8, a byte that is not UTF-8"},
      {"\xc0\xaf!", "!", "left out: a byte that is not UTF-8, a byte that is not UTF-8"},
      {"\xed\xa0\x80z", "z",
       "left out: a byte that is not UTF-8, a byte that is not UTF-8, a byte that is not UTF-8"},
  };
  for (const Case& c : cases) {
    const PcText t = toPcText(c.typed);
    EXPECT_EQ(t.chars, c.chars) << c.typed;
    EXPECT_EQ(t.notice(), c.notice) << c.typed;
  }
}

TEST(PcLetters, EveryCharacterMadeIsOneTheFontDraws) {
  std::string all;
  // Codes from 0x80 to 0x7FF take two bytes in UTF-8, so this range fits one pattern: 0xE9 becomes
  // C3 A9.
  for (char32_t code = 0xA0; code < 0x180; ++code) {
    char buf[3] = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F)),
                   0};
    all += buf;
  }
  for (char c : toPcText(all).chars) {
    EXPECT_GE(static_cast<unsigned char>(c), 32);
    EXPECT_LE(static_cast<unsigned char>(c), 126);
  }
}

}  // namespace
}  // namespace yule
