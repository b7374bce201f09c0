#include "escp/pdf.h"
#include "escp/render.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace yule::escp {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::uint8_t ESC = 0x1B, CR = 0x0D, LF = 0x0A, FF = 0x0C;

// The left operand comes by value, so a chain like a + b + c goes on appending to one vector
// instead of copying the whole stream at each step.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The column count goes out low byte first: 400 columns give 0x90, 0x01. Two bytes hold it, so
// columns must have at most 65535 entries.
Bytes bitImage(const Bytes& columns) {
  const auto n = columns.size();
  return Bytes{ESC, 'K', static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)} +
         columns;
}

// A card as the program prints it: 80 bands of 400 columns, all blank but for the given columns
// (band, column, byte).
struct Set {
  int band, column;
  std::uint8_t byte;
};

// Each band takes 6 spaces, 4 bytes of ESC K, 400 columns and CR LF, 412 bytes in all. The column
// in a Set indexes the band unchecked and must be 0 to 399; a band outside 0 to 79 is ignored, and
// of two entries for one place the later wins. The closing FF ends the page, so whatever is
// appended to a card starts a new one.
Bytes card(const std::vector<Set>& set) {
  Bytes s{ESC, '3', 24, CR, LF, CR, LF, CR, LF};
  for (int band = 0; band < 80; ++band) {
    Bytes columns(400, 0);
    for (const Set& one : set) {
      if (one.band == band) columns[one.column] = one.byte;
    }
    s = s + Bytes(6, ' ') + Bytes{ESC, 'K', 0x90, 0x01} + columns + Bytes{CR, LF};
  }
  return s + Bytes{ESC, '2', ESC, '@', CR, LF, FF};
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test an empty directory of its own. The process id in the name keeps test programs
// that run at the same time apart, and the removal in SetUp clears what an earlier run with the
// same id may have left.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("escp_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Counts every entry at the top level, links and directories included, so a temporary file left
  // beside the output changes the number.
  std::size_t filesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  fs::path dir_;
};

TEST(Parse, DotsOfTwoBandsThatTouch) {
  const Bytes stream = Bytes{ESC, '3', 24} + bitImage({0x80, 0x01, 0xFF}) + Bytes{CR, LF} +
                       Bytes(6, ' ') + bitImage({0x80});
  const Result result = parse(stream);
  ASSERT_EQ(result.pages.size(), 1u);
  const Page& page = result.pages[0];
  ASSERT_EQ(page.bands.size(), 2u);
  // Bit 7 is the top pin; the pins are 3 units (1/72 inch) apart, so the 8 pins of a band span
  // 24/216 inch and ESC 3 24 puts the next band's top pin right below the last one.
  std::vector<Dot> expected{{0, 0}, {1, 21}};
  for (int pin = 0; pin < 8; ++pin)
    expected.push_back({2, pin * 3});
  expected.push_back({36, 24});  // six spaces at 10 per inch: 0.6 inch
  // The order counts too: band by band, columns from left to right, and within a column from the
  // top pin down.
  EXPECT_EQ(dots(page), expected);
  EXPECT_EQ(page.bands[1].y, page.bands[0].y + 8 * kPinPitch);
  EXPECT_EQ(page.area.left, 0);
  EXPECT_EQ(page.area.top, 0);
  // The right and bottom edges lie just past the print: the last dot is in column 36, so right is
  // 37. The bottom takes in the whole second band, 24 + 24 = 48, though only its top pin struck.
  EXPECT_EQ(page.area.right, 37);
  EXPECT_EQ(page.area.bottom, 48);
  EXPECT_TRUE(result.skipped.empty());
  EXPECT_TRUE(result.truncated.empty());
  EXPECT_TRUE(notes(result).empty());
}

// Each stream ends with the one-column image k, so the last band's x and y tell where the codes
// before it had left the head.
TEST(Parse, HeadMovements) {
  const Bytes k = bitImage({0x80});
  struct Case {
    const char* what;
    Bytes stream;
    std::size_t pages;
    std::int64_t x, y;  // of the last band
    long long text;
  };
  // A space is 6 columns wide and a line feed at 1/6 inch is 36 units. In the FF case the first k
  // leaves the head at column 1, yet the second lands at 6 and not 7: the form feed returns the
  // head to the left edge as well as to the top.
  const Case cases[] = {
      {"LF feeds 1/6 inch at power-on", Bytes{LF} + k, 1, 0, 36, 0},
      {"ESC 3 n sets n/216 inch", Bytes{ESC, '3', 10, LF, LF} + k, 1, 0, 20, 0},
      {"ESC 3 0 feeds nothing", Bytes{ESC, '3', 0, LF} + k, 1, 0, 0, 0},
      {"ESC 2 restores 1/6 inch", Bytes{ESC, '3', 10, ESC, '2', LF} + k, 1, 0, 36, 0},
      {"ESC @ restores spacing and head", Bytes{ESC, '3', 10, ' ', ESC, '@', LF} + k, 1, 0, 36, 0},
      {"LF keeps the column", Bytes{' ', LF} + k, 1, 6, 36, 0},
      {"CR returns the head", Bytes{' ', ' ', CR} + k, 1, 0, 0, 0},
      {"a bit image moves the head", bitImage({0, 0}) + k, 1, 2, 0, 0},
      {"FF starts a page at the top", Bytes{LF} + k + Bytes{FF, ' '} + k, 2, 6, 0, 0},
      {"text moves like spaces", Bytes{'A', '~'} + k, 1, 12, 0, 2},
      // ESC A 12 is skipped with its parameter, which would otherwise be a form feed.
      {"skipped code's parameter", Bytes{ESC, 'A', 12} + k, 1, 0, 0, 0},
      {"skipped bit image's data", Bytes{ESC, 'L', 2, 0, 'x', 'y'} + k, 1, 0, 0, 0},
      {"skipped ESC C 0 n", Bytes{ESC, 'C', 0, 12} + k, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result result = parse(c.stream);
    ASSERT_EQ(result.pages.size(), c.pages);
    // back() on an empty vector is undefined, so this has to stop the test before the two checks
    // below.
    ASSERT_FALSE(result.pages.back().bands.empty());
    EXPECT_EQ(result.pages.back().bands.back().x, c.x);
    EXPECT_EQ(result.pages.back().bands.back().y, c.y);
    EXPECT_EQ(result.undrawnText, c.text);
    EXPECT_TRUE(result.truncated.empty());
  }
}

TEST(Parse, PagesEndAtFormFeeds) {
  const Bytes k = bitImage({0x80});
  struct Case {
    const char* what;
    Bytes stream;
    std::size_t pages;
  };
  // A sheet counts once it is ejected or something needs it. After an FF, a line feed already
  // opens the next page, while CR and ESC @ leave it unopened; otherwise each card, which ends in
  // FF, could bring a blank page after it.
  const Case cases[] = {
      {"an empty stream is one blank page", {}, 1},
      {"a closing FF makes no page of its own", k + Bytes{FF}, 1},
      {"two FFs eject two sheets", Bytes{FF, FF}, 2},
      {"a feed after the FF needs a page", k + Bytes{FF, LF}, 2},
      {"a CR or ESC @ after the FF does not", k + Bytes{FF, CR, ESC, '@'}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parse(c.stream).pages.size(), c.pages);
  }
}

// Codes are listed by first appearance and repeats are added to the first entry, so the second ESC
// x, near the end, raises the count at the front. Its parameter 0 must be swallowed with it, or
// 0x00 would be counted twice. ESC 0x05 takes no parameter, so the 0x00 after it is an entry of
// its own.
TEST(Parse, ReportsSkippedCodesInOrder) {
  const Bytes stream =
      Bytes{ESC, 'x', 1, 0x07, 0x07, ESC, 0x05, 0x00, 0x80, ESC, 'x', 0} + bitImage({1});
  const Result result = parse(stream);
  ASSERT_EQ(result.skipped.size(), 5u);
  const std::pair<const char*, long long> expected[] = {
      {"ESC x", 2}, {"0x07", 2}, {"ESC 0x05", 1}, {"0x00", 1}, {"0x80", 1}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(result.skipped[i].code, expected[i].first);
    EXPECT_EQ(result.skipped[i].count, expected[i].second);
  }
  // The image after all the skipped codes still prints, which shows that the parser found its
  // place again.
  EXPECT_EQ(result.pages[0].bands.size(), 1u);
  const auto lines = notes(result);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(
      lines[0],
      "skipped codes: ESC x (2 times), 0x07 (2 times), ESC 0x05 (once), 0x00 (once), 0x80 (once)");
}

TEST(Parse, StreamCutOffInsideACode) {
  struct Case {
    Bytes stream;
    const char* truncated;
    std::size_t columns;  // printed before the end
  };
  // An ESC K that is cut off keeps the columns that did arrive, here 2 of 4. ESC L is a skipped
  // code, so the image byte it got adds no column, but the message still counts it.
  const Case cases[] = {
      {{ESC}, "the stream ends after an ESC", 0},
      {{ESC, '3'}, "the stream ends inside ESC 3, before its parameter", 0},
      {{ESC, 'K', 5}, "the stream ends inside ESC K, before its column count", 0},
      {{ESC, 'K', 4, 0, 0xFF, 0xFF},
       "the stream ends inside ESC K, after 2 of its 4 image bytes",
       2},
      {{ESC, 'K', 0x90, 1}, "the stream ends inside ESC K, after 0 of its 400 image bytes", 0},
      {{ESC, 'L', 3, 0, 1}, "the stream ends inside ESC L, after 1 of its 3 image bytes", 0},
      {{ESC, 'B', 8, 16}, "the stream ends inside ESC B, before its closing NUL", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.truncated);
    const Result result = parse(c.stream);
    EXPECT_EQ(result.truncated, c.truncated);
    ASSERT_EQ(result.pages.size(), 1u);
    std::size_t columns = 0;
    for (const Band& band : result.pages[0].bands)
      columns += band.columns.size();
    EXPECT_EQ(columns, c.columns);
    const auto lines = notes(result);
    // Searches the notes instead of comparing them whole, so other notes may stand beside this
    // one.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.truncated), lines.end());
  }
}

TEST(Parse, WholeCard) {
  // A colour-3 pixel at screen (0, 199) is the top two dots of the first two columns; a colour-1
  // pixel at screen (319, 0) the lowest dot of the last two columns of the last band.
  const Bytes stream = card({{0, 0, 0xC0}, {0, 1, 0xC0}, {79, 398, 0x01}, {79, 399, 0x01}});
  // 9 bytes of header, 80 bands of 412 bytes and 7 closing bytes: 9 + 32960 + 7 = 32976.
  ASSERT_EQ(stream.size(), 32976u);
  const Result result = parse(stream);
  EXPECT_TRUE(notes(result).empty());
  ASSERT_EQ(result.pages.size(), 1u);
  const Page& page = result.pages[0];
  ASSERT_EQ(page.bands.size(), 80u);
  for (std::size_t i = 0; i < 80; ++i) {
    EXPECT_EQ(page.bands[i].x, 36);
    EXPECT_EQ(page.bands[i].y, 72 + 24 * static_cast<std::int64_t>(i));  // below 3 lines of 24
    EXPECT_EQ(page.bands[i].columns.size(), 400u);
  }
  // 400 columns at 60 per inch are 6.67 inches, and 80 bands of 24 units at 216 per inch are 8.89
  // inches.
  const double width_in = static_cast<double>(page.area.right - page.area.left) / kColumnsPerInch;
  const double height_in =
      static_cast<double>(page.area.bottom - page.area.top) / kLineUnitsPerInch;
  EXPECT_NEAR(width_in, 6.67, 0.005);
  EXPECT_NEAR(height_in, 8.89, 0.005);
  // Three lines of 24 units above the card, 79 bands above the last one, then 7 pin steps of 3
  // units down to the lowest pin: 1989. Columns 398 and 399 lie at 434 and 435 because the six
  // spaces put column 0 at 36.
  const int lastPin = 72 + 79 * 24 + 21;
  const std::vector<Dot> expected{{36, 72}, {36, 75},       {37, 72},
                                  {37, 75}, {434, lastPin}, {435, lastPin}};
  EXPECT_EQ(dots(page), expected);
}

// A stream read a few bytes at a time gives the pages that the whole of it gives, one by one.
TEST(Parse, AStreamReadInPiecesGivesEachPageAsItEnds) {
  // Hands out 1, 2 and 4 bytes in turn (at 0, 1, 3, then again from 7), or fewer if max or the end
  // of the data is nearer. The cuts therefore fall inside escape codes and image data too. A read
  // gives 0 only when nothing is left or max is 0.
  struct Trickle final : ByteSource {
    explicit Trickle(Bytes b) : bytes(std::move(b)) {}
    std::size_t read(std::uint8_t* into, std::size_t max) override {
      const std::size_t n = std::min({max, bytes.size() - at, at % 7 + 1});
      std::copy_n(bytes.begin() + static_cast<long>(at), n, into);
      at += n;
      return n;
    }
    Bytes bytes;
    std::size_t at = 0;
  };
  // Four pages: a card, a blank page opened by the LF, a second card, and a last page that no FF
  // closes and that must be delivered all the same.
  const Bytes stream = card({{3, 7, 0xAA}}) + Bytes{ESC, 'x', 1, LF, FF} + card({{9, 1, 0x81}}) +
                       bitImage({1, 2, 3});
  const Result whole = parse(stream);
  Trickle source(stream);
  std::vector<std::vector<Dot>> pages;
  const Result piecewise = parse(source, [&](Page&& page) { pages.push_back(dots(page)); });
  // Pages given to the callback are not kept in the result as well, so a long stream need not be
  // held in memory.
  EXPECT_TRUE(piecewise.pages.empty());
  ASSERT_EQ(pages.size(), whole.pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_EQ(pages[i], dots(whole.pages[i])) << "page " << i + 1;
  EXPECT_EQ(notes(piecewise), notes(whole));
}

// Exactly kMaxPages form feeds are still within the limit; one more sets tooManyPages, and the
// pages up to the limit stay in the result.
TEST(Parse, AStreamStopsAfterTenThousandPages) {
  EXPECT_FALSE(parse(Bytes(kMaxPages, FF)).tooManyPages);
  const Result result = parse(Bytes(kMaxPages + 1, FF) + bitImage({1}));
  EXPECT_TRUE(result.tooManyPages);
  EXPECT_EQ(result.pages.size(), kMaxPages);
  EXPECT_EQ(notes(result).back(), "the stream has more than 10000 pages: the rest is not read");
}

// "/Type /Page" is also the start of "/Type /Pages", the node of the page tree, so a match counts
// only if the 12 characters there are not the longer name. This finds only objects that are stored
// uncompressed in the PDF.
int countPages(const std::string& pdf) {
  int pages = 0;
  for (auto at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

// Where pages end, as the printer targets cut a stream (the reader that keeps only the ends) and
// as the renderer and escp2pdf do (the reader that keeps the dots): the same, for our cards and
// for foreign streams whose parameters or image data hold the form feed's code.
TEST_F(Files, TheSplitterAndTheRendererCutAStreamIntoTheSamePages) {
  const Bytes ourCard = card({{0, 0, 0xFF}, {79, 399, 0x0C}});
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<std::size_t> ends;  // the form feeds that end a page
  };
  const std::vector<Case> cases = {
      {"our card", ourCard, {ourCard.size() - 1}},
      {"two of our cards", ourCard + ourCard, {ourCard.size() - 1, 2 * ourCard.size() - 1}},
      {"form feeds in ESC K's data", bitImage({FF, FF}) + Bytes{FF}, {6}},
      {"ESC j 12 feeds back, then a form feed", Bytes{ESC, 'j', FF, FF}, {3}},
      {"ESC * 39: three bytes a column",
       Bytes{ESC, '*', 39, 2, 0} + Bytes(6, FF) + Bytes{FF},
       {11}},
      {"ESC * 5: one byte a column", Bytes{ESC, '*', 5, 2, 0, FF, FF, FF}, {7}},
      {"ESC L, Y and Z",
       Bytes{ESC, 'L', 1, 0, FF, ESC, 'Y', 1, 0, FF, ESC, 'Z', 1, 0, FF, FF},
       {15}},
      {"ESC C 0 n: the length in inches", Bytes{ESC, 'C', 0, FF, FF}, {4}},
      {"ESC C n: the length in lines", Bytes{ESC, 'C', FF, FF}, {3}},
      {"tab stops up to a NUL", Bytes{ESC, 'B', FF, FF, 0, FF, ESC, 'D', FF, 0, FF}, {5, 10}},
      {"codes with one parameter",
       Bytes{ESC, ' ', FF,  ESC, '/', FF,  ESC, 'I', FF,  ESC, 'a', FF, ESC,
             'i', FF,  ESC, 'q', FF,  ESC, 's', FF,  ESC, 'w', FF,  FF},
       {24}},
      {"codes with two parameters",
       Bytes{ESC, '?', FF, FF, ESC, 'e', FF, FF, ESC, 'f', FF, FF, ESC, '$', FF, FF, FF},
       {16}},
      {"unknown codes take no parameter", Bytes{ESC, '~', FF, ESC, 0x05, FF}, {2, 5}},
      {"a form feed right after an ESC is its code", Bytes{ESC, FF, FF}, {2}},
      {"a stream cut off in an image", Bytes{FF} + Bytes{ESC, 'K', 5, 0, FF, FF}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The splitter of the printer targets, a byte at a time as the port sends them.
    Reader splitter(Reader::Keep::kEnds);
    std::vector<std::size_t> cut;
    for (std::size_t i = 0; i < c.stream.size(); ++i) {
      if (splitter.feed(c.stream[i])) cut.push_back(i);
    }
    EXPECT_EQ(cut, c.ends);
    // The renderer's reader, a page handed on as each ends.
    std::vector<std::size_t> handed;
    std::size_t at = 0;
    Reader drawing(Reader::Keep::kDots, [&](Page&&) { handed.push_back(at); });
    for (at = 0; at < c.stream.size(); ++at)
      drawing.feed(c.stream[at]);
    EXPECT_EQ(handed, c.ends);
    // escp2pdf's PDF: a page for each, and one for what follows the last form feed.
    const Result whole = parse(c.stream);
    const bool tail = c.ends.empty() || c.ends.back() + 1 < c.stream.size();
    EXPECT_EQ(whole.pages.size(), c.ends.size() + (tail ? 1 : 0));
    ASSERT_EQ(renderPdf(whole, path("pages.pdf"), Paper::kLetter), "");
    EXPECT_EQ(countPages(slurp(path("pages.pdf"))), static_cast<int>(whole.pages.size()));
  }
}

TEST_F(Files, PdfHasOnePagePerPrintedPage) {
  const std::string out = path("card.pdf");
  ASSERT_EQ(renderPdf(parse(card({{0, 0, 0xFF}})), out, Paper::kLetter), "");
  std::string pdf = slurp(out);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(countPages(pdf), 1);
  EXPECT_NE(pdf.find("/MediaBox [0 0 612.0000 792.0000]"), std::string::npos);

  const Bytes twoPages = bitImage({0x80}) + Bytes{FF} + bitImage({0x80});
  ASSERT_EQ(renderPdf(parse(twoPages), out, Paper::kA4), "");  // replaces the first
  pdf = slurp(out);
  EXPECT_EQ(countPages(pdf), 2);
  EXPECT_NE(pdf.find("/MediaBox [0 0 595.2756 841.8898]"), std::string::npos);
  EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(Files, PngShowsDotsWhereTheyArePrinted) {
  constexpr int kDpi = 150;
  const std::string out = path("band.png");
  // An isolated dot at the top left, nothing two columns further, a full column after that.
  ASSERT_EQ(renderPng(parse(Bytes{' '} + bitImage({0x80, 0x00, 0x00, 0x00, 0xFF})), out, kDpi), "");
  cairo_surface_t* image = cairo_image_surface_create_from_png(out.c_str());
  // cairo reports a failed load through the surface's status and not by a null pointer, so the
  // status has to be checked before the pixels are read.
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  // The printed area, 5 columns by one band, with the white border around it.
  EXPECT_EQ(cairo_image_surface_get_width(image), 50);   // (5/60 + 0.25) * 150
  EXPECT_EQ(cairo_image_surface_get_height(image), 55);  // ceil((24/216 + 0.25) * 150)
  // cairo requires a flush before the pixel data of a surface is read directly.
  cairo_surface_flush(image);
  // Turns a place in columns and units into a pixel and tells whether it is black. At 150 dpi unit
  // 12 is row (0.125 + 12/216) * 150 = 27.08, so 27. Each pixel looked at must be pure black or
  // white, which rules out smoothed edges at these points.
  const auto black = [&](double column, double unit) {  // from the printed area's top left
    const int x = static_cast<int>((kPngBorder_in + column / kColumnsPerInch) * kDpi);
    const int y = static_cast<int>((kPngBorder_in + unit / kLineUnitsPerInch) * kDpi);
    const auto* row =
        cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    // The stride is in bytes, so the row is found through a byte pointer before the cast to 32-bit
    // pixels. The mask drops the top byte, which holds no colour.
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    EXPECT_TRUE(pixel == 0 || pixel == 0xFFFFFF) << "grey at " << column << ", " << unit;
    return pixel == 0;
  };
  EXPECT_TRUE(black(0.5, 1.5));   // the centre of the first dot
  EXPECT_FALSE(black(2.5, 1.5));  // no dot there
  EXPECT_FALSE(black(0.5, 12));   // below the first dot
  EXPECT_TRUE(black(4.5, 12));    // the middle of the full column
  EXPECT_TRUE(black(4.5, 22.5));  // its bottom pin
  EXPECT_FALSE(black(-3, 1.5));   // the border
  cairo_surface_destroy(image);
  const std::string png = slurp(out);
  // The pHYs chunk carries the resolution, by which a viewer or printer can give the image its
  // true size.
  EXPECT_NE(png.find("pHYs"), std::string::npos);
}

// The card's PDF, rasterised by another program (ghostscript), has its dots on the sites where
// escp2pdf's PNG (cairo) has them, and nowhere else: each site of the dot grid (a column by a pin
// row) is black in both or white in both. The dots are 0.02 inch wide, the sites 1/60 inch apart
// across and 1/72 inch down, so a site's middle is black only under its own dot (at 600 dpi:
// ghostscript paints every pixel a shape touches, which at 300 dpi reaches a neighbour's middle).
TEST_F(Files, ACardsPdfHasItsDotsWhereEscp2pdfsPngHasThem) {
  if (std::system("command -v gs >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ghostscript";
  Bytes stream{ESC, '3', 24, CR, LF, CR, LF, CR, LF};
  std::uint32_t seed = 7;
  for (int band = 0; band < 16; ++band) {  // a fifth of a card: the test's time is the pixels
    Bytes columns(400);
    for (std::uint8_t& c : columns) {
      seed = seed * 1664525u + 1013904223u;
      c = static_cast<std::uint8_t>(seed >> 24);
    }
    stream = stream + Bytes(6, ' ') + bitImage(columns) + Bytes{CR, LF};
  }
  stream = stream + Bytes{ESC, '2', ESC, '@', CR, LF, FF};
  const Result printed = parse(stream);
  const Page& page = printed.pages.at(0);

  constexpr int kDpi = 600;
  ASSERT_EQ(renderPdf(printed, path("card.pdf"), Paper::kLetter), "");
  ASSERT_EQ(std::system(("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r" +
                         std::to_string(kDpi) + " -o " + path("card.pgm") + " " + path("card.pdf"))
                            .c_str()),
            0);
  const std::string pgm = slurp(path("card.pgm"));
  // "P5", a comment line, the width and height, the depth, then a byte a pixel.
  std::istringstream head(pgm);
  std::string magic;
  head >> magic >> std::ws;
  while (head.peek() == '#')
    head.ignore(pgm.size(), '\n');
  int width = 0, height = 0, depth = 0;
  head >> width >> height >> depth;
  ASSERT_EQ(magic, "P5");
  const auto pixels = static_cast<std::size_t>(head.tellg()) + 1;
  ASSERT_EQ(pgm.size(), pixels + static_cast<std::size_t>(width) * height);
  ASSERT_EQ(renderPng(printed, path("card.png"), kDpi), "");
  cairo_surface_t* png = cairo_image_surface_create_from_png(path("card.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(png);

  // Whether the middle of the site of column x, pin row y is black in each.
  const auto pdfBlack = [&](std::int64_t x, std::int64_t y) {
    const auto px = static_cast<int>((kLeftOffset_in + (x + 0.5) / kColumnsPerInch) * kDpi);
    const auto py = static_cast<int>((kTopOffset_in + (y + 1.5) / kLineUnitsPerInch) * kDpi);
    return static_cast<std::uint8_t>(pgm[pixels + static_cast<std::size_t>(py) * width + px]) < 128;
  };
  const auto pngBlack = [&](std::int64_t x, std::int64_t y) {
    const auto px =
        static_cast<int>((kPngBorder_in + (x - page.area.left + 0.5) / kColumnsPerInch) * kDpi);
    const auto py =
        static_cast<int>((kPngBorder_in + (y - page.area.top + 1.5) / kLineUnitsPerInch) * kDpi);
    const auto* row = cairo_image_surface_get_data(png) + py * cairo_image_surface_get_stride(png);
    return (reinterpret_cast<const std::uint32_t*>(row)[px] & 0xFF) < 128;
  };
  std::vector<Dot> inPdf, inPng;
  for (std::int64_t y = page.area.top; y < page.area.bottom; y += kPinPitch) {
    for (std::int64_t x = page.area.left; x < page.area.right; ++x) {
      if (pdfBlack(x, y)) inPdf.push_back({x, y});
      if (pngBlack(x, y)) inPng.push_back({x, y});
    }
  }
  cairo_surface_destroy(png);
  std::vector<Dot> printedDots = dots(page);
  const auto byPlace = [](const Dot& a, const Dot& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  };
  std::sort(printedDots.begin(), printedDots.end(), byPlace);
  EXPECT_GT(printedDots.size(), 20'000u);
  EXPECT_TRUE(inPdf == printedDots)
      << inPdf.size() << " black sites, " << printedDots.size() << " dots";
  EXPECT_TRUE(inPng == printedDots)
      << inPng.size() << " black sites, " << printedDots.size() << " dots";
}

TEST_F(Files, ErrorsNameTheFileAndLeaveNothingBehind) {
  const Result good = parse(bitImage({0x80}));
  const std::string missingDir = path("no/such/dir/card.pdf");
  EXPECT_EQ(renderPdf(good, missingDir, Paper::kLetter),
            "cannot write " + missingDir + ": No such file or directory");
  fs::create_directory(path("dir"));
  // Only the start is compared, as the reason after it is left open here.
  EXPECT_EQ(renderPng(good, path("dir"), 150).rfind("cannot write " + path("dir") + ": ", 0), 0u);
  const std::string png = path("card.png");
  EXPECT_EQ(renderPng(good, png, 0),
            "cannot make " + png + ": the resolution must be 1 to 2400 dpi");
  // The page argument counts from 0 and the message from 1, so 1 asks for page 2 of a one-page
  // result.
  EXPECT_EQ(renderPng(good, png, 150, 1), "cannot make " + png + ": there is no page 2");
  EXPECT_EQ(renderPng(parse(Bytes{'h', 'i'}), png, 150),
            "cannot make " + png + ": page 1 has no bit-image graphics");
  // 2000 feeds of 255 units put the second dot 510,000 units down, about 2361 inches, which at
  // 2400 dpi would take some 5.7 million rows of pixels.
  const Result far =
      parse(bitImage({0x80}) + Bytes{ESC, '3', 255} + Bytes(2000, LF) + bitImage({0x80}));
  EXPECT_NE(renderPng(far, png, kMaxDpi).find("too large for a PNG"), std::string::npos);
  EXPECT_EQ(filesInDir(), 1u);  // the directory
  // Writes to /dev/full fail with "no space left", which tests an error that comes after the file
  // was opened. Systems without this device skip the check.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(renderPng(good, "/dev/full", 150), "cannot write /dev/full: No space left on device");
  }
}

TEST_F(Files, WritesThroughALinkToTheFileItNames) {
  const std::string real = path("real.pdf");
  std::ofstream(real) << "old";
  fs::create_symlink(real, path("link.pdf"));
  ASSERT_EQ(renderPdf(parse(bitImage({1})), path("link.pdf"), Paper::kLetter), "");
  EXPECT_TRUE(fs::is_symlink(path("link.pdf")));
  EXPECT_EQ(slurp(real).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(filesInDir(), 2u);
}

TEST_F(Files, DefaultPaperFollowsTheSystemSetting) {
  // Copies the value, since a later setenv may invalidate the pointer from getenv, and keeps
  // "unset" apart from "set but empty" so that the end of the test can restore either.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto size = saved("PAPERSIZE"), conf = saved("PAPERCONF");
  const std::string file = path("papersize");
  // The comment and the blank line are passed over, the spaces around A4 are trimmed, and the
  // first name found wins over the "letter" after it.
  std::ofstream(file) << "# the paper\n\n   A4  \nletter\n";
  struct Case {
    const char* papersize;  // nullptr: unset
    std::string papersconf;
    Paper expected;
  };
  // PAPERSIZE goes before the file: "Letter" wins although the file says A4. An unknown name such
  // as "legal" gives Letter without a look at the file, which counts only when PAPERSIZE is unset.
  const Case cases[] = {
      {"a4", "", Paper::kA4},
      {"Letter", file, Paper::kLetter},
      {"legal", file, Paper::kLetter},
      {nullptr, file, Paper::kA4},
      {nullptr, path("none"), Paper::kLetter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.papersize ? c.papersize : c.papersconf);
    c.papersize ? ::setenv("PAPERSIZE", c.papersize, 1) : ::unsetenv("PAPERSIZE");
    ::setenv("PAPERCONF", c.papersconf.c_str(), 1);
    EXPECT_EQ(defaultPaper(), c.expected);
  }
  // The environment belongs to the whole process, so later tests would see the changes. The loop
  // uses only EXPECT, so a failed case does not skip this.
  size ? ::setenv("PAPERSIZE", size->c_str(), 1) : ::unsetenv("PAPERSIZE");
  conf ? ::setenv("PAPERCONF", conf->c_str(), 1) : ::unsetenv("PAPERCONF");
  EXPECT_EQ(paperFromName("A4"), Paper::kA4);
  EXPECT_EQ(paperFromName("a5"), std::nullopt);
}

// Runs escp2pdf with the arguments and returns its exit code, with its stderr in err.
int runCommand(const std::string& args, const std::string& errFile, std::string& err) {
  // The shell splits args into words, so paths in it must contain no spaces. std::system waits for
  // the command to end, so its stderr is complete when it is read back.
  const int status = std::system((std::string(ESCP2PDF) + " " + args + " 2>" + errFile).c_str());
  err = slurp(errFile);
  // -1 equals none of the expected exit codes, so an abnormal end fails the case.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Files, CommandReportsSkippedCodesAndErrors) {
  const std::string in = path("in.prn");
  {
    // The block closes the stream at its end, so the bytes are in the file before the command
    // opens it.
    const Bytes stream = Bytes{ESC, '~', 0x07} + bitImage({0x80});
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::streamsize>(stream.size()));
  }
  std::ofstream(path("pages.prn"), std::ios::binary) << std::string(kMaxPages + 1, '\f');
  struct Case {
    std::string args;
    int status;
    std::string err;  // the whole of stderr, or its start for usage errors
  };
  const Case cases[] = {
      {in + " " + path("out.pdf") + " --paper a4", 0,
       "escp2pdf: " + in + ": skipped codes: ESC ~ (once), 0x07 (once)\n"},
      {in + " " + path("out.png") + " --dpi=72", 0,
       "escp2pdf: " + in + ": skipped codes: ESC ~ (once), 0x07 (once)\n"},
      {path("none.prn") + " " + path("x.pdf"), 1,
       "escp2pdf: cannot read " + path("none.prn") + ": No such file or directory\n"},
      {in + " " + path("no/x.pdf"), 1,
       "escp2pdf: " + in + ": skipped codes: ESC ~ (once), 0x07 (once)\nescp2pdf: cannot write " +
           path("no/x.pdf") + ": No such file or directory\n"},
      {in, 2, "escp2pdf: give one input and one output file\nusage: "},
      {in + " " + path("x.txt"), 2, "escp2pdf: " + path("x.txt") + " must end in .pdf or .png\n"},
      {in + " " + path("x.pdf") + " --paper legal", 2, "escp2pdf: unknown paper 'legal'"},
      {in + " " + path("x.png") + " --dpi 0", 2, "escp2pdf: --dpi must be a whole number"},
      {path("pages.prn") + " " + path("pages.pdf"), 1,
       "escp2pdf: " + path("pages.prn") + " has more than 10000 pages; nothing was written\n"},
      {"--frobnicate", 2, "escp2pdf: unknown option --frobnicate\n"},
      {"--help", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string err;
    EXPECT_EQ(runCommand(c.args, path("err.txt"), err), c.status);
    if (c.status == 2) {
      EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
    } else {
      EXPECT_EQ(err, c.err);
    }
  }
  EXPECT_TRUE(fs::exists(path("out.pdf")));
  EXPECT_TRUE(fs::exists(path("out.png")));
  // Two of the cases name x.pdf, one with an unreadable input and one with an unknown paper;
  // neither may create it.
  EXPECT_FALSE(fs::exists(path("x.pdf")));
  EXPECT_FALSE(fs::exists(path("pages.pdf")));
}

}  // namespace
}  // namespace yule::escp
