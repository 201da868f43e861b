#include "engine/jobfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace mevane {

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct TCloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool IsJobFileName(const std::string& name) {
  constexpr std::size_t prefix = sizeof kJobFilePrefix - 1;
  constexpr std::size_t randomPart = 6;
  if (name.size() < prefix + randomPart || name.compare(0, prefix, kJobFilePrefix) != 0) return false;
  for (std::size_t i = prefix; i < prefix + randomPart; ++i)
    if (!IsAsciiAlnum(name[i])) return false;
  const std::string extension = name.substr(prefix + randomPart);
  // Nothing more, or one extension: a dot and a name without another dot.
  return extension.empty() ||
         (extension.size() > 1 && extension[0] == '.' && extension.find('.', 1) == std::string::npos);
}

int SweepJobFiles(const std::string& folder) {
  const std::unique_ptr<DIR, TCloseDir> dir(::opendir(folder.c_str()));
  if (!dir) return 0;
  const int dirFd = ::dirfd(dir.get());
  const auto now = std::chrono::system_clock::now();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!IsJobFileName(name)) continue;
    // Opened without following a link and without waiting on a pipe, so
    // nothing planted under such a name is followed or blocks the sweep.
    const TFd file(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) continue;
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (now - std::chrono::system_clock::from_time_t(st.st_mtime) < kJobFileLeftoverAge) continue;
    // Held by a running job (or locks cannot be taken here): it stays.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    // The name must still be the file looked at.
    struct stat current {};
    if (::fstatat(dirFd, name.c_str(), &current, AT_SYMLINK_NOFOLLOW) != 0 || current.st_ino != st.st_ino ||
        current.st_dev != st.st_dev)
      continue;
    if (::unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

TJobFileLock::TJobFileLock(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
  if (fd_.Get() < 0) return;
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd_.Reset();
    return;
  }
  // The lock only tells a sweep that the file is in use; where locks cannot
  // be taken the file is still flushed.
  ::flock(fd_.Get(), LOCK_EX | LOCK_NB);
}

int TJobFileLock::Flush() const {
  if (fd_.Get() < 0) return 0;
  // Opened before the encoder wrote, so a write-back error of its data is
  // reported here.
  return ::fsync(fd_.Get()) == 0 ? 0 : errno;
}

}  // namespace mevane
