#include "card/card_link.h"

#include <gtest/gtest.h>

namespace yule {
namespace {

TEST(CardLink, TheNamesAreTypedAfterTheShowAsTheCardMakerKeepsThem) {
  struct Case {
    const char* link;
    const char* keptFrom;
    const char* keptTo;
    const char* keys;
    std::size_t notices;
  };
  const Case cases[] = {
      {"Ann/Grandpa", "Ann", "Grandpa", "12 Ann\rGrandpa\r", 0},
      {"Anna%20Lee/Bob%2FSue", "Anna Lee", "Bob/Sue", "12 Anna Lee\rBob/Sue\r", 0},
      {"Zo%C3%AB/%C3%9Cnal", "Zoe", "Unal", "12 Zoe\rUnal\r", 2},
      {"Ann", "Ann", "", "12 Ann\r\r", 0},
      {"Ann/", "Ann", "", "12 Ann\r\r", 0},
      {"/Bob", "", "Bob", "12 \r", 1},
      {"100%25/a+b", "100%", "a+b", "12 100%\ra+b\r", 0},
      // Decoded strictly: an escape cut short or mistyped, or letters that are not UTF-8, make
      // a damaged link, which brings no card.
      {"100%/a+b", "", "", "12 \r", 2},
      {"Ann/%E0%A4%A", "", "", "12 \r", 2},
      {"Ann%G1/Bob", "", "", "12 \r", 2},
      {"%C3/Bob", "", "", "12 \r", 2},
      // Control characters and the marks that turn the text's direction never reach the card.
      {"A%00B%0D%0AC/D%0D%0Aalert", "ABC", "Dalert", "12 ABC\rDalert\r", 2},
      {"%E2%80%AEAnn/Bob", "Ann", "Bob", "12 Ann\rBob\r", 1},
      {"Bartholomew/Maximiliane", "Bartholome", "Maximilian", "12 Bartholome\rMaximilian\r", 2},
      // A line end or a backspace in a link is no key of the editor's.
      {"A%0DB%08/C%1B", "AB", "C", "12 AB\rC\r", 2},
  };
  for (const Case& c : cases) {
    const CardLink card = cardFromLink(c.link);
    EXPECT_EQ(card.keptFrom, c.keptFrom) << c.link;
    EXPECT_EQ(card.keptTo, c.keptTo) << c.link;
    EXPECT_EQ(card.keys, c.keys) << c.link;
    EXPECT_EQ(card.notices.size(), c.notices) << c.link;
  }
}

TEST(CardLink, TheCommandLineTakesTheNamesAsTheyAre) {
  const CardLink card = cardFromText("Ann%20/Grand/pa");
  EXPECT_EQ(card.keptFrom, "Ann%20");
  EXPECT_EQ(card.keptTo, "Grand/pa");
}

TEST(CardLink, ALinkMadeForTwoNamesGivesThemBack) {
  const std::string value = cardLinkValue("Zo\u00eb & Al/x", "100% #1");
  EXPECT_EQ(value, "Zo%C3%AB%20%26%20Al%2Fx/100%25%20%231");
  const CardLink card = cardFromLink(value);
  // from and to hold the decoded names before the editor's limits apply, so the ë survives here,
  // while keptFrom would have a plain e.
  EXPECT_EQ(card.from, "Zo\u00eb & Al/x");
  EXPECT_EQ(card.to, "100% #1");
}

}  // namespace
}  // namespace yule
