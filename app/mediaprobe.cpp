#include "app/mediaprobe.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "app/mediaprobeprotocol.h"
#include "app/utils.h"
#include "engine/cmdline.h"
#include "engine/process.h"

namespace mevane {

namespace {

QString& ProgramSetting() {
  static QString program;
  return program;
}

QString HelperProgram() {
  const QString& set = ProgramSetting();
  return set.isEmpty() ? ProgramFolder() + QStringLiteral("mevane-probe") : set;
}

// How long a helper told to end may take before it is killed.
constexpr int StopLimitMs = 1000;

}  // namespace

TMediaProbe::TMediaProbe() = default;

TMediaProbe::~TMediaProbe() { Stop(); }

TMediaProbe& TMediaProbe::Shared() {
  static TMediaProbe probe;
  return probe;
}

void TMediaProbe::SetProgram(const QString& Path) { ProgramSetting() = Path; }

bool TMediaProbe::LibraryLoaded() {
  const std::lock_guard lock(FLock);
  return EnsureRunning() && FLoaded;
}

TProbeFile TMediaProbe::Open(const QString& FileName) {
  QStringList none;
  return Open(FileName, {}, none);
}

TProbeFile TMediaProbe::Open(const QString& FileName, const QList<TProbeQuery>& Queries, QStringList& Values) {
  // Without a file, every query reads as empty.
  Values = QStringList(Queries.size());
  const QByteArray name = FileName.toUtf8();
  if (name.isEmpty() || name.size() > static_cast<qsizetype>(probe::MaxRequestPayload) || name.contains('\0'))
    return {};
  const std::lock_guard lock(FLock);
  if (!EnsureRunning() || !FLoaded) return {};
  if (++FLastHandle == 0) ++FLastHandle;
  const std::uint32_t handle = FLastHandle;
  std::string batch;
  probe::AppendRequest(batch, {probe::opOpen, handle}, name.constData(), static_cast<std::size_t>(name.size()));
  // The queries sent with the Open, as far as they fit into one batch.
  QList<bool> sent;
  for (const TProbeQuery& query : Queries) {
    std::string request;
    const bool valid = AppendQuery(request, handle, query);
    if (batch.size() + request.size() > probe::MaxBatchSize) break;
    batch += request;
    sent << valid;
  }
  Values.resize(sent.size());
  if (!Send(batch)) return {};
  const QDeadlineTimer deadline(TimeLimitMs);
  QByteArray reply;
  if (!Receive(reply, deadline)) return {};
  if (reply != "1" && reply != "0") {
    Kill();
    return {};
  }
  const bool opened = reply == "1";
  // The answers come even when no file was made: they are all read, so
  // that the next reply is the next request's.
  for (qsizetype i = 0; i < sent.size(); ++i) {
    if (!sent[i]) continue;
    if (!Receive(reply, deadline)) return {};
    Values[i] = QString::fromUtf8(reply);
  }
  return opened ? TProbeFile{FStarts, handle} : TProbeFile{};
}

QString TMediaProbe::Get(const TProbeFile& File, int Kind, int Stream, const QString& Parameter) {
  const std::lock_guard lock(FLock);
  std::string request;
  if (!Alive(File) || !AppendQuery(request, File.Handle, {Kind, Stream, Parameter})) return {};
  QByteArray reply;
  if (!Send(request) || !Receive(reply, QDeadlineTimer(TimeLimitMs))) return {};
  return QString::fromUtf8(reply);
}

void TMediaProbe::Close(const TProbeFile& File) {
  const std::lock_guard lock(FLock);
  if (!Alive(File)) return;
  std::string request;
  probe::AppendRequest(request, {probe::opClose, File.Handle}, nullptr, 0);
  Send(request);
}

void TMediaProbe::Stop() {
  const std::lock_guard lock(FLock);
  if (!FHelper) return;
  // Its input ends: the helper closes its files and leaves.
  FHelper->CloseInput();
  QElapsedTimer waited;
  waited.start();
  // Its output ends when it has left; what it says meanwhile on its error
  // output is passed on, so that a long report cannot hold it up.
  while (waited.elapsed() < StopLimitMs) {
    ForwardErrorOutput();
    if (!FHelper->Output()->WaitReadable(20)) continue;
    char buffer[256];
    if (FHelper->Output()->Read(buffer, sizeof buffer) <= 0) break;
  }
  Kill();
}

bool TMediaProbe::Alive(const TProbeFile& File) const { return File.Handle != 0 && FHelper && File.Helper == FStarts; }

bool TMediaProbe::EnsureRunning() {
  if (FHelper && FHelper->Active()) return true;
  if (FHelper) Kill();
  ++FStarts;
  FLastHandle = 0;
  auto helper = std::make_unique<TProcess>();
  helper->SetCommandLine(QuoteArgument(HelperProgram().toStdString()));
  helper->SetOptions(TProcessOptions{poUsePipes});
  try {
    helper->Execute();
  } catch (const EProcess&) {
    return false;
  }
  FHelper = std::move(helper);
  QByteArray ready;
  if (!Receive(ready, QDeadlineTimer(StartLimitMs))) return false;
  FLoaded = ready == "1";
  return true;
}

bool TMediaProbe::AppendQuery(std::string& Batch, std::uint32_t Handle, const TProbeQuery& Query) {
  const QByteArray parameter = Query.Parameter.toUtf8();
  if (Query.Kind < 0 || Query.Stream < 0 || parameter.size() > static_cast<qsizetype>(probe::MaxRequestPayload))
    return false;
  probe::AppendRequest(
      Batch, {probe::opGet, Handle, static_cast<std::uint32_t>(Query.Kind), static_cast<std::uint32_t>(Query.Stream)},
      parameter.constData(), static_cast<std::size_t>(parameter.size()));
  return true;
}

bool TMediaProbe::Send(const std::string& Requests) {
  const int size = static_cast<int>(Requests.size());
  if (FHelper->Input()->Write(Requests.data(), size) == size) return true;
  Kill();
  return false;
}

bool TMediaProbe::Receive(QByteArray& Reply, const QDeadlineTimer& Deadline) {
  // Takes in what the helper wrote until count bytes are there, before the
  // deadline; a read takes all there is, several replies at once.
  const auto have = [&](qsizetype count) {
    constexpr int readSize = 64 * 1024;
    while (FReceived.size() < count) {
      const auto left = static_cast<int>(Deadline.remainingTime());
      if (left <= 0 || !FHelper->Output()->WaitReadable(left)) return false;
      const qsizetype had = FReceived.size();
      FReceived.resize(had + readSize);
      const int n = FHelper->Output()->Read(FReceived.data() + had, readSize);
      FReceived.resize(had + std::max(n, 0));
      if (n <= 0) return false;
    }
    return true;
  };
  constexpr auto headerSize = static_cast<qsizetype>(probe::ReplyHeaderSize);
  const bool framed = have(headerSize);
  const std::uint32_t length = framed ? probe::DecodeReplyLength(FReceived.constData()) : 0;
  if (!framed || length > probe::MaxReplySize || !have(headerSize + length)) {
    Kill();
    return false;
  }
  Reply = FReceived.mid(headerSize, length);
  FReceived.remove(0, headerSize + length);
  return true;
}

void TMediaProbe::Kill() {
  if (!FHelper) return;
  FHelper->Terminate(0);
  FHelper->WaitOnExit();
  ForwardErrorOutput();
  FHelper.reset();
  FLoaded = false;
  FReceived.clear();
}

// What the helper has said on its error output (a sanitizer's report, say)
// goes to the program's.
void TMediaProbe::ForwardErrorOutput() {
  TInputPipeStream* errors = FHelper->Stderr();
  if (!errors) return;
  char buffer[4096];
  while (errors->WaitReadable(0)) {
    const int n = errors->Read(buffer, sizeof buffer);
    if (n <= 0) break;
    std::fwrite(buffer, 1, static_cast<std::size_t>(n), stderr);
  }
}

}  // namespace mevane
