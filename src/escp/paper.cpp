/*
 * Turns a paper choice into a sheet size or name, and a name back into a paper. Sizes and names go
 * through resolved(), which asks defaultPaper() for kSystemDefault, so each such call reads the
 * environment, and perhaps the file, anew.
 */
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "escp/parse.h"

namespace yule::escp {

PaperSize paperSize(Paper paper) {
  return resolved(paper) == Paper::kA4 ? PaperSize{210 / 25.4, 297 / 25.4} : PaperSize{8.5, 11};
}

const char* paperName(Paper paper) {
  const Paper sheet = resolved(paper);
  for (const PaperName& p : kPapers) {
    if (p.value == sheet) return p.name;
  }
  return kPapers[0].name;
}

std::optional<Paper> paperFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const PaperName& p : kPapers) {
    if (lower == p.name) return p.value;
  }
  return std::nullopt;
}

Paper defaultPaper() {
  std::string name;
  if (const char* env = std::getenv("PAPERSIZE"); env != nullptr && *env != '\0') {
    name = env;
  } else {
    const char* conf = std::getenv("PAPERCONF");
    std::ifstream in(conf != nullptr && *conf != '\0' ? conf : "/etc/papersize");
    for (std::string line; name.empty() && std::getline(in, line);) {
      const auto start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      name = line.substr(start, line.find_first_of(" \t\r", start) - start);
    }
  }
  // A name that is not in kPapers gives the first entry: PAPERSIZE=legal yields letter without a
  // look at the file. A file that can't be opened leaves the name empty and ends the same way.
  return paperFromName(name).value_or(kPapers[0].value);
}

Paper resolved(Paper paper) {
  return paper == Paper::kSystemDefault ? defaultPaper() : paper;
}

}  // namespace yule::escp
