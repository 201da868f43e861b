#include "engine/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "engine/cmdline.h"

extern char** environ;

namespace mevane {

namespace {

// One pipe end until it is handed on; closes it unless released.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() { Reset(); }
  TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TFd& operator=(TFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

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

// posix_spawn's attribute and file-action records, freed on every path.
struct TSpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  TSpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~TSpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;
};

}  // namespace

TProcess::TProcess() = default;

TProcess::~TProcess() {
  FreeStreams();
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

  TSpawnSetup setup;
  TFd inRead, inWrite, outRead, outWrite, errRead, errWrite;
  const bool usePipes = FProcessOptions.Contains(poUsePipes);
  const bool mergeStderr = FProcessOptions.Contains(poStderrToOutPut);
  if (usePipes) {
    int error = NewPipe(inRead, inWrite);
    if (error == 0) error = NewPipe(outRead, outWrite);
    if (error == 0 && !mergeStderr) error = NewPipe(errRead, errWrite);
    if (error != 0) fail(error);  // the ends made so far close on the way out
    posix_spawn_file_actions_adddup2(&setup.actions, inRead.Get(), 0);
    posix_spawn_file_actions_adddup2(&setup.actions, outWrite.Get(), 1);
    posix_spawn_file_actions_adddup2(&setup.actions, mergeStderr ? outWrite.Get() : errWrite.Get(), 2);
  }
  // Only 0, 1 and 2 reach the child, whatever else this program has open.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  if (!FCurrentDirectory.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, FCurrentDirectory.c_str());

  short flags = 0;
  if (FProcessOptions.Contains(poNewProcessGroup)) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&setup.attributes, 0);
  }
  // The child starts with default signal actions and an empty mask, whatever
  // this thread blocks or ignores.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  flags |= POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  posix_spawnattr_setflags(&setup.attributes, flags);

  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = FEnvironment;
  std::vector<char*> envp;
  for (std::string& line : environment) envp.push_back(line.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const bool searchPath = program.find('/') == std::string::npos;
  const int error =
      (searchPath ? posix_spawnp : posix_spawn)(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                                                environment.empty() ? environ : envp.data());

  if (usePipes) {
    // The child's ends belong to the child alone.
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
