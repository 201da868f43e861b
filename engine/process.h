#pragma once
// A child process started from a command line, optionally with three pipes
// that become its standard input, output and error, whose parent ends the
// caller gets as streams (Input, Output, Stderr).
//
// The command line is one string, split with the rules of cmdline.h, and the
// program is started directly with that argument vector (fork, then exec):
// no shell ever reads it. A program name without '/' is looked up on PATH.
//
// The child gets exactly three open descriptors, 0, 1 and 2: every pipe end
// is close-on-exec and everything else is closed at the start, so a child
// never holds another child's pipe open.
//
// The console, window, desktop, fill-attribute and debugging options are
// stored and reported back but have no effect on this platform; Priority
// maps to the child's nice value, poNewProcessGroup to a process group of
// its own, Suspend and Resume to SIGSTOP and SIGCONT with a count.

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/pipes.h"
#include "platform/core/exceptions.h"
#include "platform/core/sets.h"
#include "platform/core/types.h"

namespace mevane {

class EProcess : public Exception {
 public:
  using Exception::Exception;
};

enum TProcessOption {
  poRunSuspended,
  poWaitOnExit,
  poUsePipes,
  poStderrToOutPut,
  poNoConsole,
  poNewConsole,
  poDefaultErrorMode,
  poNewProcessGroup,
  poDebugProcess,
  poDebugOnlyThisProcess
};
using TProcessOptions = TSet<TProcessOption, 16>;

enum TShowWindowOptions {
  swoNone,
  swoHIDE,
  swoMaximize,
  swoMinimize,
  swoRestore,
  swoShow,
  swoShowDefault,
  swoShowMaximized,
  swoShowMinimized,
  swoshowMinNOActive,
  swoShowNA,
  swoShowNoActivate,
  swoShowNormal
};

enum TStartupOption { suoUseShowWindow, suoUseSize, suoUsePosition, suoUseCountChars, suoUseFillAttribute };
using TStartupOptions = TSet<TStartupOption, 8>;

enum TProcessPriority { ppHigh, ppIdle, ppNormal, ppRealTime };

class TProcess {
 public:
  // The exit code reported while the child runs.
  static constexpr std::uint32_t STILL_ACTIVE = 259;

  TProcess();
  // Closes the pipes. A child that still runs is not ended; it is reaped in
  // the background whenever it ends, so it never stays a zombie.
  virtual ~TProcess();
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  // Starts the child. Raises EProcess "Cannot execute empty command-line" or
  // "Failed to execute %s : %d" (the command line and the system's error
  // number).
  virtual void Execute();
  virtual void CloseInput();
  virtual void CloseOutput();
  virtual void CloseStderr();
  // Stop and continue the child; each returns the previous suspend count,
  // or -1 when no child runs.
  virtual int Resume();
  virtual int Suspend();
  // Kills a running child; afterwards ExitStatus reports AExitCode. Returns
  // False when the child has already ended.
  virtual bool Terminate(int AExitCode);
  // Waits without limit for the child to end; returns whether the wait worked.
  bool WaitOnExit();

  // True while the child runs; the first call after it ended reaps it.
  bool Active();
  void SetActive(bool value);
  bool Running() { return Active(); }
  // The child's exit code, STILL_ACTIVE while it runs, 0 before any start.
  // A child ended by a signal that Terminate did not send reports 128 + the
  // signal number.
  std::uint32_t ExitStatus();

  const std::string& ApplicationName() const { return FApplicationName; }
  // (There is no design time here, so setting it never fills CommandLine.)
  void SetApplicationName(const std::string& value) { FApplicationName = value; }
  const std::string& CommandLine() const { return FCommandLine; }
  void SetCommandLine(const std::string& value) { FCommandLine = value; }
  const std::string& ConsoleTitle() const { return FConsoleTitle; }
  void SetConsoleTitle(const std::string& value) { FConsoleTitle = value; }
  const std::string& CurrentDirectory() const { return FCurrentDirectory; }
  void SetCurrentDirectory(const std::string& value) { FCurrentDirectory = value; }
  const std::string& Desktop() const { return FDesktop; }
  void SetDesktop(const std::string& value) { FDesktop = value; }
  // Lines "NAME=value"; an empty list lets the child inherit our environment.
  const std::vector<std::string>& Environment() const { return FEnvironment; }
  void SetEnvironment(const std::vector<std::string>& value) { FEnvironment = value; }

  // With this set, the next child is killed (SIGKILL) when the thread that
  // calls Execute ends, and so when this program ends in any way, killed
  // included. Call Execute on a thread that outlives the child. Off by default.
  bool DieWithParent() const { return FDieWithParent; }
  void SetDieWithParent(bool value) { FDieWithParent = value; }

  TProcessOptions Options() const { return FProcessOptions; }
  void SetOptions(TProcessOptions value);
  TStartupOptions StartupOptions() const { return FStartupOptions; }
  void SetStartupOptions(TStartupOptions value) { FStartupOptions = value; }
  TProcessPriority Priority() const { return FProcessPriority; }
  void SetPriority(TProcessPriority value) { FProcessPriority = value; }
  TShowWindowOptions ShowWindow() const { return FShowWindow; }
  void SetShowWindow(TShowWindowOptions value) { FShowWindow = value; }
  bool InheritHandles() const { return FInherithandles; }
  void SetInheritHandles(bool value) { FInherithandles = value; }
  std::uint32_t FillAttribute() const { return FFillAttribute; }
  void SetFillAttribute(std::uint32_t value) { FFillAttribute = value; }

  std::uint32_t WindowColumns() const { return dwXCountchars; }
  void SetWindowColumns(std::uint32_t value);
  std::uint32_t WindowRows() const { return dwYcountChars; }
  void SetWindowRows(std::uint32_t value);
  std::uint32_t WindowWidth() const { return dwXSize; }
  void SetWindowWidth(std::uint32_t value);
  std::uint32_t WindowHeight() const { return dwYsize; }
  void SetWindowHeight(std::uint32_t value);
  std::uint32_t WindowLeft() const { return dwx; }
  void SetWindowLeft(std::uint32_t value);
  std::uint32_t WindowTop() const { return dwy; }
  void SetWindowTop(std::uint32_t value);
  TRect WindowRect() const;
  void SetWindowRect(const TRect& value);

  // The process id serves as process and thread handle here.
  pid_t Handle() const { return FProcessHandle; }
  pid_t ProcessHandle() const { return FProcessHandle; }
  pid_t ThreadHandle() const { return FThreadHandle; }
  std::int32_t ProcessID() const { return FProcessID; }
  std::int32_t ThreadID() const { return FThreadID; }

  // Parent ends of the pipes; null without poUsePipes. Stderr is null with
  // poStderrToOutPut: the child's error text then arrives on Output.
  TOutputPipeStream* Input() const { return FInputStream.get(); }
  TInputPipeStream* Output() const { return FOutputStream.get(); }
  TInputPipeStream* Stderr() const { return FStderrStream.get(); }

 protected:
  virtual void CloseHandles();
  virtual void MakeStreams(int InHandle, int OutHandle, int ErrHandle);

 private:
  void FreeStreams();
  void RecordExit(int waitStatus);

  TProcessOptions FProcessOptions;
  TStartupOptions FStartupOptions;
  std::int32_t FProcessID = 0;
  std::int32_t FThreadID = 0;
  pid_t FProcessHandle = 0;
  pid_t FThreadHandle = 0;
  std::uint32_t FFillAttribute = 0;
  std::string FApplicationName;
  std::string FConsoleTitle;
  std::string FCommandLine;
  std::string FCurrentDirectory;
  std::string FDesktop;
  std::vector<std::string> FEnvironment;
  TShowWindowOptions FShowWindow = swoNone;
  bool FInherithandles = true;
  TProcessPriority FProcessPriority = ppNormal;
  bool FDieWithParent = false;
  std::uint32_t dwXCountchars = 0;
  std::uint32_t dwXSize = 0;
  std::uint32_t dwYsize = 0;
  std::uint32_t dwx = 0;
  std::uint32_t dwYcountChars = 0;
  std::uint32_t dwy = 0;
  bool FRunning = false;
  std::uint32_t FExitCode = 0;
  std::unique_ptr<TOutputPipeStream> FInputStream;
  std::unique_ptr<TInputPipeStream> FOutputStream;
  std::unique_ptr<TInputPipeStream> FStderrStream;

  // Set by a successful Terminate: the code to report once the child is reaped.
  bool FTerminated = false;
  std::uint32_t FTerminateCode = 0;
  int FSuspendCount = 0;
};

}  // namespace mevane
