/*
 * Starts real child processes, mostly short shell scripts and long sleeps, and checks what
 * TProcess reports about them and what the children themselves see. The usual order is to set the
 * command line and options, call Execute, read the pipes to their end and then call WaitOnExit,
 * after which ExitStatus is final. Where the object's own answers are not enough, helpers ask the
 * kernel through /proc and waitid. The final tests cover how long a child lives compared with its
 * object and with the thread that started it.
 */
#include "engine/process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/cmdline.h"

using namespace mevane;
using namespace std::chrono_literals;

namespace {

// Quoting keeps the whole script together as the one argument that -c takes.
std::string Shell(const std::string& script) { return "/bin/sh -c " + QuoteArgument(script); }

// Read returns 0 only when no process has the writing end open any more, so this blocks until the
// child has ended or closed its output.
std::string ReadAll(TInputPipeStream* stream) {
  std::string text;
  char buffer[256];
  while (const int n = stream->Read(buffer, sizeof buffer)) text.append(buffer, n);
  return text;
}

// The fixed text for a start that worked differs from the messages the tests expect, so a missing
// exception makes the comparison fail.
std::string ExceptionText(TProcess& process) {
  try {
    process.Execute();
  } catch (const EProcess& e) {
    return e.Message();
  }
  return "no exception";
}

// Field 3 (state) or 19 (nice) of /proc/PID/stat.
std::string StatField(pid_t pid, int field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The text after the last closing parenthesis starts with field 3, which is why the loop counts
  // from 3: one extraction gives the state, and seventeen give field 19.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string value;
  for (int i = 3; i <= field; ++i) rest >> value;
  return value;
}

// Reaped by someone: no zombie of it is left. Asked without reaping it.
bool Reaped(pid_t pid) {
  siginfo_t info{};
  // waitid answers only for children of this program. While the child runs or is a zombie the call
  // succeeds, and ECHILD means that nothing is left to collect. WNOWAIT keeps the question itself
  // from reaping the child.
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}

bool Running(pid_t pid) {
  const std::string state = StatField(pid, 3);
  return !state.empty() && state != "Z" && state != "X";
}

template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST(Process, MergedStderrArrivesOnOutput) {
  TProcess process;
  process.SetCommandLine(Shell("echo out; echo err >&2"));
  process.SetOptions({poUsePipes, poStderrToOutPut, poNoConsole});
  process.Execute();
  // Merging leaves no separate stream, so the accessor gives null. Both texts share one pipe,
  // which is why their order is kept.
  EXPECT_EQ(process.Stderr(), nullptr);
  EXPECT_EQ(ReadAll(process.Output()), "out\nerr\n");
  EXPECT_TRUE(process.WaitOnExit());
  EXPECT_EQ(process.ExitStatus(), 0u);
}

TEST(Process, SeparateStderrAndInput) {
  TProcess process;
  process.SetCommandLine(Shell("read x; echo \"got $x\"; echo oops >&2"));
  process.SetOptions({poUsePipes});
  process.Execute();
  ASSERT_NE(process.Stderr(), nullptr);
  EXPECT_EQ(process.Input()->Write("hi\n", 3), 3);
  process.CloseInput();
  EXPECT_EQ(process.Input(), nullptr);
  // Reading one stream to its end before the other works because the child writes so little.
  // Enough text to fill the stderr pipe would block the child, and this read would never finish.
  EXPECT_EQ(ReadAll(process.Output()), "got hi\n");
  EXPECT_EQ(ReadAll(process.Stderr()), "oops\n");
  process.WaitOnExit();
}

TEST(Process, ExitCodes) {
  // A child ended by a signal reports 128 plus the signal number, as a shell does, so signal 9
  // gives 137.
  const struct {
    const char* script;
    std::uint32_t code;
  } cases[] = {{"exit 0", 0}, {"exit 1", 1}, {"exit 3", 3}, {"exit 255", 255}, {"kill -9 $$", 137}};
  for (const auto& c : cases) {
    TProcess process;
    process.SetCommandLine(Shell(c.script));
    EXPECT_EQ(process.ExitStatus(), 0u) << "before the start";
    process.Execute();
    EXPECT_TRUE(process.WaitOnExit());
    EXPECT_FALSE(process.Active());
    EXPECT_EQ(process.ExitStatus(), c.code) << c.script;
  }
}

TEST(Process, PollingSeesTheEnd) {
  TProcess process;
  process.SetCommandLine(Shell("exit 4"));
  process.Execute();
  EXPECT_EQ(process.ProcessID(), process.Handle());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (process.Running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(process.Active());
  EXPECT_EQ(process.ExitStatus(), 4u);
}

TEST(Process, TerminateKillsARunningChildAndReportsTheCode) {
  // The code handed to Terminate is reported in place of the 137 that a plain kill would give.
  // Zero is tried too, because it must not be mistaken for no code at all. The second call returns
  // false and must not overwrite the first code.
  for (const int code : {0, 7}) {
    TProcess process;
    process.SetCommandLine("/bin/sleep 30");
    process.Execute();
    EXPECT_EQ(process.ExitStatus(), TProcess::STILL_ACTIVE);
    EXPECT_TRUE(process.Terminate(code));
    process.WaitOnExit();
    EXPECT_EQ(process.ExitStatus(), static_cast<std::uint32_t>(code));
    EXPECT_FALSE(process.Terminate(1)) << "already ended";
    EXPECT_EQ(process.ExitStatus(), static_cast<std::uint32_t>(code));
  }
}

TEST(Process, TerminateOnAnEndedChildReturnsFalse) {
  TProcess process;
  process.SetCommandLine(Shell("exit 5"));
  process.Execute();
  process.WaitOnExit();
  EXPECT_FALSE(process.Terminate(0));
  EXPECT_EQ(process.ExitStatus(), 5u);
}

TEST(Process, ActiveSetterStartsAndStops) {
  TProcess process;
  process.SetCommandLine("/bin/sleep 30");
  process.SetActive(true);
  EXPECT_TRUE(process.Active());
  process.SetActive(false);
  process.WaitOnExit();
  // Switching Active off ends the child long before its 30 s are over, and the status reported is
  // 0.
  EXPECT_EQ(process.ExitStatus(), 0u);
}

TEST(Process, StartFailuresGiveTheMessages) {
  TProcess empty;
  EXPECT_EQ(ExceptionText(empty), "Cannot execute empty command-line");
  empty.SetCommandLine("   ");
  EXPECT_EQ(ExceptionText(empty), "Cannot execute empty command-line");

  // One program is named by its path and the other is looked up in PATH. Both must end in error 2,
  // ENOENT, with the command line repeated in the message as it was given.
  for (const char* line : {"/nonexistent/program -x", "no-such-program-on-path-42"}) {
    TProcess missing;
    missing.SetCommandLine(line);
    missing.SetOptions({poUsePipes, poStderrToOutPut});
    EXPECT_EQ(ExceptionText(missing), std::string("Failed to execute ") + line + " : 2");
    EXPECT_FALSE(missing.Active());
    ASSERT_NE(missing.Output(), nullptr) << "the parent's ends are wrapped anyway";
    char c;
    // Read would block here for ever if the failed start had left a writing end open in this
    // process.
    EXPECT_EQ(missing.Output()->Read(&c, 1), 0) << "no writer is left";
  }
}

TEST(Process, FailedPipeIsAStartFailure) {
  // Warmed up first: the sanitizers' type checks need descriptors of their own.
  TProcess empty;
  EXPECT_EQ(ExceptionText(empty), "Cannot execute empty command-line");
  // Room for no pipe, then for the first pipe only.
  for (const int room : {0, 2}) {
    TProcess process;
    process.SetCommandLine("/bin/true");
    process.SetOptions({poUsePipes});
    // dup returns the lowest free descriptor, which is then closed again to learn its number. The
    // limit is one more than the highest number allowed: if 5 is free, a limit of 5 leaves no
    // room, and 7 leaves room for 5 and 6, a single pipe.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit previous;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
    rlimit tight = previous;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree + room);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Only the start runs under the tight limit. The old one is restored before the checks, which
    // may need descriptors themselves. The expected 24 is EMFILE, too many open files.
    const std::string message = ExceptionText(process);
    ::setrlimit(RLIMIT_NOFILE, &previous);
    EXPECT_EQ(message, "Failed to execute /bin/true : 24");
    EXPECT_FALSE(process.Active());
    EXPECT_EQ(process.Output(), nullptr);
    // Getting the same lowest number again shows that the descriptors of a pipe made before the
    // failure were closed.
    EXPECT_EQ(::dup(0), lowestFree) << "nothing was left open";
    ::close(lowestFree);
  }
}

TEST(Process, ApplicationNameRunsThatProgram) {
  TProcess process;
  process.SetApplicationName("/bin/sh");
  // The application name chooses the program, and the first word here becomes only its argv[0],
  // which the shell prints as $0: "sh", not "/bin/sh".
  process.SetCommandLine("sh -c \"echo $0\"");
  process.SetOptions({poUsePipes});
  process.Execute();
  EXPECT_EQ(ReadAll(process.Output()), "sh\n");
  process.WaitOnExit();
}

TEST(Process, EnvironmentAndCurrentDirectoryReachTheChild) {
  char dir[] = "/tmp/mevane-process-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  TProcess process;
  // ${HOME-unset} gives the word unset only when HOME does not exist, so it shows that the list
  // replaces our environment and is not added to it.
  process.SetCommandLine(Shell("printf '%s|%s|%s' \"$FOO\" \"${HOME-unset}\" \"$(pwd)\""));
  process.SetEnvironment({"FOO=bar baz", "PATH=/usr/bin:/bin"});
  process.SetCurrentDirectory(dir);
  process.SetOptions({poUsePipes});
  process.Execute();
  EXPECT_EQ(ReadAll(process.Output()), std::string("bar baz|unset|") + dir);
  process.WaitOnExit();
  ::rmdir(dir);

  // An empty list passes our own environment on.
  ::setenv("MEVANE_PROCESS_TEST", "inherited", 1);
  TProcess inheriting;
  inheriting.SetCommandLine(Shell("printf %s \"$MEVANE_PROCESS_TEST\""));
  inheriting.SetOptions({poUsePipes});
  inheriting.Execute();
  EXPECT_EQ(ReadAll(inheriting.Output()), "inherited");
  inheriting.WaitOnExit();
}

TEST(Process, ChildSeesOnlyItsStandardDescriptors) {
  // A descriptor left inheritable by other code, and the pipes of another
  // child running meanwhile, must not reach the new child.
  int leaked[2];
  // pipe, unlike pipe2 with O_CLOEXEC, makes descriptors that survive an exec, so these two would
  // reach the child if nothing closed them there.
  ASSERT_EQ(::pipe(leaked), 0);
  TProcess other;
  other.SetCommandLine("/bin/sleep 30");
  other.SetOptions({poUsePipes});
  other.Execute();
  const int otherFds[] = {other.Input()->Handle(), other.Output()->Handle(), other.Stderr()->Handle()};

  // The script asks about each number by looking in its own /proc folder and prints those that are
  // open. Only 0, 1 and 2 may appear in the answer.
  std::string script = "for n in 0 1 2";
  for (const int fd : {leaked[0], leaked[1], otherFds[0], otherFds[1], otherFds[2]}) script += " " + std::to_string(fd);
  script += "; do [ -e /proc/$$/fd/$n ] && printf '%s ' $n; done";
  TProcess process;
  process.SetCommandLine(Shell(script));
  process.SetOptions({poUsePipes});
  process.Execute();
  EXPECT_EQ(ReadAll(process.Output()), "0 1 2 ");
  process.WaitOnExit();
  other.Terminate(0);
  other.WaitOnExit();
  ::close(leaked[0]);
  ::close(leaked[1]);
}

TEST(Process, OptionSetterSideEffects) {
  // Two pairs exclude each other: poNewConsole drops poNoConsole, and poRunSuspended drops
  // poWaitOnExit, since a child that starts stopped would never reach the end being waited for.
  // The third set has no such conflict and is kept whole.
  const struct {
    TProcessOptions set;
    TProcessOptions kept;
  } cases[] = {
      {{poNewConsole, poNoConsole}, {poNewConsole}},
      {{poRunSuspended, poWaitOnExit}, {poRunSuspended}},
      {{poUsePipes, poStderrToOutPut, poNoConsole}, {poUsePipes, poStderrToOutPut, poNoConsole}},
  };
  for (const auto& c : cases) {
    TProcess process;
    process.SetOptions(c.set);
    EXPECT_TRUE(process.Options() == c.kept);
  }
}

TEST(Process, WindowSetterSideEffects) {
  using Setter = void (TProcess::*)(std::uint32_t);
  using Getter = std::uint32_t (TProcess::*)() const;
  const struct {
    Setter set;
    Getter get;
    TStartupOption added;
  } cases[] = {
      {&TProcess::SetWindowColumns, &TProcess::WindowColumns, suoUseCountChars},
      {&TProcess::SetWindowRows, &TProcess::WindowRows, suoUseCountChars},
      {&TProcess::SetWindowWidth, &TProcess::WindowWidth, suoUseSize},
      {&TProcess::SetWindowHeight, &TProcess::WindowHeight, suoUseSize},
      {&TProcess::SetWindowLeft, &TProcess::WindowLeft, suoUsePosition},
      {&TProcess::SetWindowTop, &TProcess::WindowTop, suoUsePosition},
  };
  for (const auto& c : cases) {
    // A new object for each row, because the options that setters add would otherwise pile up and
    // hide which setter added what.
    TProcess process;
    (process.*c.set)(0);
    EXPECT_EQ((process.*c.get)(), 0u);
    EXPECT_TRUE(process.StartupOptions().Empty()) << "zero adds nothing";
    (process.*c.set)(42);
    EXPECT_EQ((process.*c.get)(), 42u);
    EXPECT_TRUE(process.StartupOptions() == TStartupOptions{c.added});
  }

  TProcess process;
  process.SetWindowRect(TRect{10, 20, 110, 70});
  EXPECT_TRUE(process.StartupOptions() == (TStartupOptions{suoUseSize, suoUsePosition}));
  // Sizes are differences of the edges: 110 - 10 is 100 wide and 70 - 20 is 50 high.
  EXPECT_EQ(process.WindowWidth(), 100u);
  EXPECT_EQ(process.WindowHeight(), 50u);
  EXPECT_EQ(process.WindowRect(), (TRect{10, 20, 110, 70}));
}

TEST(Process, Defaults) {
  TProcess process;
  EXPECT_EQ(process.Priority(), ppNormal);
  EXPECT_EQ(process.ShowWindow(), swoNone);
  EXPECT_TRUE(process.InheritHandles());
  EXPECT_TRUE(process.Environment().empty());
  EXPECT_TRUE(process.Options().Empty());
  EXPECT_FALSE(process.Active());
  // With no child started there is nothing to wait for, and the call returns false at once.
  EXPECT_FALSE(process.WaitOnExit());
}

TEST(Process, WaitOnExitOption) {
  TProcess process;
  process.SetCommandLine(Shell("sleep 0.1; exit 6"));
  process.SetOptions({poWaitOnExit});
  process.Execute();
  // Execute itself waited for the end, so the exit status is final without a call to WaitOnExit.
  EXPECT_FALSE(process.Active());
  EXPECT_EQ(process.ExitStatus(), 6u);
}

TEST(Process, SuspendAndResumeCount) {
  TProcess process;
  process.SetCommandLine("/bin/sleep 30");
  process.Execute();
  // Both calls return the count as it was before them. Two suspends give 0 and 1, so two resumes
  // are needed, giving 2 and 1. The third finds 0 and changes nothing. Once the child has ended,
  // the answer is -1.
  EXPECT_EQ(process.Suspend(), 0);
  EXPECT_EQ(process.Suspend(), 1);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The stop takes effect a little after the signal is sent, so the state is polled until it shows
  // T, stopped.
  while (StatField(process.ProcessID(), 3) != "T" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(StatField(process.ProcessID(), 3), "T");
  EXPECT_EQ(process.Resume(), 2);
  EXPECT_EQ(process.Resume(), 1);
  EXPECT_EQ(process.Resume(), 0);
  EXPECT_TRUE(process.Terminate(0));
  process.WaitOnExit();
  EXPECT_EQ(process.Suspend(), -1);
}

TEST(Process, RunSuspendedAndIdlePriority) {
  TProcess process;
  process.SetCommandLine("/bin/sleep 30");
  process.SetOptions({poRunSuspended});
  process.SetPriority(ppIdle);
  process.Execute();
  // The first 19 is the number of the field that holds the nice value, the second is the value
  // itself, the lowest priority there is.
  EXPECT_EQ(StatField(process.ProcessID(), 19), "19");
  // Starting suspended counts as one suspend, so a single Resume sets the child going.
  EXPECT_EQ(process.Resume(), 1);
  EXPECT_TRUE(process.Terminate(0));
  process.WaitOnExit();
}

// A child is not ended with its object, but it is reaped whenever it ends,
// killed before or not, and the object's end does not wait for it.
TEST(Process, AChildOutlivingItsObjectLeavesNoZombie) {
  for (const bool terminated : {false, true}) {
    // Kept outside the block because the number is still needed when the object is gone.
    pid_t pid = 0;
    {
      TProcess process;
      process.SetCommandLine("/bin/sleep 30");
      process.Execute();
      pid = process.ProcessID();
      if (terminated) {
        EXPECT_TRUE(process.Terminate(0));
      }
    }
    if (!terminated) {
      // Shows that the destructor left the child running. It is then killed from outside, so its
      // end comes when no object is there to collect it.
      EXPECT_TRUE(Running(pid));
      ::kill(pid, SIGKILL);
    }
    EXPECT_TRUE(WaitUntil([&] { return Reaped(pid); })) << (terminated ? "terminated" : "ended later");
  }
}

// With DieWithParent the child is killed as soon as the thread that
// started it ends; without, it runs on.
TEST(Process, DieWithParentEndsTheChildWithItsThread) {
  for (const bool die : {true, false}) {
    pid_t pid = 0;
    // The object is destroyed before the thread ends. Since that alone does not kill a child, what
    // differs between the two rounds is the effect of the thread's end.
    std::thread starter([&] {
      TProcess process;
      process.SetDieWithParent(die);
      process.SetCommandLine("/bin/sleep 30");
      process.Execute();
      pid = process.ProcessID();
    });
    starter.join();
    if (die) {
      EXPECT_TRUE(WaitUntil([&] { return Reaped(pid); }));
    } else {
      // Leaves time for an unwanted kill to take effect; without the pause the check could pass
      // just because it came too early.
      std::this_thread::sleep_for(50ms);
      EXPECT_TRUE(Running(pid));
      ::kill(pid, SIGKILL);
      EXPECT_TRUE(WaitUntil([&] { return Reaped(pid); }));
    }
  }
}

}  // namespace
