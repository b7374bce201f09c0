// escp2pdf: renders a printer stream of the card's ESC/P subset to PDF or PNG.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "escp/escp.h"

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
    "  OUT.pdf        one page per printed page, at its true size and place on the sheet\n"
    "  OUT.png        the printed area of page 1, black on white, with a small border\n"
    "  --paper NAME   sheet of a PDF: letter or a4 (default: the system's paper setting)\n"
    "  --dpi N        resolution of a PNG, 1 to 2400 (default 150)\n"
    "  --help, --version\n";

int usageError(const std::string& problem) {
  std::cerr << "escp2pdf: " << problem << "\n" << kUsage;
  return 2;
}

bool endsWith(std::string text, const std::string& suffix) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.size() > suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<std::vector<std::uint8_t>> readAll(const std::string& path) {
  if (path == "-") {
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(std::cin), {});
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  const bool failed = std::ferror(file) != 0;
  const int err = errno;
  std::fclose(file);
  if (failed) {
    errno = err;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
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
      if (text->empty() || *end != '\0' || n < 1 || n > escp::kMaxDpi) {
        return usageError("--dpi must be a whole number from 1 to " +
                          std::to_string(escp::kMaxDpi));
      }
      dpi = static_cast<int>(n);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return usageError("give one input and one output file");
  const std::string& in = files[0];
  const std::string& out = files[1];
  const bool pdf = endsWith(out, ".pdf");
  if (!pdf && !endsWith(out, ".png")) return usageError(out + " must end in .pdf or .png");

  const std::string inName = in == "-" ? "standard input" : in;
  const auto bytes = readAll(in);
  if (!bytes) {
    std::cerr << "escp2pdf: cannot read " << inName << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  const escp::Result result = escp::parse(*bytes);
  for (const std::string& note : escp::notes(result))
    std::cerr << "escp2pdf: " << inName << ": " << note << "\n";

  const std::string error = pdf ? escp::renderPdf(result, out, paper.value_or(escp::defaultPaper()))
                                : escp::renderPng(result, out, dpi);
  if (!error.empty()) {
    std::cerr << "escp2pdf: " << error << "\n";
    return 1;
  }
  if (!pdf && result.pages.size() > 1) {
    std::cerr << "escp2pdf: " << out << " shows page 1 of " << result.pages.size() << "\n";
  }
  return 0;
}
