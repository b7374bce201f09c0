/*
 * Reads the user's settings from sectioned key = value text, fills the gaps the command line left,
 * and writes changes back into the text around them. loadSettings parses the file into a
 * SettingsFile, applySettings copies values into Options, and saveSettings later rereads the file
 * and edits its text through updateSettingsText. The malformed flag links the two ends: a file
 * that could not be read or parsed gives no values and is not written over. setValue and entries
 * spell the same sections and keys in opposite directions, so a new setting goes into both.
 */
#include "app/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/option_values.h"
#include "app/options.h"
#include "escp/parse.h"
#include "files/output_file.h"
#include "files/read_limited.h"
#include "host/desktop/user_dirs.h"
#include "host/printer/printer_targets.h"
#include "host/window/window_scaler.h"

namespace yule {

namespace fs = std::filesystem;

namespace {

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  // The carriage return counts as a blank, so a file with CRLF line ends reads the same.
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
    ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
    --e;
  return std::string(s.substr(b, e - b));
}

// A value without a trailing "; comment".
std::string valueOf(std::string_view raw) {
  // The space before the mark is required: "80 ; quiet" becomes 80, while a;b stays whole. With
  // neither mark both finds give npos, and substr keeps everything.
  const std::size_t semi = raw.find(" ;");
  const std::size_t hash = raw.find(" #");
  return trim(raw.substr(0, std::min(semi, hash)));
}

bool parseInt(const std::string& s, int low, int high, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old error would otherwise refuse a
  // good number. The end pointer must reach the end of the text, which refuses "12px"; out changes
  // only on success.
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size() || errno != 0 || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseBool(const std::string& s, bool& out) {
  if (s == "true" || s == "yes" || s == "on" || s == "1") {
    out = true;
    return true;
  }
  if (s == "false" || s == "no" || s == "off" || s == "0") {
    out = false;
    return true;
  }
  return false;
}

// Sets one key; returns "" when done, "unknown" for a key this version does not know, or what
// is wrong with the value.
std::string setValue(Settings& s, const std::string& section, const std::string& key,
                     const std::string& value) {
  // Scratch values for the helpers below, which set their field only once the value has passed; a
  // refused value leaves the setting as it was.
  int i = 0;
  bool b = false;
  const auto integer = [&](std::optional<int>& field, int low, int high) -> std::string {
    if (!parseInt(value, low, high, i))
      return "\"" + value + "\" is not a whole number from " + std::to_string(low) + " to " +
             std::to_string(high);
    field = i;
    return "";
  };
  const auto boolean = [&](std::optional<bool>& field) -> std::string {
    if (!parseBool(value, b)) return "\"" + value + "\" is not true or false";
    field = b;
    return "";
  };
  const auto oneOf = [&](std::optional<std::string>& field, const auto& table) -> std::string {
    if (!valueNamed(table, value))
      return "\"" + value + "\" is not one of " + nameList(table, ", ", ", ");
    field = value;
    return "";
  };
  if (section == "window") {
    if (key == "width") return integer(s.width, 320, 16384);
    if (key == "height") return integer(s.height, 240, 16384);
    if (key == "x") return integer(s.x, -32768, 32767);
    if (key == "y") return integer(s.y, -32768, 32767);
    if (key == "fullscreen") return boolean(s.fullscreen);
    if (key == "scaling") return oneOf(s.scaling, kScalingModes);
  } else if (section == "sound") {
    if (key == "volume") return integer(s.volume, 0, 100);
    if (key == "mute") return boolean(s.mute);
  } else if (section == "machine") {
    if (key == "machine") return oneOf(s.machine, kMachines);
  } else if (section == "printer") {
    if (key == "target") {
      if (value.empty()) return "the target is empty";
      s.printer = value;
      return "";
    }
    if (key == "paper") return oneOf(s.paper, escp::kPapers);
  }
  return "unknown";
}

// The lines that `changed` holds, by section and key, in the file's own spelling.
std::vector<std::pair<std::string, std::pair<std::string, std::string>>> entries(
    const Settings& c) {
  // The order here is also the order in which missing sections are added to the file. An empty
  // result means that nothing changed, and saveSettings relies on that.
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> out;
  const auto add = [&](const char* section, const char* key, const std::string& value) {
    out.push_back({section, {key, value}});
  };
  const auto text = [](bool b) { return std::string(b ? "true" : "false"); };
  if (c.width) add("window", "width", std::to_string(*c.width));
  if (c.height) add("window", "height", std::to_string(*c.height));
  if (c.x) add("window", "x", std::to_string(*c.x));
  if (c.y) add("window", "y", std::to_string(*c.y));
  if (c.fullscreen) add("window", "fullscreen", text(*c.fullscreen));
  if (c.scaling) add("window", "scaling", *c.scaling);
  if (c.volume) add("sound", "volume", std::to_string(*c.volume));
  if (c.mute) add("sound", "mute", text(*c.mute));
  if (c.machine) add("machine", "machine", *c.machine);
  if (c.printer) add("printer", "target", *c.printer);
  if (c.paper) add("printer", "paper", *c.paper);
  return out;
}

}  // namespace

fs::path settingsPath() {
  const fs::path config = configHome();
  return config.empty() ? fs::path() : config / "yulecard" / "yulecard.conf";
}

bool parseSettings(std::string_view text, const std::string& fileName, Settings& out,
                   std::vector<std::string>& messages) {
  // Values collect here and reach out only if every line was good, so a file with one bad line
  // gives no settings at all. Parsing still goes on to the end, so that all the problems are told
  // in one go.
  Settings s;
  std::string section;
  bool good = true;
  int lineNo = 0;
  std::size_t pos = 0;
  // With <= a text that ends in a newline gives one more, empty line, which is skipped; pos then
  // passes the size and the loop ends.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    const std::string where = fileName + ":" + std::to_string(lineNo) + ": ";
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // This also refuses a lone "[", so the line has at least two characters when size() - 2 is
      // taken below. Comments are not cut from section lines: "[sound] ; loud" is an error.
      if (line.back() != ']') {
        messages.push_back(where + "a section name must end with ]");
        good = false;
        continue;
      }
      section = trim(std::string_view(line).substr(1, line.size() - 2));
      continue;
    }
    // The first = splits the line, so a value may hold more of them: "target = |lp -o a=b" keeps
    // "|lp -o a=b".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      messages.push_back(where + "expected key = value, or [section]");
      good = false;
      continue;
    }
    const std::string key = trim(std::string_view(line).substr(0, eq));
    const std::string value = valueOf(std::string_view(line).substr(eq + 1));
    if (section.empty()) {
      messages.push_back(where + "\"" + key + "\" comes before any [section]");
      good = false;
      continue;
    }
    const std::string problem = setValue(s, section, key, value);
    // An unknown key or section is told but leaves good alone, so the other settings still apply
    // and the file can still be written.
    if (problem == "unknown") {
      messages.push_back(where + "unknown setting \"" + key + "\" in [" + section + "], ignored");
    } else if (!problem.empty()) {
      messages.push_back(where + key + ": " + problem);
      good = false;
    }
  }
  if (good) out = s;
  return good;
}

SettingsFile loadSettings(const fs::path& path) {
  SettingsFile file;
  file.path = path;
  const LimitedRead read = readLimited(path, kSettingsLimit, ReadFrom::kRegularFile);
  // Not malformed, and with its path set, so saveSettings may create the file later.
  if (read.status == LimitedRead::kMissing) return file;  // none yet
  if (read.status == LimitedRead::kFailed) {
    // Marks the file as off limits to saveSettings, so that content which could not be read is not
    // replaced.
    file.malformed = true;
    file.problems.push_back(read.error + "; the defaults apply, and it is not written");
    return file;
  }
  file.text = read.text;
  file.malformed = !parseSettings(file.text, path.string(), file.values, file.problems);
  if (file.malformed) {
    file.problems.push_back(path.string() +
                            ": not used, so the defaults apply; it is left as it is until mended");
  }
  // A command runs only from a file that no one but the user can have written (the README's
  // rule): the file read, and the folder it is in.
  if (file.values.printer && printerKindOf(*file.values.printer) == PrinterKind::kCommand) {
    // The folder counts as well as the file, because whoever can write a folder can put another
    // file in its place. Mode 0755 passes here; 0775 has the group write bit and does not.
    struct stat folder {};
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const bool folderSafe = ::stat(dir.c_str(), &folder) == 0 && folder.st_uid == ::geteuid() &&
                            (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    const bool fileSafe = read.owner == ::geteuid() && (read.mode & (S_IWGRP | S_IWOTH)) == 0;
    if (!fileSafe || !folderSafe) {
      file.refusedCommand =
          path.string() + ": the printer command \"" + *file.values.printer +
          "\" is not run: a settings file may name a command only if it and its folder belong "
          "to you and no one else can write them (chmod go-w " +
          (fileSafe ? dir.string() : path.string()) + "); cards go to the default place";
      // Only the command is dropped, after the message has quoted it; the other settings stay in
      // force.
      file.values.printer.reset();
    }
  }
  return file;
}

std::string updateSettingsText(std::string_view text, const Settings& changed) {
  auto todo = entries(changed);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // Unlike parseSettings this stops at the size: "a\n" is one line, and the output loop gives each
  // line its newline back.
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  // Values already in the file are replaced where they stand, each time they stand there (the
  // last one counts when the file is read).
  std::string section;
  // Runs in step with lines: whatever is inserted into one goes into the other at the same index.
  // A section's header line belongs to that section, and lines before the first header have an
  // empty name.
  std::vector<std::string> sectionOf(lines.size());
  std::vector<bool> replaced(todo.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = trim(lines[i]);
    if (!line.empty() && line[0] == '[' && line.back() == ']') {
      section = trim(std::string_view(line).substr(1, line.size() - 2));
    } else if (const std::size_t eq = line.find('=');
               eq != std::string::npos && line[0] != ';' && line[0] != '#') {
      const std::string key = trim(std::string_view(line).substr(0, eq));
      for (std::size_t t = 0; t < todo.size(); ++t) {
        if (todo[t].first == section && todo[t].second.first == key) {
          // The whole line is rebuilt, whatever its spacing was.
          lines[i] = key + " = " + todo[t].second.second;
          replaced[t] = true;
        }
      }
    }
    sectionOf[i] = section;
  }
  // Goes backwards, so that an erase does not shift the entries whose replaced flags are still to
  // be looked at.
  for (std::size_t t = todo.size(); t-- > 0;) {
    if (replaced[t]) todo.erase(todo.begin() + static_cast<std::ptrdiff_t>(t));
  }
  // The rest go at the end of their section, or in a new one at the end of the file.
  for (const auto& [sec, kv] : todo) {
    const std::string entry = kv.first + " = " + kv.second;
    std::size_t at = lines.size();
    bool found = false;
    // Finds the place after the section's last line that is not blank. With [window], a width
    // line, a blank and [sound], a new height goes in at index 2, before the blank.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (sectionOf[i] != sec) continue;
      found = true;
      if (!trim(lines[i]).empty()) at = i + 1;
    }
    if (found) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
      sectionOf.insert(sectionOf.begin() + static_cast<std::ptrdiff_t>(at), sec);
    } else {
      // A blank line sets the new section off from what stands before it. Further entries of the
      // same section then find this header and join it, so a width and a height share one
      // [window].
      if (!lines.empty() && !trim(lines.back()).empty()) {
        lines.emplace_back();
        sectionOf.emplace_back(sectionOf.back());
      }
      lines.push_back("[" + sec + "]");
      sectionOf.push_back(sec);
      lines.push_back(entry);
      sectionOf.push_back(sec);
    }
  }
  std::string out;
  for (const std::string& l : lines)
    out += l + "\n";
  return out;
}

void applySettings(const Settings& s, Options& options) {
  // A speed given on the command line also sets machineGiven, so the remembered machine cannot
  // override it.
  if (!options.machineGiven && s.machine) {
    options.machine = *s.machine;
    options.speed = machineSpeed(*s.machine).value_or(1.0);
  }
  // From here on an empty or false option means "not given". Size, position, volume and mute are
  // not copied: the window setup takes them from the settings itself.
  if (options.printer.empty() && s.printer) options.printer = *s.printer;
  if (options.paper.empty() && s.paper) options.paper = *s.paper;
  if (!options.fullscreen && s.fullscreen) options.fullscreen = *s.fullscreen;
  if (options.scaling.empty() && s.scaling) options.scaling = *s.scaling;
}

Status saveSettings(const SettingsFile& file, const Settings& changed) {
  // Nothing to write counts as success: there is no path, the file is the user's to mend, or no
  // value changed.
  if (file.path.empty() || file.malformed) return {};
  if (entries(changed).empty()) return {};
  const fs::path dir = file.path.parent_path().empty() ? fs::path(".") : file.path.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Runs that end together take turns: each writes its changes into what the one before left.
  const int lock = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock >= 0) {
    // Waits at most about 5 seconds, 500 tries 10 ms apart, and then goes on without the lock
    // rather than hang the end of the run.
    for (int tries = 0; tries < 500 && ::flock(lock, LOCK_EX | LOCK_NB) != 0; ++tries)
      ::usleep(10000);
  }
  // Closing the descriptor releases the lock, so each return from here on goes through done.
  const auto done = [&](Status status) {
    if (lock >= 0) ::close(lock);
    return status;
  };
  // Read again under the lock instead of using file.text, which dates from the start of the run
  // and would undo what another run has saved since.
  const LimitedRead now = readLimited(file.path, kSettingsLimit, ReadFrom::kRegularFile);
  if (now.status == LimitedRead::kFailed) return done(Status::failure(now.error + "; not written"));
  // Parsed only to learn whether the text is still well formed; the values and messages are
  // dropped.
  Settings current;
  std::vector<std::string> ignored;
  if (now.status == LimitedRead::kRead &&
      !parseSettings(now.text, file.path.string(), current, ignored)) {
    return done(Status::failure(file.path.string() +
                                ": changed since the start, and now malformed; not written"));
  }
  const std::string text = updateSettingsText(now.text, changed);
  std::string error;
  OutputFile out;
  if (!out.open(file.path, error)) return done(Status::failure(error));
  // The file keeps its mode; a new one is the user's to change alone.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // For a new file under umask 002, 0666 becomes 0664 and, without write for group and others,
  // 0644. A file others could write would have its printer command refused by loadSettings.
  const mode_t mode =
      now.status == LimitedRead::kRead ? (now.mode & 07777) : (0666 & ~mask & ~(S_IWGRP | S_IWOTH));
  ::fchmod(::fileno(out.stream()), mode);
  std::fwrite(text.data(), 1, text.size(), out.stream());
  if (!out.commit(error)) return done(Status::failure(error));
  return done({});
}

}  // namespace yule
