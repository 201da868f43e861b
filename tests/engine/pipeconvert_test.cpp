/*
 * Runs whole conversion jobs, with small shell scripts or the real ffmpeg as the encoder, and
 * checks the events, results and clean-up they lead to. A test binds handlers, calls DoConvert and
 * then pumps the main thread's queue, because the handlers run there and nothing arrives while the
 * thread only sleeps. Scripts write their process number to a file, which lets a test wait until
 * the encoder really runs and later ask whether it is gone. The last tests add the locking of
 * output files and the death of the whole program in the middle of a job.
 */
#include "engine/pipeconvert.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cmdline.h"
#include "engine/jobfile.h"
#include "engine/process.h"

using namespace mevane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Runs the main thread's pending calls until done() holds or time is up.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit = 20s) {
  // The condition is tested before the clock, so work that is already done succeeds even with no
  // time left. The steady clock keeps the limit right if the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    TThread::CheckSynchronize(5);
  }
  return true;
}

// A file that does not exist yet reads as an empty string. The tests rely on this when they poll
// for a pid file that the script has still to create.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Signal 0 delivers nothing and only asks whether the process can be signalled. A zombie still
// counts as existing, so false for an encoder of ours means that it was reaped as well as killed.
bool ProcessExists(pid_t pid) { return ::kill(pid, 0) == 0; }

// What the converter's events delivered.
struct Recorder {
  std::vector<std::vector<int>> statuses;  // AMin, AMax, ACur
  std::vector<TConvertResult> finished;
  int errors = 0;
  bool ended() const { return !finished.empty() || errors > 0; }

  // Without withError, OnError stays unbound, and a failure then arrives through OnFinished as
  // cError. The handlers capture this recorder's address, so it must not be moved or copied once
  // it is bound.
  void Bind(TPipeConvert& converter, bool withError = true) {
    converter.OnStatus = [this](TObject*, TPortalStatus status, int min, int max, int cur) {
      EXPECT_EQ(status, tpDownProgress);
      EXPECT_TRUE(TThread::IsMainThread());
      statuses.push_back({min, max, cur});
    };
    converter.OnFinished = [this](TObject*, TConvertResult result) { finished.push_back(result); };
    if (withError) converter.OnError = [this](TObject*) { ++errors; };
  }
};

// Fake encoders are small shell scripts in a folder of their own.
class ConvertJob : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mevane-job-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Encoder(const std::string& body) {
    // The counter gives each script of a test its own name: encoder1, encoder2 and so on.
    const fs::path path = dir_ / ("encoder" + std::to_string(++scripts_));
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
  }
  // Shell text that names path safely.
  static std::string Sh(const fs::path& path) {
    // Nothing is special between single quotes except the quote itself. Each one is written as:
    // close the quotes, an escaped quote, open them again. The name it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  fs::path dir_;
  int scripts_ = 0;
};

// Ten seconds in total, so each second of a later time= value is ten percent of progress.
const char* const kDuration10 = "printf '  Duration: 00:00:10.00, start: 0.000000, bitrate: 1 kb/s\\n' >&2";

TEST_F(ConvertJob, SuccessReportsProgressAndOk) {
  // The times 5 s and 10 s of 10 s must arrive as 50 and 100. The first progress line goes to
  // stderr and ends in a carriage return, the second goes to stdout and ends in a newline, so both
  // streams and both line ends have to be understood.
  const std::string encoder = Encoder(std::string(kDuration10) +
                                      "\nprintf 'size= 1kB time=00:00:05.00 bitrate= 1k\\r' >&2; sleep 0.05"
                                      "\nprintf 'size= 2kB time=00:00:10.00 bitrate= 1k\\n'; exit 0");
  TPipeConvert converter;
  EXPECT_FALSE(converter.Running());
  Recorder events;
  events.Bind(converter);
  converter.DoConvert("in.avi", "out", encoder, "out.mp3");
  EXPECT_TRUE(converter.Running());
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
  EXPECT_EQ(events.finished, std::vector<TConvertResult>{cOk});
  EXPECT_EQ(events.errors, 0);
  EXPECT_EQ(events.statuses, (std::vector<std::vector<int>>{{0, 100, 50}, {0, 100, 100}}));
  EXPECT_FALSE(converter.Running());
  EXPECT_EQ(converter.LastResult(), cOk);
  EXPECT_FALSE(converter.LastJobCancelled());
  EXPECT_EQ(converter.LastExitCode(), 0);
  EXPECT_EQ(converter.Cur(), 100);
  EXPECT_EQ(converter.Status(), tpDownProgress);
}

TEST_F(ConvertJob, DurationSplitAcrossWritesStillGivesProgress) {
  // The pauses cut the text inside the word Duration and inside the number, so neither can be
  // recognised unless the pieces are joined across reads. Joined, they give 10 s, and 4 s of it is
  // 40 percent.
  const std::string encoder = Encoder(
      "printf '  Durat' >&2; sleep 0.1; printf 'ion: 00:00:1' >&2; sleep 0.1"
      "\nprintf '0.00, start: 0\\nsize= 1kB time=00:00:04.00 bitrate= 1k\\r' >&2");
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  converter.DoConvert("in.avi", "out", encoder, "out.mp3");
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
  EXPECT_EQ(events.finished, std::vector<TConvertResult>{cOk});
  EXPECT_EQ(events.statuses, (std::vector<std::vector<int>>{{0, 100, 40}}));
}

TEST_F(ConvertJob, UnknownDurationConvertsWithIndeterminateProgress) {
  // With no known length there is nothing to divide 3 s by. The status then has a maximum of 0,
  // which tells a handler that no percentage exists, and the job still ends with cOk.
  const std::string encoder = Encoder(
      "printf '  Duration: N/A, start: 0.000000, bitrate: N/A\\n' >&2"
      "\nprintf 'size= 1kB time=00:00:03.00 bitrate= 1k\\r' >&2");
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  converter.DoConvert("in.avi", "out", encoder, "out.mp3");
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
  EXPECT_EQ(events.finished, std::vector<TConvertResult>{cOk});
  EXPECT_EQ(events.statuses, (std::vector<std::vector<int>>{{0, 0, 0}}));
}

TEST_F(ConvertJob, NonZeroExitFails) {
  // Even with the text that once passed for success.
  const std::string encoder = Encoder(std::string(kDuration10) +
                                      "\nprintf 'Error while encoding: output buffer too small\\n' >&2; exit 1");
  // Both ways of binding see the same job. Only the event that reports the failure differs; the
  // result, exit code and error text stay readable on the converter in either case.
  for (const bool withError : {true, false}) {
    TPipeConvert converter;
    Recorder events;
    events.Bind(converter, withError);
    converter.DoConvert("in.avi", "out", encoder, "out.mp3");
    ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
    if (withError) {
      EXPECT_EQ(events.errors, 1);
      EXPECT_TRUE(events.finished.empty()) << "a bound OnError alone hears of a failure";
    } else {
      EXPECT_EQ(events.finished, std::vector<TConvertResult>{cError});
    }
    EXPECT_EQ(converter.LastResult(), cError);
    EXPECT_FALSE(converter.LastJobCancelled());
    EXPECT_EQ(converter.LastExitCode(), 1);
    EXPECT_NE(converter.LastErrorText().find("output buffer too small"), std::string::npos);
  }
}

TEST_F(ConvertJob, MissingEncoderReportsOnlyError) {
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  const std::string missing = (dir_ / "no-such-encoder").string();
  converter.DoConvert("in.avi", "out", missing, "out.mp3");
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
  EXPECT_EQ(events.errors, 1);
  EXPECT_TRUE(events.finished.empty());
  EXPECT_TRUE(events.statuses.empty());
  // No process was started, so there is no exit code to report and the value is -1.
  EXPECT_EQ(converter.LastExitCode(), -1);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  // Whatever follows the quoted path is left open.
  EXPECT_EQ(converter.LastErrorText().rfind("Failed to execute \"" + missing + "\"", 0), 0u)
      << converter.LastErrorText();
}

TEST_F(ConvertJob, CancelKillsASilentEncoderAtOnce) {
  const fs::path pidFile = dir_ / "pid";
  // exec puts sleep in the shell's place, so the number written by echo is the number of the
  // process that must die. After the duration line it writes nothing for 30 s, so Cancel cannot
  // depend on more output arriving.
  const std::string encoder =
      Encoder(std::string(kDuration10) + "\necho $$ > " + Sh(pidFile) + "\nexec sleep 30");
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  converter.DoConvert("in.avi", "out", encoder, "out.mp3");
  // Waiting for the newline makes sure the whole number has been written before it is parsed; the
  // file may exist while still empty.
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(pidFile).find('\n') != std::string::npos; }));
  const pid_t pid = std::stoi(ReadFile(pidFile));
  const auto cancelled = std::chrono::steady_clock::now();
  converter.Cancel();
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 1s);
  EXPECT_FALSE(ProcessExists(pid)) << "the encoder is killed and reaped before the end is reported";
  EXPECT_EQ(events.errors, 1);
  EXPECT_TRUE(converter.LastJobCancelled());
  EXPECT_EQ(converter.LastResult(), cError);
  // A cancelled job reports -1, as one that never started does, so LastJobCancelled is what tells
  // the two apart.
  EXPECT_EQ(converter.LastExitCode(), -1);
}

TEST_F(ConvertJob, CancelWithoutAJobDoesNothing) {
  const std::string encoder = Encoder("exit 0");
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  // Cancelling before the first job must leave no mark that would stop the job started next. The
  // second call, after the end, must not turn a finished job into a cancelled one.
  converter.Cancel();
  converter.DoConvert("in.avi", "out", encoder, "out.mp3");
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
  converter.Cancel();
  EXPECT_EQ(events.finished, std::vector<TConvertResult>{cOk});
  EXPECT_FALSE(converter.LastJobCancelled());
}

TEST_F(ConvertJob, FinishedHandlerStartsTheNextJob) {
  const fs::path log = dir_ / "log";
  // The third argument is the input name, since the encoder is called with -y -i INPUT first. The
  // log thus shows which jobs ran and in what order.
  const std::string encoder = Encoder("printf '%s\\n' \"$3\" >> " + Sh(log));
  TPipeConvert converter;
  std::vector<int> done;
  converter.OnFinished = [&](void* sender, TConvertResult result) {
    EXPECT_EQ(sender, &converter);
    EXPECT_EQ(result, cOk);
    done.push_back(converter.item);
    // DoConvert is called from inside the event of the job before it, so that job must already be
    // far enough closed down to allow a new one. The counter goes from 0 to 1 and 2, each starting
    // a job, and at 3 the chain stops.
    if (++converter.item < 3) converter.DoConvert("item" + std::to_string(converter.item), "out", encoder, "x");
  };
  converter.DoConvert("item0", "out", encoder, "x");
  // The third entry is added inside the handler, so the size alone could be reached while the
  // converter still counts as running.
  ASSERT_TRUE(PumpUntil([&] { return done.size() == 3 && !converter.Running(); }));
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ReadFile(log), "item0\nitem1\nitem2\n");
}

TEST_F(ConvertJob, EveryNameReachesTheEncoderAsOneArgument) {
  const fs::path argsFile = dir_ / "args", linkFile = dir_ / "link";
  const std::string encoder =
      Encoder("printf '%s\\0' \"$@\" > " + Sh(argsFile) + "\nreadlink \"$3\" > " + Sh(linkFile));
  // Besides quotes, a dollar sign, a backslash and a line break, the name holds text that looks
  // like the encoder's own duration and progress lines.
  const std::string input = "/v/it's a \"clip\" $HOME\\ -x\nDuration: 00:00:01.00, time=00:00:09.00.avi";
  const std::string output = "/o/-out \\\"name\\\\.mp3";
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  // This string is split into arguments again later. The plain part gives two of them, while the
  // quoted output must come through as one, with its backslashes and quotes unchanged.
  converter.DoConvert(input, "out", encoder, "-ac 2 " + QuoteArgument(output));
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
  EXPECT_EQ(events.finished, std::vector<TConvertResult>{cOk});
  std::vector<std::string> arguments;
  const std::string received = ReadFile(argsFile);
  // The script ends each argument with a zero byte, the one character an argument cannot contain,
  // so names with line breaks are still told apart. A find that returns npos ends the loop.
  for (std::size_t start = 0, end; (end = received.find('\0', start)) != std::string::npos; start = end + 1)
    arguments.push_back(received.substr(start, end - start));
  // The input's name holds a line break: it arrives as a link with a plain
  // name, gone once the job has ended.
  ASSERT_EQ(arguments.size(), 6u);
  EXPECT_EQ(arguments[2].find_first_of("\r\n"), std::string::npos) << arguments[2];
  // readlink adds a newline of its own after the target.
  EXPECT_EQ(ReadFile(linkFile), input + "\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(arguments[2])));
  EXPECT_FALSE(fs::exists(fs::path(arguments[2]).parent_path()));
  // The link's name differs from run to run. It has been checked above, so the real input takes
  // its place and the whole list can be compared at once.
  arguments[2] = input;
  EXPECT_EQ(arguments, (std::vector<std::string>{"-y", "-i", input, "-ac", "2", output}));
}

TEST_F(ConvertJob, ExceptionInProgressHandlerEndsTheJobAndTheEncoder) {
  const fs::path pidFile = dir_ / "pid";
  const std::string encoder = Encoder(std::string(kDuration10) + "\necho $$ > " + Sh(pidFile) +
                                      "\nwhile :; do printf 'size= 1kB time=00:00:01.00 bitrate= 1k\\r' >&2;"
                                      " sleep 0.05; done");
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  // Replaces only the status handler that Bind set, so OnError still counts the failure. The
  // script loops for ever, which means the job can end only if the exception leads to the encoder
  // being killed.
  converter.OnStatus = [](TObject*, TPortalStatus, int, int, int) { throw Exception("handler failed"); };
  converter.DoConvert("in.avi", "out", encoder, "out.mp3");
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
  EXPECT_EQ(events.errors, 1);
  EXPECT_EQ(converter.LastErrorText(), "handler failed");
  EXPECT_FALSE(ProcessExists(std::stoi(ReadFile(pidFile))));
}

TEST_F(ConvertJob, DestroyingTheConverterEndsItsJob) {
  const fs::path pidFile = dir_ / "pid";
  const std::string encoder = Encoder("echo $$ > " + Sh(pidFile) + "\nexec sleep 30");
  int events = 0;
  {
    TPipeConvert converter;
    converter.OnFinished = [&](TObject*, TConvertResult) { ++events; };
    converter.OnError = [&](TObject*) { ++events; };
    converter.DoConvert("in.avi", "out", encoder, "out.mp3");
    ASSERT_TRUE(PumpUntil([&] { return ReadFile(pidFile).find('\n') != std::string::npos; }));
  }
  // Nothing pumps the queue after the block, so the destructor alone must have killed and reaped
  // the encoder by the time it returns, without calling either handler.
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(ProcessExists(std::stoi(ReadFile(pidFile))));
}

// Running or stopped, not ended: a zombie counts as ended.
bool Alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line) || line.rfind(')') == std::string::npos) return false;
  // The name in parentheses may itself contain spaces or parentheses, so the search runs from the
  // last closing one. The state letter follows it after one space: in "42 (a) b) S 1" that is S.
  const char state = line[line.rfind(')') + 2];
  return state != 'Z' && state != 'X';
}

void AgeFile(const fs::path& path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// A running job holds its output file locked, so that a sweep for files of
// killed jobs leaves it; once the job has ended, the file is free again.
TEST_F(ConvertJob, AJobHoldsItsOutputFileUntilItsEnd) {
  const fs::path pidFile = dir_ / "pid";
  const fs::path output = dir_ / ".mevane-Ab12Cd.mp3";
  // The file has a job file's name and is made old, so a sweep would delete it at once if the job
  // did not hold it.
  std::ofstream(output) << "";
  AgeFile(output);
  const std::string encoder = Encoder(std::string(kDuration10) + "\necho $$ > " + Sh(pidFile) + "\nexec sleep 30");
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  // The output is given twice: as the plain path that the converter holds locked, and quoted among
  // the arguments for the encoder.
  converter.DoConvert("in.avi", output.string(), encoder, QuoteArgument(output.string()));
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(pidFile).find('\n') != std::string::npos; }));
  EXPECT_EQ(SweepJobFiles(dir_.string()), 0);
  EXPECT_TRUE(fs::exists(output));
  converter.Cancel();
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }));
  // The sweep is repeated until it removes the one file, which allows the lock to be released
  // slightly after the end was reported.
  EXPECT_TRUE(PumpUntil([&] { return SweepJobFiles(dir_.string()) == 1; }));
}

// A program killed in the middle of a job takes its encoder with it.
TEST_F(ConvertJob, KillingTheProgramMidJobKillsTheEncoder) {
  const fs::path pidFile = dir_ / "pid";
  const std::string encoder = Encoder(std::string(kDuration10) + "\necho $$ > " + Sh(pidFile) + "\nexec sleep 30");
  TProcess program;
  program.SetCommandLine(QuoteArgument(MEVANE_JOB_HELPER) + " " + QuoteArgument(encoder) + " in.avi out out.mp3");
  program.Execute();
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(pidFile).find('\n') != std::string::npos; }));
  const pid_t encoderPid = std::stoi(ReadFile(pidFile));
  EXPECT_TRUE(Alive(encoderPid));
  // The 9 is the exit code to be reported for the ended program, not a signal number.
  ASSERT_TRUE(program.Terminate(9));
  ASSERT_TRUE(program.WaitOnExit());
  // The encoder is not our child, so we cannot reap it, and it may remain a zombie for a while.
  // Alive counts that as ended, which ProcessExists would not.
  EXPECT_TRUE(PumpUntil([&] { return !Alive(encoderPid); })) << "the encoder outlived the program";
  if (Alive(encoderPid)) ::kill(encoderPid, SIGKILL);
}

// The real encoder on a generated clip.
class RealEncoder : public ConvertJob {
 protected:
  static std::string Run(const std::string& commandLine) {
    TProcess process;
    process.SetCommandLine(commandLine);
    // With stderr merged in, a failing command's own message ends up in the returned text. A
    // command that succeeds silently gives an empty string, which is what the tests compare with
    // after making a clip.
    process.SetOptions({poUsePipes, poStderrToOutPut});
    process.Execute();
    std::string text;
    char buffer[1024];
    while (const int n = process.Output()->Read(buffer, sizeof buffer)) text.append(buffer, n);
    // Waiting comes after the output has been read to its end. In the other order, a child that
    // fills the pipe would block on writing while we wait for it to exit.
    process.WaitOnExit();
    return process.ExitStatus() == 0 ? text : "failed: " + text;
  }
};

TEST_F(RealEncoder, ConvertsAClipToMp3AndWav) {
  const std::string clip = (dir_ / "clip \"one\".avi").string();
  ASSERT_EQ(Run("ffmpeg -v error -y -f lavfi -i testsrc=duration=3:size=160x120:rate=10 -f lavfi -i "
                "sine=frequency=440:duration=3 -shortest -c:v mpeg4 -c:a mp3 " +
                QuoteArgument(clip)),
            "");
  const struct {
    const char* name;
    const char* arguments;
  } formats[] = {
      {"out.mp3", "-acodec libmp3lame -ab 128k -ac 2 -ar 44100 "},
      {"out.wav", "-vn -ac 1 -ar 22050 "},
  };
  for (const auto& format : formats) {
    const std::string output = (dir_ / format.name).string();
    TPipeConvert converter;
    Recorder events;
    events.Bind(converter);
    converter.DoConvert(clip, "out", "ffmpeg", format.arguments + QuoteArgument(output));
    ASSERT_TRUE(PumpUntil([&] { return events.ended(); }, 60s));
    EXPECT_EQ(events.finished, std::vector<TConvertResult>{cOk}) << converter.LastErrorText();
    ASSERT_FALSE(events.statuses.empty());
    // The last progress line need not fall exactly on the end of the clip, and its time can pass
    // the stated duration, so ten percent is allowed either way.
    EXPECT_GE(events.statuses.back()[2], 90);
    EXPECT_LE(events.statuses.back()[2], 110);
    // ffprobe prints the length as a bare number of seconds. Had it failed, the text would start
    // with "failed:", which atof reads as 0, and the comparison with 3.0 would not hold.
    const std::string duration =
        Run("ffprobe -v error -show_entries format=duration -of csv=p=0 " + QuoteArgument(output));
    EXPECT_NEAR(std::atof(duration.c_str()), 3.0, 0.2) << format.name << ": " << duration;
  }
}

// A disk that fills up as the encoder writes its last data and trailer: the
// encoder says so and still exits with 0 (a file-size limit stands in for
// the full disk). The job fails.
TEST_F(RealEncoder, AWriteFailureBehindExitCode0FailsTheJob) {
  const std::string clip = (dir_ / "clip.avi").string();
  ASSERT_EQ(Run("ffmpeg -v error -y -f lavfi -i testsrc=duration=3:size=160x120:rate=10 -f lavfi -i "
                "sine=frequency=440:duration=3 -shortest -c:v mpeg4 -c:a mp3 " +
                QuoteArgument(clip)),
            "");
  // Writes past 16 KiB fail with "File too large" instead of ending the
  // encoder with a signal.
  const std::string encoder = Encoder("trap '' XFSZ\nexec prlimit --fsize=16384 ffmpeg \"$@\"");
  const fs::path output = dir_ / "out.mp3";
  std::ofstream(output) << "";
  TPipeConvert converter;
  Recorder events;
  events.Bind(converter);
  converter.DoConvert(clip, output.string(), encoder, "-acodec libmp3lame -ab 128k " + QuoteArgument(output.string()));
  ASSERT_TRUE(PumpUntil([&] { return events.ended(); }, 60s));
  EXPECT_EQ(events.errors, 1);
  EXPECT_EQ(converter.LastResult(), cError);
  // The case is only worth testing if the encoder really exits with 0; the converter then has to
  // find the failure in the text.
  EXPECT_EQ(converter.LastExitCode(), 0) << "the encoder did not hide the failure: " << converter.LastErrorText();
  EXPECT_NE(converter.LastErrorText().find("File too large"), std::string::npos) << converter.LastErrorText();
}

}  // namespace
