#include "app/mediaprobe.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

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
  const QByteArray name = FileName.toUtf8();
  if (name.isEmpty() || name.size() > static_cast<qsizetype>(probe::MaxRequestPayload) || name.contains('\0'))
    return {};
  const std::lock_guard lock(FLock);
  if (!EnsureRunning() || !FLoaded) return {};
  QByteArray reply;
  if (!Send(probe::opOpen, 0, 0, 0, name) || !Receive(reply, TimeLimitMs)) return {};
  if (reply.size() != 4) {
    Kill();
    return {};
  }
  std::uint32_t handle = 0;
  std::memcpy(&handle, reply.constData(), 4);
  return {FStarts, handle};
}

QString TMediaProbe::Get(const TProbeFile& File, int Kind, int Stream, const QString& Parameter) {
  const QByteArray parameter = Parameter.toUtf8();
  if (Kind < 0 || Stream < 0 || parameter.size() > static_cast<qsizetype>(probe::MaxRequestPayload)) return {};
  const std::lock_guard lock(FLock);
  if (!Alive(File)) return {};
  QByteArray reply;
  if (!Send(probe::opGet, File.Handle, static_cast<std::uint32_t>(Kind), static_cast<std::uint32_t>(Stream),
            parameter) ||
      !Receive(reply, TimeLimitMs))
    return {};
  return QString::fromUtf8(reply);
}

void TMediaProbe::Close(const TProbeFile& File) {
  const std::lock_guard lock(FLock);
  if (Alive(File)) Send(probe::opClose, File.Handle, 0, 0, {});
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
  if (!Receive(ready, StartLimitMs)) return false;
  FLoaded = ready == "1";
  return true;
}

bool TMediaProbe::Send(std::uint8_t Operation, std::uint32_t Handle, std::uint32_t Kind, std::uint32_t Stream,
                       const QByteArray& Payload) {
  probe::TRequestHeader header;
  header.Operation = static_cast<probe::TOperation>(Operation);
  header.Handle = Handle;
  header.Kind = Kind;
  header.Stream = Stream;
  header.Length = static_cast<std::uint32_t>(Payload.size());
  const std::string request = probe::EncodeHeader(header) + Payload.toStdString();
  const int size = static_cast<int>(request.size());
  if (FHelper->Input()->Write(request.data(), size) == size) return true;
  Kill();
  return false;
}

bool TMediaProbe::Receive(QByteArray& Reply, int LimitMs) {
  QElapsedTimer clock;
  clock.start();
  // Reads exactly Count bytes before the time is up.
  const auto read = [&](char* buffer, std::size_t count) {
    while (count > 0) {
      const auto left = static_cast<int>(LimitMs - clock.elapsed());
      if (left <= 0 || !FHelper->Output()->WaitReadable(left)) return false;
      const int n = FHelper->Output()->Read(buffer, static_cast<int>(count));
      if (n <= 0) return false;
      buffer += n;
      count -= static_cast<std::size_t>(n);
    }
    return true;
  };
  std::uint32_t length = 0;
  bool ok = read(reinterpret_cast<char*>(&length), 4) && length <= probe::MaxReplySize;
  if (ok) {
    Reply.resize(static_cast<qsizetype>(length));
    ok = read(Reply.data(), length);
  }
  if (!ok) Kill();
  return ok;
}

void TMediaProbe::Kill() {
  if (!FHelper) return;
  FHelper->Terminate(0);
  FHelper->WaitOnExit();
  ForwardErrorOutput();
  FHelper.reset();
  FLoaded = false;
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
