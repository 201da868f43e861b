#pragma once
// The hidden file an encoder job writes beside the file it is for, before
// that file is replaced: ".mevane-" then six letters or digits (what
// mkstemp makes of "XXXXXX"), then the target's extension when it has one.
//
// A running job holds an advisory lock (flock) on its file. A program
// killed mid-job loses its locks with its descriptors, so a file of ours
// that nobody holds locked belongs to no running job, and SweepJobFiles
// removes it. Files younger than a minute are left alone too: a job locks
// its file only once its thread runs, moments after the file was made.

#include <chrono>
#include <string>

#include "engine/fd.h"

namespace mevane {

inline constexpr char kJobFilePrefix[] = ".mevane-";
inline constexpr auto kJobFileLeftoverAge = std::chrono::minutes(1);

// Whether name (without folder) is one that a job file gets.
bool IsJobFileName(const std::string& name);

// Removes from folder the job files that no job holds: regular files of
// this user with a job file's name, unlocked, last written at least
// kJobFileLeftoverAge ago. Links, folders and everything else stay. Returns
// how many went; a folder that cannot be read removes nothing.
int SweepJobFiles(const std::string& folder);

// An open descriptor on a job's output file, locked while it lives. A path
// that names no regular file gives an object that holds nothing.
class TJobFileLock {
 public:
  explicit TJobFileLock(const std::string& path);

  bool Holds() const { return fd_.Get() >= 0; }
  // Writes what the system still keeps of the file to the disk, whoever
  // wrote it. Returns 0, or the system's error number when that failed
  // (a full disk, a failed device); 0 when nothing is held.
  int Flush() const;

 private:
  TFd fd_;
};

}  // namespace mevane
