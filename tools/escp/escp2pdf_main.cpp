// escp2pdf: renders a printer stream of the card's ESC/P subset to PDF or PNG.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "escp/pdf.h"
#include "escp/render.h"

#ifndef ESCP_VERSION
#define ESCP_VERSION "0.0.0"
#endif

namespace {

namespace escp = yule::escp;

constexpr const char* kUsage =
    "usage: escp2pdf IN.prn OUT.pdf|OUT.png [--paper letter|a4] [--dpi N]\n";

constexpr const char* kHelp =
    "Renders what a 9-pin dot-matrix printer prints from IN.prn (ESC 3, ESC 2, ESC @, ESC K, CR,\n"
    "LF, FF and spaces; other codes are skipped and listed). IN.prn may be - for standard input.\n"
    "\n"
    "  OUT.pdf        one page per printed page, at its true size and place on the sheet;\n"
    "                 a stream of more than 10,000 pages is refused\n"
    "  OUT.png        the printed area of page 1, black on white, with a small border\n"
    "  --paper NAME   sheet of a PDF: letter or a4 (default: the system's paper setting)\n"
    "  --dpi N        resolution of a PNG, 1 to 2400 (default 150)\n"
    "  --help, --version\n";

// Status 2 means the command line was wrong; failures in reading, rendering or writing return 1
// from main.
int usageError(const std::string& problem) {
  std::cerr << "escp2pdf: " << problem << "\n" << kUsage;
  return 2;
}

// Takes the text by value because it is lowered in place, so OUT.PDF matches. The suffix itself
// must be given in lower case. The text must be longer than the suffix: a file called just ".pdf"
// does not match.
bool endsWith(std::string text, const std::string& suffix) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.size() > suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The input, read a piece at a time, so that a long stream never sits in memory whole.
class FileSource final : public escp::ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  std::size_t read(std::uint8_t* into, std::size_t max) override {
    const std::size_t n = std::fread(into, 1, max, file_);
    // A count of 0 means either the end of the input or a failure, and the parser sees no
    // difference. The cause is kept here at once, since later library calls may change errno, and
    // main asks for it after parsing.
    if (n == 0 && std::ferror(file_)) err_ = errno;
    return n;
  }
  int error() const { return err_; }

 private:
  std::FILE* file_;
  int err_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  // Stays empty unless --paper is given, which is how the system's setting gets chosen further
  // down.
  std::optional<escp::Paper> paper;
  int dpi = escp::kDefaultDpi;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << kHelp;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "escp2pdf " << ESCP_VERSION << "\n";
      return 0;
    }
    // Accepts both --dpi=300 and --dpi 300. The second form advances i, so the loop does not take
    // the value for a file name. An option that is last on the line, or one that merely starts
    // alike, such as --dpix, gives nothing and ends as a usage error.
    const auto value = [&](const std::string& option) -> std::optional<std::string> {
      if (arg.rfind(option + "=", 0) == 0) return arg.substr(option.size() + 1);
      if (arg == option && i + 1 < argc) return std::string(argv[++i]);
      return std::nullopt;
    };
    if (arg.rfind("--paper", 0) == 0) {
      const auto name = value("--paper");
      if (!name) return usageError("--paper needs letter or a4");
      paper = escp::paperFromName(*name);
      if (!paper) return usageError("unknown paper '" + *name + "' (letter or a4)");
    } else if (arg.rfind("--dpi", 0) == 0) {
      const auto text = value("--dpi");
      if (!text) return usageError("--dpi needs a number");
      char* end = nullptr;
      const long n = std::strtol(text->c_str(), &end, 10);
      // Empty text needs its own test, because strtol then stops at the terminator just as it does
      // after a good number. "300x" fails on the leftover x, and a number too big for a long comes
      // back as the largest or smallest long and fails the range.
      if (text->empty() || *end != '\0' || n < 1 || n > escp::kMaxDpi) {
        return usageError("--dpi must be a whole number from 1 to " +
                          std::to_string(escp::kMaxDpi));
      }
      dpi = static_cast<int>(n);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else {
      // A lone "-" also gets here, since the option test asks for more than one character.
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return usageError("give one input and one output file");
  const std::string& in = files[0];
  const std::string& out = files[1];
  // The kind of output is decided by the name alone, and before the input is opened, so a wrong
  // ending costs no reading.
  const bool pdf = endsWith(out, ".pdf");
  if (!pdf && !endsWith(out, ".png")) return usageError(out + " must end in .pdf or .png");

  const std::string inName = in == "-" ? "standard input" : in;
  std::FILE* file = in == "-" ? stdin : std::fopen(in.c_str(), "rb");
  if (file == nullptr) {
    std::cerr << "escp2pdf: cannot read " << inName << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  FileSource source(file);
  // Each page is drawn as it ends and then let go: the memory is one page's, whatever the
  // length of the stream. A PNG keeps page 1 only.
  std::optional<escp::PdfBook> book;
  if (pdf) book.emplace(out, paper.value_or(escp::Paper::kSystemDefault));
  escp::Result first;
  std::size_t pages = 0;
  std::string error;
  // After the first addPage error no more pages are added, so that message is the one reported.
  // Pages are still counted to the end, for the PNG's closing remark.
  escp::Result result = escp::parse(source, [&](escp::Page&& page) {
    if (book && error.empty()) book->addPage(page, error);
    if (!pdf && pages == 0) first.pages.push_back(std::move(page));
    ++pages;
  });
  if (file != stdin) std::fclose(file);
  // This has to come before the output is finished: a read that failed looks like an ordinary end
  // to the parser, and a cut-off stream would pass for a complete one.
  if (source.error() != 0) {
    std::cerr << "escp2pdf: cannot read " << inName << ": " << std::strerror(source.error())
              << "\n";
    return 1;
  }
  if (result.tooManyPages) {
    std::cerr << "escp2pdf: " << inName << " has more than " << escp::kMaxPages
              << " pages; nothing was written\n";
    return 1;
  }
  // Notes are only remarks on standard error; they do not change the exit status.
  for (const std::string& note : escp::notes(result))
    std::cerr << "escp2pdf: " << inName << ": " << note << "\n";

  if (pdf) {
    // An error from adding a page skips finish and is reported below, together with any error from
    // finish or the PNG.
    if (error.empty()) book->finish(error);
  } else {
    error = escp::renderPng(first, out, dpi);
  }
  if (!error.empty()) {
    std::cerr << "escp2pdf: " << error << "\n";
    return 1;
  }
  if (!pdf && pages > 1) {
    std::cerr << "escp2pdf: " << out << " shows page 1 of " << pages << "\n";
  }
  return 0;
}
