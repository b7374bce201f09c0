#include "escp/pdf.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "files/output_file.h"

namespace yule::escp {
namespace {

namespace fs = std::filesystem;

// The page's unit: 1/2160 inch, in which a column's middle (1/120 inch) and a pin's (1/144 inch)
// are both whole numbers, from the sheet's top-left corner, y downwards.
constexpr int kUnitsPerInch = 2160;
constexpr int kColumnUnits = kUnitsPerInch / kColumnsPerInch;           // 36
constexpr int kLineUnits = kUnitsPerInch / kLineUnitsPerInch;           // 10
constexpr long long kLeftUnits = kLeftOffset_in * kUnitsPerInch + 0.5;  // 540
constexpr long long kTopUnits = kTopOffset_in * kUnitsPerInch + 0.5;    // 540

// The objects every book starts with; the pages come after them.
constexpr int kCatalog = 1, kPageTree = 2, kInfo = 3, kFont = 4, kGlyphs = 5, kFirstGlyph = 6;
constexpr int kFirstPage = kFirstGlyph + 256;

std::string pdfDate(long long t) {
  const std::time_t when = static_cast<std::time_t>(t);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &utc);
  return text;
}

std::string stream(const std::string& data, const char* filter = nullptr) {
  return "<< /Length " + std::to_string(data.size()) +
         (filter ? std::string(" /Filter ") + filter : std::string()) + " >>\nstream\n" + data +
         "\nendstream";
}

// The glyph of a column byte: a column wide, its pins as round dots (top pin first, down).
std::string glyph(int column) {
  char head[64];
  std::snprintf(head, sizeof head, "%d 0 d0\n1 J %.1f w\n", kColumnUnits,
                kDotDiameter_in * kUnitsPerInch);
  std::string out = head;
  for (int pin = 0; pin < kPins; ++pin) {
    if (!(column & (0x80 >> pin))) continue;
    const std::string xy = std::to_string(kColumnUnits / 2) + " " +
                           std::to_string((2 * pin * kPinPitch + kPinPitch) * kLineUnits / 2);
    out += xy + " m " + xy + " l\n";
  }
  if (column != 0) out += "S\n";
  return out;
}

std::string font() {
  std::string names, widths;
  // Built by appending: GCC 12 at -O3 sees a false overlap in a chain of operator+ here.
  for (int c = 0; c < 256; ++c) {
    names.append(" /c").append(std::to_string(c));
    widths.append(c ? " " : "").append(std::to_string(kColumnUnits));
  }
  const int r = static_cast<int>(kDotDiameter_in * kUnitsPerInch / 2 + 1);
  const int bottom = (2 * (kPins - 1) * kPinPitch + kPinPitch) * kLineUnits / 2 + r;
  return "<< /Type /Font /Subtype /Type3 /FontBBox [" + std::to_string(kColumnUnits / 2 - r) + " " +
         std::to_string(kPinPitch * kLineUnits / 2 - r) + " " +
         std::to_string(kColumnUnits / 2 + r) + " " + std::to_string(bottom) +
         "] /FontMatrix [1 0 0 1 0 0] /CharProcs " + std::to_string(kGlyphs) +
         " 0 R /Encoding << /Type /Encoding /Differences [0" + names +
         "] >> /FirstChar 0 /LastChar 255 /Widths [" + widths + "] /Resources << >> >>";
}

// A band's columns as a string of the font, a byte a column.
void appendString(std::string& out, const std::vector<std::uint8_t>& columns) {
  out += '(';
  for (const std::uint8_t c : columns) {
    switch (c) {
      case '(':
      case ')':
      case '\\':
        out += '\\';
        out += static_cast<char>(c);
        break;
      case '\r':  // a literal line end would be read as a plain LF
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += static_cast<char>(c);
    }
  }
  out += ')';
}

// The page's content: each band that prints anything, as a string set where its head starts.
std::string pageContent(const Page& page, double sheetHeightPt) {
  char head[128];
  std::snprintf(head, sizeof head, "q %.10f 0 0 %.10f 0 %.4f cm 0 g 0 G BT /F 1 Tf\n",
                72.0 / kUnitsPerInch, -72.0 / kUnitsPerInch, sheetHeightPt);
  std::string out = head;
  for (const Band& band : page.bands) {
    if (std::all_of(band.columns.begin(), band.columns.end(), [](auto c) { return c == 0; }))
      continue;
    out += "1 0 0 1 " + std::to_string(kLeftUnits + kColumnUnits * band.x) + " " +
           std::to_string(kTopUnits + kLineUnits * band.y) + " Tm ";
    appendString(out, band.columns);
    out += " Tj\n";
  }
  out += "ET Q\n";
  return out;
}

bool deflate(const std::string& in, std::string& out) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  out.resize(size);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return false;
  }
  out.resize(size);
  return true;
}

// The cross-reference section of the objects an update defines, in runs of consecutive numbers.
std::string xrefSection(std::vector<std::pair<int, long long>> offsets, bool first) {
  std::sort(offsets.begin(), offsets.end());
  std::string out = "xref\n";
  if (first) out += "0 1\n0000000000 65535 f \n";
  for (std::size_t i = 0; i < offsets.size();) {
    std::size_t j = i + 1;
    while (j < offsets.size() && offsets[j].first == offsets[j - 1].first + 1)
      ++j;
    out += std::to_string(offsets[i].first) + " " + std::to_string(j - i) + "\n";
    for (; i < j; ++i) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offsets[i].second);
      out += entry;
    }
  }
  return out;
}

}  // namespace

struct PdfBook::Impl {
  // Where the file stands: after the last update (whole), and now.
  struct State {
    long long size = 0;     // bytes in the file
    int objects = 0;        // the highest object number
    std::size_t pages = 0;  // pages in the tree
    long long xref = -1;    // where the last cross-reference section starts
  };

  fs::path path;
  Paper paper;
  long long created;
  Placing placing = Placing::kReplace;
  OutputFile out;
  bool open = false;
  bool placed = false;  // an update is in place
  State whole, now;
  std::vector<int> pages;                          // the page objects' numbers
  std::vector<std::pair<int, long long>> offsets;  // of the objects since the last update

  bool write(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size()) return false;
    now.size += static_cast<long long>(bytes.size());
    return true;
  }
  bool object(int number, const std::string& body) {
    offsets.emplace_back(number, now.size);
    return write(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
  }
  bool start(std::string& error);
  bool fail(int err, std::string& error);
  void backToWhole();
};

// The file's head: the catalogue, the date, the font and its glyphs.
bool PdfBook::Impl::start(std::string& error) {
  // One run at a time grows a book: a second one is told, and never mixes its pages in.
  if (!out.open(path, error, placing)) return false;
  if (!out.lock(error)) {
    out.abandon();
    return false;
  }
  open = true;
  bool ok = write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  ok = ok && object(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
  ok = ok && object(kInfo, "<< /Producer (Yulecard) /CreationDate (" + pdfDate(created) + ") >>");
  ok = ok && object(kFont, font());
  std::string glyphs = "<<";
  for (int c = 0; c < 256; ++c)
    glyphs += " /c" + std::to_string(c) + " " + std::to_string(kFirstGlyph + c) + " 0 R";
  ok = ok && object(kGlyphs, glyphs + " >>");
  for (int c = 0; ok && c < 256; ++c)
    ok = object(kFirstGlyph + c, stream(glyph(c)));
  now.objects = kFirstPage - 1;
  return ok || fail(errno, error);
}

// The file as the last update left it: a book in place is cut back to it; one that never was
// starts again.
void PdfBook::Impl::backToWhole() {
  if (!placed) {
    out.abandon();
    open = false;
    whole = now = State{};
    pages.clear();
  } else if (!out.direct()) {
    std::FILE* f = out.stream();
    std::fflush(f);
    std::clearerr(f);
    if (::ftruncate(::fileno(f), whole.size) == 0) std::fseek(f, whole.size, SEEK_SET);
    now = whole;
    pages.resize(whole.pages);
  }
  offsets.clear();
}

bool PdfBook::Impl::fail(int err, std::string& error) {
  error = "cannot write " + path.string() + ": " + std::strerror(err ? err : EIO);
  backToWhole();
  return false;
}

PdfBook::PdfBook(fs::path path, Paper paper, long long created, Placing placing)
    : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->placing = placing;
  impl_->paper = resolved(paper);  // the system's setting read once
  impl_->created = created < 0 ? static_cast<long long>(std::time(nullptr)) : created;
}

PdfBook::~PdfBook() {
  // Pages added since the last update go again, so that the file ends with its last whole
  // update.
  if (impl_->open && impl_->now.size != impl_->whole.size) impl_->backToWhole();
}

bool PdfBook::addPage(const Page& page, std::string& error) {
  Impl& b = *impl_;
  if (!b.open && !b.start(error)) return false;
  std::string data;
  if (!deflate(pageContent(page, paperSize(b.paper).height_in * 72), data)) {
    error = "cannot make " + b.path.string() + ": out of memory";
    b.backToWhole();
    return false;
  }
  const int pageNumber = ++b.now.objects, contentNumber = ++b.now.objects;
  const bool ok = b.object(pageNumber, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F " +
                                           std::to_string(kFont) + " 0 R >> >> /Contents " +
                                           std::to_string(contentNumber) + " 0 R >>") &&
                  b.object(contentNumber, stream(data, "/FlateDecode"));
  if (!ok) return b.fail(errno, error);
  b.pages.push_back(pageNumber);
  return true;
}

bool PdfBook::update(std::string& error) {
  Impl& b = *impl_;
  if (!b.open && !b.start(error)) return false;
  // The page tree again, with the new pages: the one object that each update replaces.
  std::string kids;
  for (int page : b.pages)
    kids.append(kids.empty() ? "" : " ").append(std::to_string(page)).append(" 0 R");
  const PaperSize sheet = paperSize(b.paper);
  char box[96];
  std::snprintf(box, sizeof box, "[0 0 %.4f %.4f]", sheet.width_in * 72, sheet.height_in * 72);
  bool ok = b.object(kPageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                    std::to_string(b.pages.size()) + " /MediaBox " + box + " >>");
  const long long xref = b.now.size;
  ok = ok && b.write(xrefSection(b.offsets, !b.placed));
  ok = ok && b.write("trailer\n<< /Size " + std::to_string(b.now.objects + 1) +
                     " /Root 1 0 R /Info 3 0 R" +
                     (b.placed ? " /Prev " + std::to_string(b.whole.xref) : std::string()) +
                     " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  if (!ok) return b.fail(errno, error);
  if (!b.out.place(error)) {
    b.backToWhole();
    return false;
  }
  b.placed = true;
  b.now.xref = xref;
  b.now.pages = b.pages.size();
  b.whole = b.now;
  b.offsets.clear();
  return true;
}

bool PdfBook::finish(std::string& error) {
  Impl& b = *impl_;
  if ((!b.placed || b.now.size != b.whole.size) && !update(error)) return false;
  b.open = false;
  return b.out.commit(error);
}

std::string renderPdf(const Result& result, const fs::path& path, Paper paper, long long created) {
  PdfBook book(path, paper, created);
  std::string error;
  for (const Page& page : result.pages) {
    if (!book.addPage(page, error)) return error;
  }
  return book.finish(error) ? std::string() : error;
}

}  // namespace yule::escp
