#pragma once
// One encoder job at a time: TPipeConvert, used on the main thread only,
// starts a TConvertThread per input file. The thread runs the encoder with
// its standard output and error merged into one pipe, follows its progress
// and reports progress and the end to the main thread (Synchronize).
//
// Command line of a job: QuoteArgument(FFmpegPath) -y -i QuoteArgument(InFile)
// Profile. The profile is the caller's text of further arguments, the output
// path among them; build every file name in it with QuoteArgument
// (engine/cmdline.h) so it reaches the encoder as exactly one argument.
//
// OutFile, when it names an existing regular file, is the file the encoder
// writes (the caller made it): the job holds it locked (see
// engine/jobfile.h) until its end has been reported, and flushes it to the
// disk before it reports cOk. Any other OutFile is not used.
//
// Results: a job reports cOk only when the encoder ran to its end, exited
// with code 0, reported no failed write of its output, and OutFile (when it
// is a file) reached the disk. A cancelled job (the encoder killed), an
// encoder that could not be started, a non-zero exit, a failed write and an
// internal error report cError; the converter's LastJobCancelled,
// LastExitCode and LastErrorText tell these apart. When OnFinished or
// OnError runs, the encoder process has already ended, so the caller may
// move or remove the output file there. The encoder is killed when this
// program ends, however it ends.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/encoderoutput.h"
#include "engine/jobfile.h"
#include "platform/core/classes.h"
#include "platform/core/thread.h"

namespace mevane {

enum TConvertResult { cOk, cError };

enum TPortalStatus {
  tpInit,
  tpStatusChange,
  tpFinished,
  tpError,
  tpDownStart,
  tpDownEnd,
  tpDownProgress,
  tpDebug
};

using TConvertOnProgress = std::function<void(TObject* Sender, int AMin, int AMax, int ACur)>;
using TConvertOnFinished = std::function<void(TObject* Sender, TConvertResult AResult)>;
// Progress arrives as tpDownProgress with AMin 0, AMax 100 and ACur the
// percentage (it may pass 100). When the input's length is unknown, AMax is
// 0 as well (AMin = AMax = ACur = 0): show the progress as indeterminate.
using TConvertCallback =
    std::function<void(TObject* Sender, TPortalStatus ThreadStatus, int AMin, int AMax, int ACur)>;

// Created suspended with TThread::CreateFreeOnTerminate: it frees itself once
// its end has been reported.
class TConvertThread : public TThread {
 public:
  TConvertThread(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                 const std::string& Profile);

  // Asks the job to kill the encoder; seen within 100 ms.
  void Cancel() { FCancelRequested = true; }

  TConvertOnProgress OnProgress;
  TConvertOnFinished OnFinished;

  // Valid on the main thread while OnFinished runs.
  bool Cancelled() const { return FCancelled; }
  int ExitCode() const { return FExitCode; }
  const std::string& ErrorText() const { return FErrorText; }

  // The command line the job starts.
  static std::string BuildCommandLine(const std::string& FFmpegPath, const std::string& InFile,
                                      const std::string& Profile);

 protected:
  void Execute() override;

 private:
  TConvertResult RunJob();
  void ReportProgress(int seconds);

  std::string FInFile;
  std::string FOutFile;  // the output path travels in the profile; see above
  std::string FFFmpegPath;
  std::string FProfile;
  TConvertResult FStatus = cError;
  int FMin = 0;
  int FMax = 0;
  int FCur = 0;
  TEncoderOutputParser FParser;
  std::unique_ptr<TJobFileLock> FOutputLock;

  // Our own flag rather than TThread::Terminate: a thread terminated before
  // it runs skips Execute and would never report its end.
  std::atomic<bool> FCancelRequested{false};
  bool FCancelled = false;
  int FExitCode = -1;  // -1: the encoder did not run to an exit
  std::string FErrorText;
};

class TPipeConvert : public TObject {
 public:
  TPipeConvert() = default;
  // A job still running is cancelled and waited for; the events do not fire.
  ~TPipeConvert();
  TPipeConvert(const TPipeConvert&) = delete;
  TPipeConvert& operator=(const TPipeConvert&) = delete;

  // Starts a job and returns at once. Start the next job only after the
  // previous one has reported its end (from its end handler is fine).
  void DoConvert(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                 const std::string& Profile);
  // Kills the running job's encoder; nothing when no job runs.
  void Cancel();
  bool Running() const { return !FThreadFinished; }

  TConvertCallback OnStatus;
  TConvertOnFinished OnFinished;
  // A failed job fires OnError alone when it is bound, else OnFinished(cError).
  TNotifyEvent OnError;

  // Free for the owner (the index of the item being converted).
  int item = 0;

  TPortalStatus Status() const { return FStatus; }
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Cur() const { return FCur; }

  // About the last job that reported its end; set before its events fire.
  TConvertResult LastResult() const { return FResult; }
  // The job was cancelled and its encoder killed: the output is incomplete.
  bool LastJobCancelled() const { return FCancelled; }
  // The encoder's exit code, -1 when it did not run to an exit (not started,
  // killed). A job that failed with 0 here failed to write its output.
  int LastExitCode() const { return FExitCode; }
  // Why the job failed: the start failure, or the encoder's last lines.
  const std::string& LastErrorText() const { return FErrorText; }

 private:
  void DoThreadProgress(TObject* Sender, int AMin, int AMax, int ACur);
  void DoThreadFinished(TObject* Sender, TConvertResult AResult);

  TPortalStatus FStatus = tpInit;
  int FMin = 0;
  int FMax = 0;
  int FCur = 0;
  bool FThreadFinished = true;  // no job yet: not running
  TConvertResult FResult = cOk;
  TConvertThread* Thread = nullptr;  // the running job; it frees itself
  bool FCancelled = false;
  int FExitCode = 0;
  std::string FErrorText;
};

}  // namespace mevane
