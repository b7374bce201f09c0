#include "host/print_module/card_render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "escp/render.h"

namespace yule {

namespace {

escp::Paper sheetOf(CardPaper paper) {
  return paper == CardPaper::kLetter ? escp::Paper::kLetter
         : paper == CardPaper::kA4   ? escp::Paper::kA4
                                     : escp::Paper::kSystemDefault;
}

// The page's dots as the printer puts them: round pin dots, drawn as round-capped strokes of no
// length, in units of 1/2160 inch (a half dot column is 18 of them, a half line unit 5), from the
// sheet's top-left corner.
std::string pageContent(const escp::Page& page, double sheetHeightPt) {
  constexpr long long kOffset = 540;  // the head's column 0 at the top of the form: 1/4 inch
  char head[128];
  std::snprintf(head, sizeof head,
                "q 0.0333333333 0 0 -0.0333333333 0 %.4f cm 1 J 1 j %.1f w 0 G\n", sheetHeightPt,
                escp::kDotDiameter_in * 2160);
  std::string out = head;
  bool any = false;
  for (const escp::Dot& dot : escp::dots(page)) {
    const long long x = kOffset + (2 * static_cast<long long>(dot.x) + 1) * 18;
    const long long y = kOffset + (2 * static_cast<long long>(dot.y) + 3) * 5;
    const std::string xy = std::to_string(x) + " " + std::to_string(y);
    out += xy + " m " + xy + " l\n";
    any = true;
  }
  out += any ? "S Q\n" : "Q\n";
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

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string pdfDate(long long t) {
  const std::time_t when = static_cast<std::time_t>(t);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &utc);
  return text;
}

// The card book of card_render.h.
class PdfCardBook final : public CardBook {
 public:
  PdfCardBook(std::filesystem::path path, CardPaper paper, long long created)
      : path_(std::move(path)),
        paper_(paper),
        created_(created < 0 ? std::time(nullptr) : created) {}
  bool add(const std::vector<std::uint8_t>& card, std::string& error) override;

 private:
  std::filesystem::path path_;
  CardPaper paper_;
  long long created_;
  std::vector<int> pages_;  // the page objects' numbers
  int objects_ = 0;         // the highest object number so far
  long long size_ = 0;      // the file's size after the last card
  long long lastXref_ = 0;  // where the last cross-reference section starts
};

}  // namespace

bool PdfCardBook::add(const std::vector<std::uint8_t>& card, std::string& error) {
  const auto failure = [&](int err) {
    error = "cannot write " + path_.string() + ": " + std::strerror(err);
    return false;
  };
  const escp::PaperSize sheet = escp::paperSize(sheetOf(paper_));
  const double width = sheet.width_in * 72, height = sheet.height_in * 72;
  const bool first = pages_.empty();
  const long long base = first ? 0 : size_;
  std::string out;
  std::vector<std::pair<int, long long>> offsets;  // the objects this part defines
  const auto object = [&](int number, const std::string& body) {
    offsets.emplace_back(number, base + static_cast<long long>(out.size()));
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  };
  std::vector<int> pages = pages_;
  int objects = objects_;
  if (first) {
    out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    object(3, "<< /Producer (Yulecard) /CreationDate (" + pdfDate(created_) + ") >>");
    objects = 3;
  }
  const escp::Result printed = escp::parse(card);
  for (const escp::Page& page : printed.pages) {
    std::string data;
    if (!deflate(pageContent(page, height), data)) {
      error = "cannot make " + path_.string() + ": out of memory";
      return false;
    }
    const int pageNumber = ++objects, contentNumber = ++objects;
    object(pageNumber, "<< /Type /Page /Parent 2 0 R /Resources << >> /Contents " +
                           std::to_string(contentNumber) + " 0 R >>");
    object(contentNumber, "<< /Length " + std::to_string(data.size()) +
                              " /Filter /FlateDecode >>\nstream\n" + data + "\nendstream");
    pages.push_back(pageNumber);
  }
  // The page tree again, with the new pages: the one object that each update replaces.
  std::string kids;
  for (int page : pages)
    kids += (kids.empty() ? "" : " ") + std::to_string(page) + " 0 R";
  char box[96];
  std::snprintf(box, sizeof box, "[0 0 %.4f %.4f]", width, height);
  object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                " /MediaBox " + box + " >>");
  std::sort(offsets.begin(), offsets.end());
  const long long xref = base + static_cast<long long>(out.size());
  out += "xref\n";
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
  out += "trailer\n<< /Size " + std::to_string(objects + 1) + " /Root 1 0 R /Info 3 0 R" +
         (first ? std::string() : " /Prev " + std::to_string(lastXref_)) + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";

  if (first) {
    // The first card replaces what was there, whole or not at all.
    struct stat st;
    const bool inPlace = ::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    const std::string temp =
        inPlace ? path_.string() : path_.string() + ".part" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return failure(errno);
    bool ok = writeAll(fd, out);
    int err = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (ok && !inPlace && ::rename(temp.c_str(), path_.c_str()) != 0) {
      ok = false;
      err = errno;
    }
    if (!ok) {
      if (!inPlace) ::unlink(temp.c_str());
      return failure(err);
    }
  } else {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return failure(errno);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size != size_) {
      ::close(fd);
      error = "cannot add to " + path_.string() + ": another program has changed it";
      return false;
    }
    bool ok = writeAll(fd, out);
    int err = errno;
    if (!ok && S_ISREG(st.st_mode)) {
      if (::ftruncate(fd, size_) != 0) err = errno;  // back to the cards before
    }
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) return failure(err);
  }
  pages_ = std::move(pages);
  objects_ = objects;
  size_ = base + static_cast<long long>(out.size());
  lastXref_ = xref;
  return true;
}

bool renderCard(const std::vector<std::uint8_t>& stream, const std::filesystem::path& path,
                CardPaper paper, long long created, std::string& error) {
  const escp::Result printed = escp::parse(stream);
  std::string ext = path.extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ext == ".pdf") {
    error = escp::renderPdf(printed, path.string(), sheetOf(paper), created);
  } else {
    error = escp::renderPng(printed, path.string());
  }
  return error.empty();
}

std::unique_ptr<CardBook> makeCardBook(const std::filesystem::path& path, CardPaper paper,
                                       long long created) {
  return std::make_unique<PdfCardBook>(path, paper, created);
}

}  // namespace yule
