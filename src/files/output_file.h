#pragma once
// Where a writer's file goes. A regular file, or a path where nothing is yet, is written as a
// file of no name in the target's folder (O_TMPFILE; where the file system has none, under a
// unique hidden name beside it) and put in place at the end, so that a write that fails, or a
// run that is killed, leaves what was there and no half-written file. A symbolic link is
// followed, and its target written so. A device or FIFO is written directly, as it is.
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "messages/status.h"

namespace yule {

// How a written file takes its place.
enum class Placing {
  kReplace,  // over what the path holds, its links followed, once the file is whole
  kNew,      // only where the path holds nothing yet, not even a link (link(2): never clobbers)
};

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // an output that was not committed is abandoned

  // Opens the output for `path`. Returns false with `error` set ("cannot write PATH: reason").
  bool open(const std::filesystem::path& path, std::string& error,
            Placing placing = Placing::kReplace);
  std::FILE* stream() const { return file_; }
  // Flushes and closes, and puts the file in its place. Returns false with `error` set. A kNew
  // file whose name was taken meanwhile is kept open, with taken() true, for another name.
  bool commit(std::string& error);
  // Flushes and puts the file in its place as it is, keeping it open to add more: for a file
  // that grows and is whole after each piece. After the first, it only flushes. Returns false
  // with `error` set, the file then left as it was (and taken() as for commit()).
  bool place(std::string& error);
  // The name that a kNew file goes to, for a file not yet in place: another, once one was taken.
  void rename(const std::filesystem::path& path);
  // Whether the last commit() or place() of a kNew file found its name taken.
  bool taken() const { return taken_; }
  // Makes this the only writer of the file among the writers that lock it (flock): the file
  // being written, and what the path holds now, are locked until the end; and when the file is
  // put in place, under a lock of its folder, a file that another writer put there meanwhile is
  // not replaced. Returns false with `error` set ("PATH is being written by another program")
  // when another has it.
  bool lock(std::string& error);
  // Whether the output goes to a device or FIFO as it is (it cannot be cut back or read).
  bool direct() const { return file_ != nullptr && direct_; }
  // Closes and removes what was written and not yet put in place.
  void abandon();

 private:
  bool putInPlace(int& err);
  bool replaceLocked(int& err);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;   // as the user named it, for messages
  std::filesystem::path final_;  // where the file goes: `path_` with its links followed
  std::filesystem::path temp_;   // the hidden name, when the file system has no nameless file
  Placing placing_ = Placing::kReplace;
  bool nameless_ = false;  // written as a file of no name, not yet in place
  bool direct_ = false;    // a device or FIFO, written as it is
  bool placed_ = false;    // put in place by place(), still open
  bool taken_ = false;
  bool locked_ = false;  // lock() was called
  int oldLock_ = -1;     // what the path held, locked until it is replaced
  dev_t oldDev_ = 0;     // which file that is
  ino_t oldIno_ = 0;
};

// Whether `path` can be written, told before a run starts: it names a regular file, a device, a
// FIFO or nothing yet, in a folder that exists and can be written. A failure says "cannot write
// PATH: reason".
Status checkWritable(const std::filesystem::path& path);

}  // namespace yule
