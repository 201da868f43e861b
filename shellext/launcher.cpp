#include "shellext/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

// Between fork and exec only async-signal-safe calls: the host has threads.
[[noreturn]] void Fail(int pipe, Stage stage) {
  const Report report{stage, errno};
  [[maybe_unused]] const ssize_t written = ::write(pipe, &report, sizeof report);
  ::_exit(127);
}

[[noreturn]] void RunChild(const char* program, char* const* argv, const char* folder, int pipe, int maxFd) {
  if (::chdir(folder) != 0) Fail(pipe, kStageChdir);
  // Everything the host left open closes on exec, the status pipe included.
  if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < maxFd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // kernels before 5.11
  }
  ::execv(program, argv);
  Fail(pipe, kStageExec);
}

[[noreturn]] void RunIntermediate(const char* program, char* const* argv, const char* folder, int pipe, int maxFd) {
  // A session and signal state of its own, not the host's.
  ::setsid();
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (const int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &standard, nullptr);
  const pid_t child = ::fork();
  if (child == 0) RunChild(program, argv, folder, pipe, maxFd);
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

  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return TStartResult::srFailed;
  const pid_t intermediate = ::fork();
  if (intermediate == 0) RunIntermediate(program.c_str(), argv.data(), workingFolder.c_str(), status[1], maxFd);
  ::close(status[1]);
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
