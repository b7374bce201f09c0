#pragma once
// Where a writer's file goes. A regular file, or a path where nothing is yet, is written under a
// hidden name beside it and renamed over it at the end, so a write that fails leaves what was
// there and no half-written file. A symbolic link is followed, and its target written so. A
// device or FIFO is written directly, as it is.
#include <cstdio>
#include <filesystem>
#include <string>

#include "messages/status.h"

namespace yule {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // an output that was not committed is abandoned

  // Opens the output for `path`. Returns false with `error` set ("cannot write PATH: reason").
  bool open(const std::filesystem::path& path, std::string& error);
  std::FILE* stream() const { return file_; }
  // Flushes and closes, and puts the file in its place. Returns false with `error` set.
  bool commit(std::string& error);
  // Flushes and puts the file in its place as it is, keeping it open to add more: for a file
  // that grows and is whole after each piece. After the first, it only flushes. Returns false
  // with `error` set, the file then left as it was.
  bool place(std::string& error);
  // Makes this the only writer of the file among the writers that lock it (flock): the file
  // being written, and what the path holds now, are locked until the end. Returns false with
  // `error` set ("PATH is being written by another program") when another has it.
  bool lock(std::string& error);
  // Whether the output goes to a device or FIFO as it is (it cannot be cut back or read).
  bool direct() const { return file_ != nullptr && temp_.empty() && !placed_; }
  // Closes and removes what was written under the hidden name.
  void abandon();

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;   // as the user named it, for messages
  std::filesystem::path final_;  // where the file goes: `path_` with its links followed
  std::filesystem::path temp_;   // the hidden name, or empty when written directly
  bool placed_ = false;          // put in place by place(), still open
  int oldLock_ = -1;             // what the path held, locked until it is replaced
};

// Whether `path` can be written, told before a run starts: it names a regular file, a device, a
// FIFO or nothing yet, in a folder that exists and can be written. A failure says "cannot write
// PATH: reason".
Status checkWritable(const std::filesystem::path& path);

}  // namespace yule
