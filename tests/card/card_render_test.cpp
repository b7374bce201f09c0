// A printed card as the 9-pin printer puts it on paper: 400 dot columns by 80 touching bands,
// the screen turned a quarter turn clockwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "card/card_fixture.h"
#include "card/printing.h"
#include "escp/parse.h"
#include "host/printer/printer_targets.h"

namespace yule {
namespace {

using testing::CardTest;
using testing::FaultyPrinter;

class CardRenderTest : public CardTest {
 protected:
  std::vector<std::uint8_t> printScreen() {
    FaultyPrinter printer;
    pc().printer().attach(&printer);
    openPrinter();
    printCard();
    pc().printer().attach(nullptr);
    return printer.taken;
  }
};

TEST_F(CardRenderTest, TheCardOnPaper) {
  pc().setPixel(0, 199, 3);    // bottom left: both dots
  pc().setPixel(319, 0, 1);    // top right: the lower dot only
  pc().setPixel(160, 100, 2);  // the middle: the upper dot only
  const escp::Result printed = escp::parse(printScreen());
  ASSERT_EQ(printed.pages.size(), 1u);
  EXPECT_TRUE(printed.skipped.empty());
  const escp::Page& page = printed.pages[0];
  // Six spaces of margin (36 columns), then 400 columns: 6.67 inches; 80 bands of 24/216 inch,
  // after three line feeds: 8.89 inches.
  EXPECT_EQ(page.area.left, 36);
  EXPECT_EQ(page.area.right - page.area.left, 400);
  EXPECT_EQ(page.area.top, 72);
  EXPECT_EQ(page.area.bottom - page.area.top, 80 * 24);
  std::vector<escp::Dot> dots = escp::dots(page);
  const auto lit = [&](std::int64_t x, std::int64_t y) {
    return std::find(dots.begin(), dots.end(), escp::Dot{x, y}) != dots.end();
  };
  // Screen row y is dot columns 2(199 - y) and 2(199 - y) + 1; pixel x is pins 2(x % 4) and
  // 2(x % 4) + 1 of band x / 4.
  EXPECT_TRUE(lit(36, 72) && lit(37, 72) && lit(36, 75) && lit(37, 75));
  const std::int64_t lastBand = 72 + 79 * 24;
  EXPECT_TRUE(lit(36 + 398, lastBand + 7 * 3) && lit(36 + 399, lastBand + 7 * 3));
  const std::int64_t midBand = 72 + 40 * 24;
  EXPECT_TRUE(lit(36 + 198, midBand) && lit(36 + 199, midBand));
  EXPECT_EQ(dots.size(), 4u + 2u + 2u);
}

TEST_F(CardRenderTest, RenderedTargets) {
  pc().setPixel(10, 10, 3);
  const std::vector<std::uint8_t> card = printScreen();
  const PrinterLog quiet = [](const std::string&) {};
  const auto feed = [&](PrinterTarget& t) {
    for (std::uint8_t b : card)
      ASSERT_EQ(t.print(b), printer_status::kReady);
  };
  const auto contents = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  {
    RenderTarget pdf(dir_ / "cards.pdf", escp::Paper::kA4, quiet);
    // After each card the file is a whole PDF: its last cross-reference section is where the
    // end says, and its last page tree counts the cards so far.
    for (int n = 1; n <= 3; ++n) {
      feed(pdf);
      const std::string pdfBytes = contents(dir_ / "cards.pdf");
      EXPECT_EQ(pdfBytes.rfind("%PDF", 0), 0u);
      ASSERT_GE(pdfBytes.size(), 6u);
      EXPECT_EQ(pdfBytes.substr(pdfBytes.size() - 6), "%%EOF\n");
      const std::size_t start = pdfBytes.rfind("startxref\n");
      ASSERT_NE(start, std::string::npos);
      EXPECT_EQ(pdfBytes.compare(std::stoul(pdfBytes.substr(start + 10)), 5, "xref\n"), 0);
      const std::size_t tree = pdfBytes.rfind("/Type /Pages");
      EXPECT_EQ(pdfBytes.find("/Count ", tree), pdfBytes.find("/Count " + std::to_string(n), tree));
    }
  }
  RenderTarget png(dir_ / "card.png", escp::Paper::kSystemDefault, quiet);
  feed(png);
  EXPECT_EQ(contents(dir_ / "card.png").substr(1, 3), "PNG");
  CardFilesTarget files(dir_, escp::Paper::kLetter, quiet);
  feed(files);
  EXPECT_EQ(contents(dir_ / "card-1.pdf").rfind("%PDF", 0), 0u);
  // A folder that cannot be written: the form feed fails, as a printer that failed.
  RenderTarget nowhere(dir_ / "missing" / "card.pdf", escp::Paper::kA4, quiet);
  for (std::size_t i = 0; i + 1 < card.size(); ++i)
    nowhere.print(card[i]);
  EXPECT_EQ(nowhere.print(card.back()), printer_status::kIoError);
}

}  // namespace
}  // namespace yule
