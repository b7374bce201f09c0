/*
 * Works out where each output path would really land and refuses outputs that collide, and looks
 * ahead at whether a card folder could be made. Both checks only look at the file system and
 * report the first problem they find through a Status. They share no state, so either can run
 * first.
 */
#include "app/outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace yule {

namespace fs = std::filesystem;

namespace {

// Where a writer puts `path`: its links at the end followed, then its folders resolved.
fs::path whereWritten(const fs::path& path) {
  fs::path target = path;
  std::error_code ec;
  // weakly_canonical does not see through a link whose target is missing, so links are followed by
  // hand; a relative one starts from its own folder. The limit of 40 hops ends a loop of links.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path link = fs::read_symlink(target, ec);
    if (ec) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  const fs::path resolved = fs::weakly_canonical(fs::absolute(target, ec), ec);
  return ec ? fs::absolute(target, ec).lexically_normal() : resolved;
}

}  // namespace

Status checkApart(const std::vector<NamedOutput>& outputs) {
  struct Seen {
    const NamedOutput* output;
    fs::path where;
    bool exists;
    struct stat st;
  };
  std::vector<Seen> seen;
  for (const NamedOutput& o : outputs) {
    if (o.path.empty()) continue;
    Seen s{&o, whereWritten(o.path), false, {}};
    s.exists = ::stat(s.where.c_str(), &s.st) == 0;
    if (s.exists && (S_ISCHR(s.st.st_mode) || S_ISBLK(s.st.st_mode))) continue;
    for (const Seen& before : seen) {
      // Equal paths catch files that are not there yet; device and inode catch hard links, and
      // count only when both stats succeeded.
      const bool same = before.where == s.where ||
                        (before.exists && s.exists && before.st.st_dev == s.st.st_dev &&
                         before.st.st_ino == s.st.st_ino);
      if (same) {
        return Status::failure(before.output->option + " " + before.output->path.string() +
                               " and " + o.option + " " + o.path.string() + " name the same file");
      }
    }
    seen.push_back(s);
  }
  return {};
}

Status checkFolderCanBe(const fs::path& dir) {
  fs::path there = dir.empty() ? fs::path(".") : dir;
  std::error_code ec;
  // The nearest part of the path that is there.
  for (int up = 0; up < 4096 && !fs::exists(fs::symlink_status(there, ec)) &&
                   there.has_relative_path() && there != ".";
       ++up) {
    // With only a present, a/b/c climbs to a/b and then to a; a bare name climbs to the current
    // folder.
    there = there.has_parent_path() && there.parent_path() != there ? there.parent_path()
                                                                    : fs::path(".");
    if (there.empty()) there = ".";
  }
  int err = 0;
  if (!fs::is_directory(there, ec)) {
    err = ENOTDIR;
  } else if (::access(there.c_str(), W_OK | X_OK) != 0) {
    err = errno;
  }
  if (err == 0) return {};
  return Status::failure("cannot make the folder " + dir.string() + ": " +
                         (there == dir ? std::string(std::strerror(err))
                                       : there.string() + ": " + std::strerror(err)));
}

}  // namespace yule
