/*
 * Turns text drawings into canvases that are looked up by name. load gathers rows until the next
 * "=" line or the end of the file, then paints and stores them; colourOf serves both to check a
 * row and to paint it.
 */
#include "stamps.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace yule::art {

namespace {

// 254 marks a character that is no pixel. load throws on it before the row is kept, so it never
// reaches a canvas.
std::uint8_t colourOf(char ch) {
  switch (ch) {
    case '.':
    case ' ':
      return kClear;
    case 'k':
      return kBlack;
    case 'c':
      return kCyan;
    case 'r':
      return kRed;
    case 'w':
      return kWhite;
    default:
      return 254;
  }
}

}  // namespace

void Stamps::load(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  // Directory order is unspecified; sorting makes it repeatable which stamp wins when two files
  // use one name: the later replaces the earlier.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string line, name;
    std::vector<std::string> rows;
    int lineNo = 0;
    // The longest row sets the width and shorter rows stay clear at the right: "kk" above "k..r"
    // makes a 4 x 2 canvas.
    auto finish = [&] {
      if (name.empty()) return;
      std::size_t w = 0;
      for (const auto& r : rows)
        w = std::max(w, r.size());
      Canvas c(int(w), int(rows.size()), kClear);
      for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
          c.set(int(x), int(y), colourOf(rows[y][x]));
      stamps_[name] = c;
      rows.clear();
    };
    while (std::getline(in, line)) {
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == ';') continue;
      if (!line.empty() && line[0] == '=') {
        finish();
        name = line.substr(1);
        name.erase(0, name.find_first_not_of(' '));
        continue;
      }
      if (name.empty()) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        throw std::runtime_error(file.string() + ":" + std::to_string(lineNo) +
                                 ": pixels before the first \"= name\" line");
      }
      // Trailing spaces don't widen a stamp, but trailing dots do. An empty line still counts as a
      // clear row, even just before the next "=" line.
      while (!line.empty() && line.back() == ' ')
        line.pop_back();
      for (char ch : line)
        if (colourOf(ch) == 254)
          throw std::runtime_error(file.string() + ":" + std::to_string(lineNo) +
                                   ": unknown pixel '" + std::string(1, ch) + "' (use . k c r w)");
      rows.push_back(line);
    }
    // The last stamp has no "=" line after it to close it.
    finish();
  }
}

const Canvas& Stamps::operator[](const std::string& name) const {
  const auto it = stamps_.find(name);
  if (it == stamps_.end()) throw std::runtime_error("no stamp called \"" + name + "\"");
  return it->second;
}

}  // namespace yule::art
