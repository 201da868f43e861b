#include "engine/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/cmdline.h"
#include "engine/fd.h"

extern char** environ;

namespace mevane {

namespace {

// A close-on-exec pipe whose ends are never 0, 1 or 2: a child's end is put
// in place with dup2, which would keep close-on-exec on a descriptor that is
// already in place. Returns 0 or the system's error number.
int NewPipe(TFd& readEnd, TFd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  TFd ends[2] = {TFd(fds[0]), TFd(fds[1])};
  for (TFd& end : ends) {
    if (end.Get() > 2) continue;
    const int moved = ::fcntl(end.Get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return errno;
    end = TFd(moved);
  }
  readEnd = std::move(ends[0]);
  writeEnd = std::move(ends[1]);
  return 0;
}

int NiceValue(TProcessPriority priority) {
  switch (priority) {
    case ppHigh:
      return -10;
    case ppIdle:
      return 19;
    case ppRealTime:
      return -20;
    case ppNormal:
      break;
  }
  return 0;
}

// What the child does between fork and exec. It runs in a copy of a
// threaded program, so it only makes system calls: every string and array
// it needs is made before the fork.
struct TChildStart {
  // Descriptors that become 0, 1 and 2; -1 leaves ours in place.
  int stdIn = -1;
  int stdOut = -1;
  int stdErr = -1;
  const char* directory = nullptr;  // null: ours
  bool newProcessGroup = false;
  bool dieWithParent = false;
  pid_t parent = 0;
  // Where the program is looked for, in order; the first that starts wins.
  const std::vector<std::string>* candidates = nullptr;
  char* const* argv = nullptr;
  char* const* envp = nullptr;
  // Close-on-exec: a start that fails writes its error number here.
  int report = -1;
  // Descriptors below this are closed one by one where close_range is missing.
  int openMax = 1024;
};

[[noreturn]] void FailChild(int report, int error) {
  while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

[[noreturn]] void RunChild(const TChildStart& start) {
  // Default actions for every signal, whatever this program handles or
  // ignores; the mask, blocked around the fork, is cleared last.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &defaultAction, nullptr);
  }
  if (start.dieWithParent) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) FailChild(start.report, errno);
    // The parent may have gone before the signal was asked for.
    if (::getppid() != start.parent) ::_exit(127);
  }
  if (start.newProcessGroup && ::setpgid(0, 0) != 0) FailChild(start.report, errno);
  // The pipes' ends are above 2, so no dup2 overwrites a later source; dup2
  // clears close-on-exec on 0, 1 and 2.
  const int sources[] = {start.stdIn, start.stdOut, start.stdErr};
  for (int target = 0; target < 3; ++target) {
    if (sources[target] >= 0 && ::dup2(sources[target], target) < 0) FailChild(start.report, errno);
  }
  // Only 0, 1 and 2 reach the program, whatever else this program has open
  // (the report descriptor closes on exec).
  const auto closeFrom = [&](unsigned first, unsigned last) {
    if (first > last || ::close_range(first, last, 0) == 0) return;
    for (unsigned fd = first; fd <= last && fd < static_cast<unsigned>(start.openMax); ++fd)
      ::close(static_cast<int>(fd));
  };
  closeFrom(3, static_cast<unsigned>(start.report) - 1);
  closeFrom(static_cast<unsigned>(start.report) + 1, ~0u);
  if (start.directory != nullptr && ::chdir(start.directory) != 0) FailChild(start.report, errno);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  // As a path search does: a missing or unreachable candidate passes to the
  // next, one that is there but may not run is remembered; any other error
  // ends the search.
  int error = ENOENT;
  bool denied = false;
  for (const std::string& candidate : *start.candidates) {
    ::execve(candidate.c_str(), start.argv, start.envp);
    error = errno;
    if (error == EACCES) {
      denied = true;
    } else if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ELOOP && error != ENAMETOOLONG &&
               error != ENODEV && error != ETIMEDOUT) {
      break;
    }
  }
  FailChild(start.report, denied && (error == ENOENT || error == ENOTDIR) ? EACCES : error);
}

// The files a program name stands for: itself when it holds a '/', else the
// name in each folder of our PATH (an empty entry is the current folder).
std::vector<std::string> ProgramCandidates(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
  std::vector<std::string> candidates;
  for (std::size_t start = 0;;) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    candidates.push_back(folder.empty() ? program : folder + "/" + program);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return candidates;
}

// Waits for a child without holding up the caller: a thread of its own
// reaps it whenever it ends, so it never stays a zombie.
void ReapInBackground(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child is reaped only when this program ends.
  }
}

}  // namespace

TProcess::TProcess() = default;

TProcess::~TProcess() {
  FreeStreams();
  // The child is not ended here, but nobody would wait for it once this
  // object is gone; an ended one is reaped by Active at once.
  if (FRunning && Active()) ReapInBackground(FProcessHandle);
  CloseHandles();
}

void TProcess::SetOptions(TProcessOptions value) {
  if (value.Contains(poNewConsole)) value.Exclude(poNoConsole);
  if (value.Contains(poRunSuspended)) value.Exclude(poWaitOnExit);
  FProcessOptions = value;
}

void TProcess::SetWindowColumns(std::uint32_t value) {
  dwXCountchars = value;
  if (value != 0) FStartupOptions.Include(suoUseCountChars);
}

void TProcess::SetWindowRows(std::uint32_t value) {
  dwYcountChars = value;
  if (value != 0) FStartupOptions.Include(suoUseCountChars);
}

void TProcess::SetWindowWidth(std::uint32_t value) {
  dwXSize = value;
  if (value != 0) FStartupOptions.Include(suoUseSize);
}

void TProcess::SetWindowHeight(std::uint32_t value) {
  dwYsize = value;
  if (value != 0) FStartupOptions.Include(suoUseSize);
}

void TProcess::SetWindowLeft(std::uint32_t value) {
  dwx = value;
  if (value != 0) FStartupOptions.Include(suoUsePosition);
}

void TProcess::SetWindowTop(std::uint32_t value) {
  dwy = value;
  if (value != 0) FStartupOptions.Include(suoUsePosition);
}

TRect TProcess::WindowRect() const {
  const int left = static_cast<int>(dwx);
  const int top = static_cast<int>(dwy);
  return TRect{left, top, left + static_cast<int>(dwXSize), top + static_cast<int>(dwYsize)};
}

void TProcess::SetWindowRect(const TRect& value) {
  FStartupOptions.Include(suoUseSize).Include(suoUsePosition);
  dwx = static_cast<std::uint32_t>(value.Left);
  dwy = static_cast<std::uint32_t>(value.Top);
  dwXSize = static_cast<std::uint32_t>(value.Right - value.Left);
  dwYsize = static_cast<std::uint32_t>(value.Bottom - value.Top);
}

void TProcess::FreeStreams() {
  FStderrStream.reset();
  FOutputStream.reset();
  FInputStream.reset();
}

void TProcess::CloseInput() { FInputStream.reset(); }
void TProcess::CloseOutput() { FOutputStream.reset(); }
void TProcess::CloseStderr() { FStderrStream.reset(); }

void TProcess::CloseHandles() {
  // A process id is no handle to close; forget it so nothing is signalled by
  // an id the system may hand out again.
  FProcessHandle = 0;
  FThreadHandle = 0;
}

void TProcess::MakeStreams(int InHandle, int OutHandle, int ErrHandle) {
  FreeStreams();
  FInputStream = std::make_unique<TOutputPipeStream>(InHandle);
  FOutputStream = std::make_unique<TInputPipeStream>(OutHandle);
  if (!FProcessOptions.Contains(poStderrToOutPut)) FStderrStream = std::make_unique<TInputPipeStream>(ErrHandle);
}

void TProcess::Execute() {
  FInherithandles = true;

  // With an application name and no command line, the name alone is the
  // child's whole argument vector.
  std::vector<std::string> arguments = SplitCommandLine(FCommandLine);
  if (FApplicationName.empty() && arguments.empty()) throw EProcess("Cannot execute empty command-line");
  const std::string program = FApplicationName.empty() ? arguments.front() : FApplicationName;
  if (arguments.empty()) arguments.push_back(program);

  const auto fail = [this](int error) {
    throw EProcess(FormatMessage("Failed to execute %s : %d", FCommandLine.c_str(), error));
  };

  TFd inRead, inWrite, outRead, outWrite, errRead, errWrite, reportRead, reportWrite;
  const bool usePipes = FProcessOptions.Contains(poUsePipes);
  const bool mergeStderr = FProcessOptions.Contains(poStderrToOutPut);
  if (usePipes) {
    int error = NewPipe(inRead, inWrite);
    if (error == 0) error = NewPipe(outRead, outWrite);
    if (error == 0 && !mergeStderr) error = NewPipe(errRead, errWrite);
    if (error != 0) fail(error);  // the ends made so far close on the way out
  }
  if (const int error = NewPipe(reportRead, reportWrite); error != 0) fail(error);

  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = FEnvironment;
  std::vector<char*> envp;
  for (std::string& line : environment) envp.push_back(line.data());
  envp.push_back(nullptr);
  const std::vector<std::string> candidates = ProgramCandidates(program);

  TChildStart start;
  if (usePipes) {
    start.stdIn = inRead.Get();
    start.stdOut = outWrite.Get();
    start.stdErr = mergeStderr ? outWrite.Get() : errWrite.Get();
  }
  if (!FCurrentDirectory.empty()) start.directory = FCurrentDirectory.c_str();
  start.newProcessGroup = FProcessOptions.Contains(poNewProcessGroup);
  start.dieWithParent = FDieWithParent;
  start.parent = ::getpid();
  start.candidates = &candidates;
  start.argv = argv.data();
  start.envp = environment.empty() ? environ : envp.data();
  start.report = reportWrite.Get();
  if (rlimit limit{}; ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    start.openMax = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));

  // No signal handler of ours may run in the child before it has reset them.
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::fork();
  const int forkError = errno;
  if (pid == 0) RunChild(start);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

  // The child's ends belong to the child alone.
  reportWrite.Reset();
  int error = pid < 0 ? forkError : 0;
  if (pid > 0) {
    // Closed by a successful exec without a word; a failed start says why.
    int childError = 0;
    ssize_t n;
    do {
      n = ::read(reportRead.Get(), &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof childError)) {
      error = childError;
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  if (usePipes) {
    inRead.Reset();
    outWrite.Reset();
    errWrite.Reset();
    const int out = outRead.Release();
    MakeStreams(inWrite.Release(), out, mergeStderr ? out : errRead.Release());
  }
  if (error != 0) fail(error);

  FProcessHandle = pid;
  FThreadHandle = pid;
  FProcessID = pid;
  FThreadID = pid;
  FRunning = true;
  FExitCode = STILL_ACTIVE;
  FTerminated = false;
  FSuspendCount = 0;
  if (const int nice = NiceValue(FProcessPriority); nice != 0) {
    // Raising the priority needs a privilege; without it the child keeps ours.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), nice);
  }
  if (FProcessOptions.Contains(poRunSuspended)) {
    ::kill(pid, SIGSTOP);
    FSuspendCount = 1;
  }
  if (FProcessOptions.Contains(poWaitOnExit) && !FProcessOptions.Contains(poRunSuspended)) WaitOnExit();
}

void TProcess::RecordExit(int waitStatus) {
  FRunning = false;
  if (FTerminated) {
    FExitCode = FTerminateCode;
  } else if (WIFEXITED(waitStatus)) {
    FExitCode = static_cast<std::uint32_t>(WEXITSTATUS(waitStatus));
  } else if (WIFSIGNALED(waitStatus)) {
    FExitCode = 128u + static_cast<std::uint32_t>(WTERMSIG(waitStatus));
  }
}

bool TProcess::Active() {
  if (!FRunning) return false;
  int status = 0;
  const pid_t r = ::waitpid(FProcessHandle, &status, WNOHANG);
  if (r == FProcessHandle) {
    RecordExit(status);
  } else if (r < 0 && errno == ECHILD) {
    // Reaped elsewhere (SIGCHLD ignored): it has ended, with an unknown code.
    FRunning = false;
    FExitCode = FTerminated ? FTerminateCode : 255;
  }
  return FRunning;
}

void TProcess::SetActive(bool value) {
  if (value == Active()) return;
  if (value) {
    Execute();
  } else {
    Terminate(0);
  }
}

std::uint32_t TProcess::ExitStatus() {
  Active();
  return FExitCode;
}

bool TProcess::Terminate(int AExitCode) {
  if (ExitStatus() != STILL_ACTIVE || !FRunning) return false;
  if (::kill(FProcessHandle, SIGKILL) != 0) return false;
  FTerminated = true;
  FTerminateCode = static_cast<std::uint32_t>(AExitCode);
  return true;
}

bool TProcess::WaitOnExit() {
  if (FProcessHandle == 0) return false;  // never started
  bool ok = true;                          // an ended child: nothing to wait for
  if (FRunning) {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(FProcessHandle, &status, 0);
    } while (r < 0 && errno == EINTR);
    ok = r == FProcessHandle;
    if (ok) RecordExit(status);
  }
  FRunning = false;
  return ok;
}

int TProcess::Suspend() {
  if (!Active()) return -1;
  const int previous = FSuspendCount;
  if (previous == 0 && ::kill(FProcessHandle, SIGSTOP) != 0) return -1;
  ++FSuspendCount;
  return previous;
}

int TProcess::Resume() {
  if (!Active()) return -1;
  const int previous = FSuspendCount;
  if (previous == 1 && ::kill(FProcessHandle, SIGCONT) != 0) return -1;
  if (previous > 0) --FSuspendCount;
  return previous;
}

}  // namespace mevane
