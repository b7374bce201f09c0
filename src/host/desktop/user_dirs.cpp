/*
 * Finds the user's home, configuration and named folders from the environment, the password
 * database and user-dirs.dirs. userDir() ties these together: it picks a usual folder under the
 * home, then lets a valid setting in the file replace it. The file is never run as a shell script;
 * shellWord() understands just enough quoting to read one value and refuses other expansions. An
 * empty path means that no home could be found.
 */
#include "host/desktop/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "files/read_limited.h"

namespace yule {

namespace fs = std::filesystem;

namespace {

// Tells where a variable's name ends, so that $HOMEWORK is not taken for $HOME followed by WORK.
bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One shell word of a line, from `i`: its text, and whether it began with an unquoted or
// double-quoted $HOME (or ${HOME}). Nothing for a word that expands anything else, or that
// leaves a quote open.
struct Word {
  std::string text;
  bool fromHome = false;
};

std::optional<Word> shellWord(std::string_view line, std::size_t i) {
  Word word;
  char quote = 0;  // '\'' or '"' while inside quotes
  for (; i < line.size(); ++i) {
    const char c = line[i];
    // Inside single quotes everything up to the closing quote is literal, backslash and $
    // included, so this test comes before the others.
    if (quote == '\'') {
      if (c == '\'') {
        quote = 0;
      } else {
        word.text += c;
      }
    } else if (c == '\\') {
      if (i + 1 >= line.size()) break;  // a backslash at the line's end joins the next line
      const char next = line[++i];
      // Inside double quotes a backslash quotes only $ ` " and itself.
      if (quote == '"' && next != '$' && next != '`' && next != '"' && next != '\\')
        word.text += '\\';
      word.text += next;
    } else if (c == '"' || (c == '\'' && quote == 0)) {
      // A quote mark only switches the state and does not end the word, so "$HOME"/Music is read
      // as one word.
      quote = quote == c ? 0 : c;
    } else if (c == '$') {
      std::string_view rest = line.substr(i + 1);
      std::size_t length = 0;
      if (rest.substr(0, 4) == "HOME" && (rest.size() == 4 || !isNameChar(rest[4]))) {
        length = 4;
      } else if (rest.substr(0, 6) == "{HOME}") {
        length = 6;
      } else {
        return std::nullopt;  // another expansion: not the format
      }
      // The home can only be the start of the word: /x$HOME and $HOME$HOME are refused.
      if (!word.text.empty() || word.fromHome) return std::nullopt;
      word.fromHome = true;
      // i is on the $, so this moves it to the last character of the name and the loop's own step
      // passes it. In $HOME/Music, i goes from 0 to 4 and the next character read is the slash at
      // 5.
      i += length;
    } else if (c == '`') {
      return std::nullopt;
    } else if (quote == 0 && (c == ' ' || c == '\t')) {
      break;
    } else if (quote == 0 &&
               (c == ';' || c == '&' || c == '|' || c == '<' || c == '>' || c == '(' || c == ')')) {
      // An unquoted operator would make the line more than a plain assignment.
      return std::nullopt;
    } else {
      word.text += c;
    }
  }
  if (quote != 0) return std::nullopt;
  return word;
}

}  // namespace

const char* processEnv(const char* name) {
  return std::getenv(name);
}

fs::path homeDir(const EnvLookup& env) {
  const char* home = env("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // HOME unset, empty or relative: the password database, never the current folder.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry, so found must be tested too. Its strings
  // lie in buffer, and the returned path copies them before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

fs::path configHome(const EnvLookup& env) {
  const char* config = env("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const fs::path home = homeDir(env);
  // Without the test, an empty home would give the relative path .config, which depends on the
  // current folder.
  return home.empty() ? fs::path() : home / ".config";
}

std::optional<fs::path> userDirFromText(std::string_view text, std::string_view name,
                                        const fs::path& home) {
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::optional<fs::path> found;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a newline ends at the text's end; pos then passes the size and the loop
    // stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos) continue;
    if (line.substr(i, 7) == "export " || line.substr(i, 7) == "export\t") {
      i = line.find_first_not_of(" \t", i + 7);
      if (i == std::string_view::npos) continue;
    }
    // The key includes the equals sign, so blanks before it do not match, nor does a longer name.
    if (line.substr(i, key.size()) != key) continue;
    const std::optional<Word> word = shellWord(line, i + key.size());
    // A line that cannot be used is skipped and leaves an earlier setting in force; among usable
    // lines the last one wins, as in a shell.
    if (!word) continue;
    if (word->fromHome) {
      // $HOME alone, or $HOME/...: never $HOMEWORK.
      if (!word->text.empty() && word->text[0] != '/') continue;
      if (home.empty()) continue;
      // relative_path() drops the leading slash, since joining an absolute path would discard
      // home. With home /home/u, $HOME/Music has the text /Music and gives /home/u/Music.
      found = (home / fs::path(word->text).relative_path()).lexically_normal();
    } else if (!word->text.empty() && word->text[0] == '/') {
      found = fs::path(word->text).lexically_normal();
    }
  }
  return found;
}

UserDir userDir(std::string_view name, const EnvLookup& env) {
  struct Usual {
    std::string_view name, folder;
  };
  static constexpr Usual kUsual[] = {
      {"DESKTOP", "Desktop"},     {"DOCUMENTS", "Documents"}, {"DOWNLOAD", "Downloads"},
      {"MUSIC", "Music"},         {"PICTURES", "Pictures"},   {"PUBLICSHARE", "Public"},
      {"TEMPLATES", "Templates"}, {"VIDEOS", "Videos"},
  };
  UserDir dir;
  const fs::path home = homeDir(env);
  // Without a home the path stays empty and the file is not read, even if XDG_CONFIG_HOME is set.
  if (home.empty()) return dir;
  // A name that is not in the table falls back to the home folder itself.
  fs::path usual = home;
  for (const Usual& u : kUsual) {
    if (u.name == name) usual = home / u.folder;
  }
  const fs::path config = configHome(env);
  const LimitedRead file =
      readLimited(config / "user-dirs.dirs", kUserDirsLimit, ReadFrom::kRegularFile);
  // A failed read is passed on in problem, but the caller still gets the usual folder as path.
  if (file.status == LimitedRead::kFailed) dir.problem = file.error;
  const std::optional<fs::path> set =
      file.status == LimitedRead::kRead ? userDirFromText(file.text, name, home) : std::nullopt;
  dir.path = set ? *set : usual;
  return dir;
}

}  // namespace yule
