#pragma once
// The media probe: the program's side of the helper process mevane-probe,
// which runs the media information library (mediaprobeprotocol.h). The
// library reads outside files; a damaged one can keep it busy for a minute
// or make it ask for gigabytes. Here every answer has to come within
// TimeLimitMs: a helper that is late, fails or ends is killed, the files it
// held read as empty, and the next Open starts a new helper. A bad file thus
// costs the caller a few seconds at most, and never the program's memory.
//
// One helper serves the whole program (Shared) and holds several files at
// once. Any thread may call; calls are served one at a time. The helper is
// looked up beside the program unless SetProgram named another.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

namespace mevane {

class TProcess;

// A file opened in the helper: valid while that helper runs.
struct TProbeFile {
  std::uint64_t Helper = 0;  // which start of the helper made it
  std::uint32_t Handle = 0;  // 0: no file
};

class TMediaProbe {
 public:
  // How long one answer may take, opening a file included.
  static constexpr int TimeLimitMs = 3000;
  // How long a new helper may take to load the library.
  static constexpr int StartLimitMs = 10000;

  TMediaProbe();
  // Ends the helper.
  ~TMediaProbe();
  TMediaProbe(const TMediaProbe&) = delete;
  TMediaProbe& operator=(const TMediaProbe&) = delete;

  static TMediaProbe& Shared();
  // The helper program to start; empty: mevane-probe beside the program.
  static void SetProgram(const QString& Path);

  // True when a helper runs (or starts now) and has loaded the library.
  bool LibraryLoaded();
  // Opens FileName in the helper; no file for an empty name, a name the
  // helper cannot be given, or when the helper fails or is late.
  TProbeFile Open(const QString& FileName);
  // The parameter's text; empty for no file, a file of an ended helper, or
  // when the helper fails or is late.
  QString Get(const TProbeFile& File, int Kind, int Stream, const QString& Parameter);
  void Close(const TProbeFile& File);
  // Ends the helper (waiting briefly, then killing it); the next request
  // starts a new one.
  void Stop();

 private:
  bool EnsureRunning();
  bool Send(std::uint8_t Operation, std::uint32_t Handle, std::uint32_t Kind, std::uint32_t Stream,
            const QByteArray& Payload);
  // One reply, or false when it is late, malformed or the helper ended; the
  // helper is killed then.
  bool Receive(QByteArray& Reply, int LimitMs);
  bool Alive(const TProbeFile& File) const;
  void Kill();
  void ForwardErrorOutput();

  std::mutex FLock;
  std::unique_ptr<TProcess> FHelper;
  std::uint64_t FStarts = 0;
  bool FLoaded = false;
};

}  // namespace mevane
