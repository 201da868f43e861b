#include "shellext/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace mevane {

namespace {

// What the child reports through the status pipe before it dies; nothing
// arrives when exec succeeded (the pipe closes on exec).
enum Stage : int { kStageChdir = 1, kStageExec = 2 };
struct Report {
  int stage;
  int error;
};

// Descriptors scanned one by one where the kernel cannot mark them all at once.
constexpr int kMaxFdScan = 65536;

// Standard input, output and error as the program gets them: the host's own,
// or the null device in place of one the program must not hold.
struct TStandardStreams {
  int nullDevice = -1;            // opened close-on-exec; -1 when nothing is replaced
  std::array<bool, 3> replace{};  // per descriptor 0, 1, 2
};

// The stream the journal reads the host's output from, when it has one
// (systemd names it as "device:inode").
bool IsJournalStream(const struct stat& stream) {
  const char* named = std::getenv("JOURNAL_STREAM");
  std::uintmax_t device = 0, inode = 0;
  return named && std::sscanf(named, "%" SCNuMAX ":%" SCNuMAX, &device, &inode) == 2 && stream.st_dev == device &&
         stream.st_ino == inode;
}

// A pipe or a socket whose reader waits until its last writer is gone (the
// one who started the host, a test runner): the detached program would keep
// it waiting as long as it runs. A terminal, a file, the null device and the
// journal's stream stay, so the program's messages still reach the host's
// log. A closed standard descriptor gets the null device too, or the
// program's first file would take its place.
TStandardStreams ChooseStandardStreams() {
  TStandardStreams streams;
  bool any = false;
  for (int fd = 0; fd < 3; ++fd) {
    struct stat st {};
    const bool open = ::fstat(fd, &st) == 0;
    streams.replace[fd] = !open || ((S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) && !IsJournalStream(st));
    any = any || streams.replace[fd];
  }
  if (!any) return streams;
  // Above the standard three, or a closed one would be its own replacement.
  const int opened = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  streams.nullDevice = opened >= 3 || opened < 0 ? opened : ::fcntl(opened, F_DUPFD_CLOEXEC, 3);
  if (opened >= 0 && opened < 3) ::close(opened);
  return streams;
}

// Between fork and exec only async-signal-safe calls: the host has threads.
[[noreturn]] void Fail(int pipe, Stage stage) {
  const Report report{stage, errno};
  [[maybe_unused]] const ssize_t written = ::write(pipe, &report, sizeof report);
  ::_exit(127);
}

[[noreturn]] void RunChild(const char* program, char* const* argv, const char* folder, int pipe, int maxFd,
                           const TStandardStreams& streams) {
  if (::chdir(folder) != 0) Fail(pipe, kStageChdir);
  // The copies lose close-on-exec; the null device's own descriptor keeps it.
  if (streams.nullDevice >= 0) {
    for (int fd = 0; fd < 3; ++fd)
      if (streams.replace[fd] && ::dup2(streams.nullDevice, fd) < 0) Fail(pipe, kStageExec);
  }
  // Everything the host left open closes on exec, the status pipe included.
  if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < maxFd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // kernels before 5.11
  }
  ::execv(program, argv);
  Fail(pipe, kStageExec);
}

[[noreturn]] void RunIntermediate(const char* program, char* const* argv, const char* folder, int pipe, int maxFd,
                                  const TStandardStreams& streams) {
  // A session and signal state of its own, not the host's.
  ::setsid();
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (const int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &standard, nullptr);
  const pid_t child = ::fork();
  if (child == 0) RunChild(program, argv, folder, pipe, maxFd, streams);
  if (child < 0) Fail(pipe, kStageExec);
  // The program is re-parented to init, which reaps it.
  ::_exit(0);
}

}  // namespace

TStartResult StartDetached(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder) {
  // Everything the child needs is built before the fork.
  std::vector<std::string> strings;
  strings.reserve(args.size() + 1);
  strings.push_back(program);
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(strings.size() + 1);
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  rlimit files{};
  const int maxFd = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < kMaxFdScan
                        ? static_cast<int>(files.rlim_cur)
                        : kMaxFdScan;

  const TStandardStreams streams = ChooseStandardStreams();
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) {
    if (streams.nullDevice >= 0) ::close(streams.nullDevice);
    return TStartResult::srFailed;
  }
  const pid_t intermediate = ::fork();
  if (intermediate == 0)
    RunIntermediate(program.c_str(), argv.data(), workingFolder.c_str(), status[1], maxFd, streams);
  ::close(status[1]);
  if (streams.nullDevice >= 0) ::close(streams.nullDevice);
  if (intermediate < 0) {
    ::close(status[0]);
    return TStartResult::srFailed;
  }
  int exitStatus = 0;
  while (::waitpid(intermediate, &exitStatus, 0) < 0 && errno == EINTR) {
  }
  // The read ends when the program has been exec'ed or a child has failed.
  Report report{};
  ssize_t got;
  do {
    got = ::read(status[0], &report, sizeof report);
  } while (got < 0 && errno == EINTR);
  ::close(status[0]);
  if (got == 0) return TStartResult::srStarted;
  if (got == static_cast<ssize_t>(sizeof report) && report.stage == kStageChdir) return TStartResult::srNoWorkingFolder;
  return TStartResult::srFailed;
}

}  // namespace mevane
