#include "engine/pipeconvert.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>

#include "engine/cmdline.h"
#include "engine/jobfile.h"
#include "engine/plainname.h"
#include "engine/process.h"

namespace mevane {

namespace {

constexpr int kBlockSize = 2048;
// How long a read waits before the job looks at a cancel request again.
constexpr int kPollMs = 100;
constexpr std::chrono::microseconds kMaxPause{20000};

// Ends the encoder on every way out of the job, so that no encoder keeps
// writing after the job has reported its end, and reaps it.
class TEncoderReaper {
 public:
  explicit TEncoderReaper(TProcess& process) : process_(process) {}
  ~TEncoderReaper() {
    if (process_.Active()) process_.Terminate(0);
    process_.WaitOnExit();
  }
  TEncoderReaper(const TEncoderReaper&) = delete;
  TEncoderReaper& operator=(const TEncoderReaper&) = delete;

 private:
  TProcess& process_;
};

}  // namespace

TConvertThread::TConvertThread(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                               const std::string& Profile)
    : TThread(true), FInFile(InFile), FOutFile(OutFile), FFFmpegPath(FFmpegPath), FProfile(Profile) {}

std::string TConvertThread::BuildCommandLine(const std::string& FFmpegPath, const std::string& InFile,
                                             const std::string& Profile) {
  return QuoteArgument(FFmpegPath) + " -y -i " + QuoteArgument(InFile) + " " + Profile;
}

void TConvertThread::Execute() {
  try {
    FStatus = RunJob();
  } catch (const std::exception& e) {
    FStatus = cError;
    FErrorText = e.what();
  } catch (...) {
    FStatus = cError;
  }
  try {
    Synchronize([this] {
      if (OnFinished) OnFinished(this, FStatus);
    });
  } catch (...) {
    // The end is reported once. An exception from its handler leaves on the
    // main thread, as from any other handler there.
    const std::exception_ptr error = std::current_exception();
    TThread::Queue(nullptr, [error] { std::rethrow_exception(error); });
  }
  // Held until the end handler has moved or removed the file.
  FOutputLock.reset();
}

void TConvertThread::ReportProgress(int seconds) {
  if (seconds <= 0) return;
  const int percent = ProgressPercent(seconds, FParser.Duration());
  FMin = 0;
  FMax = percent < 0 ? 0 : 100;  // 0: the length is unknown
  FCur = percent < 0 ? 0 : percent;
  Synchronize([this] {
    if (OnProgress) OnProgress(this, FMin, FMax, FCur);
  });
}

namespace {

// The input keeps its extension on the link when that is plain text.
std::string InputLinkName(const std::string& input) {
  const std::size_t slash = input.rfind('/');
  const std::size_t dot = input.rfind('.');
  std::string name = "input";
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const std::string extension = input.substr(dot);
    if (!TPlainName::HasLineBreak(extension) && extension.size() <= 16) name += extension;
  }
  return name;
}

}  // namespace

TConvertResult TConvertThread::RunJob() {
  TProcess process;
  // Declared before the reaper: the link outlives the encoder that reads it.
  std::unique_ptr<TPlainName> input;
  try {
    input = std::make_unique<TPlainName>(FInFile, InputLinkName(FInFile));
  } catch (const Exception& e) {
    FErrorText = e.Message();
    return cError;
  }
  // Opened before the encoder writes, so that the flush below hears of any
  // write of the encoder's that failed later.
  FOutputLock = std::make_unique<TJobFileLock>(FOutFile);
  process.SetCommandLine(BuildCommandLine(FFFmpegPath, input->Path(), FProfile));
  process.SetOptions({poUsePipes, poStderrToOutPut, poNoConsole});
  // The encoder must not outlive this program, killed or not. This thread
  // ends only after the encoder has been reaped, so the signal that comes
  // with its end never cuts a job short.
  process.SetDieWithParent(true);
  const TEncoderReaper reaper(process);
  try {
    process.Execute();
  } catch (const Exception& e) {
    FErrorText = e.Message();
    return cError;
  }

  const auto cancelIfAsked = [&] {
    if (FCancelRequested && !FCancelled && process.Terminate(0)) FCancelled = true;
  };
  TInputPipeStream& output = *process.Output();
  char buffer[kBlockSize];
  bool exited = false;
  for (;;) {
    cancelIfAsked();
    if (output.WaitReadable(kPollMs)) {
      const int n = output.Read(buffer, kBlockSize);
      if (n <= 0) break;  // every write end is closed: all the text is in
      ReportProgress(FParser.Parse(std::string_view(buffer, static_cast<std::size_t>(n))));
      continue;
    }
    // Silent for a while. Once the encoder has ended, all it wrote is in the
    // pipe already, so a pipe that stays silent is held open only by some
    // other process (one the encoder started): stop waiting for it.
    if (exited) break;
    exited = !process.Active();
  }
  ReportProgress(FParser.Finish());

  // The encoder closed its output, so it is ending: look often at first, so
  // that a short job loses no time here, then less often.
  for (auto pause = std::chrono::microseconds(50); process.Active(); pause = std::min(pause * 2, kMaxPause)) {
    cancelIfAsked();
    std::this_thread::sleep_for(pause);
  }

  if (FCancelled) return cError;
  const std::uint32_t code = process.ExitStatus();
  FExitCode = static_cast<int>(code);
  if (code != 0) {
    FErrorText = FParser.Tail();
    if (FErrorText.empty()) FErrorText = FormatMessage("The encoder ended with exit code %u", code);
    return cError;
  }
  // The encoder may report a failed write and still exit with 0.
  if (!FParser.WriteError().empty()) {
    FErrorText = FParser.WriteError();
    return cError;
  }
  if (const int error = FOutputLock->Flush(); error != 0) {
    FErrorText = FormatMessage("Cannot write %s: %s", FOutFile.c_str(), std::strerror(error));
    return cError;
  }
  return cOk;
}

TPipeConvert::~TPipeConvert() {
  if (Thread == nullptr) return;
  OnStatus = nullptr;
  OnFinished = nullptr;
  OnError = nullptr;
  Thread->Cancel();
  // The job reports its end through the main thread; let it, so that it
  // never calls into a converter that is gone.
  if (!TThread::IsMainThread()) return;
  while (Thread != nullptr) {
    try {
      TThread::CheckSynchronize(10);
    } catch (...) {
      // A queued call of someone else failed; this converter is going anyway.
    }
  }
}

void TPipeConvert::DoConvert(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                             const std::string& Profile) {
  auto thread = std::make_unique<TConvertThread>(InFile, OutFile, FFmpegPath, Profile);
  thread->SetFreeOnTerminate(true);
  thread->OnProgress = [this](TObject* Sender, int AMin, int AMax, int ACur) {
    DoThreadProgress(Sender, AMin, AMax, ACur);
  };
  thread->OnFinished = [this](TObject* Sender, TConvertResult AResult) { DoThreadFinished(Sender, AResult); };
  // A thread that cannot start is freed here and the converter stays idle;
  // once started it frees itself. Its end reaches us through the main
  // thread, which is here, so the state below is set before it can arrive.
  thread->Start();
  Thread = thread.release();
  FThreadFinished = false;
}

void TPipeConvert::Cancel() {
  if (Thread != nullptr) Thread->Cancel();
}

void TPipeConvert::DoThreadProgress(TObject*, int AMin, int AMax, int ACur) {
  FMin = AMin;
  FMax = AMax;
  FCur = ACur;
  FStatus = tpDownProgress;
  if (OnStatus) OnStatus(this, tpDownProgress, AMin, AMax, ACur);
}

void TPipeConvert::DoThreadFinished(TObject* Sender, TConvertResult AResult) {
  const auto* thread = static_cast<const TConvertThread*>(Sender);
  // Updated before the events fire: a handler may start the next job.
  FThreadFinished = true;
  FResult = AResult;
  Thread = nullptr;
  FCancelled = thread->Cancelled();
  FExitCode = thread->ExitCode();
  FErrorText = thread->ErrorText();
  if (AResult == cError && OnError) {
    OnError(this);
  } else if (OnFinished) {
    OnFinished(this, AResult);
  }
}

}  // namespace mevane
