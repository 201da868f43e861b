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
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace mevane {

class TProcess;

// A file opened in the helper: valid while that helper runs.
struct TProbeFile {
  std::uint64_t Helper = 0;  // which start of the helper made it
  std::uint32_t Handle = 0;  // 0: no file
};

// A parameter of a file: Get's arguments.
struct TProbeQuery {
  int Kind = 0;
  int Stream = 0;
  QString Parameter;
};

class TMediaProbe {
 public:
  // How long one answer may take, opening a file included; an Open with
  // queries has this long for all its answers.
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
  // Opens FileName and reads Queries of it in the same exchange with the
  // helper, which saves an exchange per query. Values gets the texts of the
  // first queries, in order (all of them unless the requests would have
  // been too long together): the texts Get would give for them, empty when
  // no file was made or the helper failed or was late.
  TProbeFile Open(const QString& FileName, const QList<TProbeQuery>& Queries, QStringList& Values);
  // The parameter's text; empty for no file, a file of an ended helper, or
  // when the helper fails or is late.
  QString Get(const TProbeFile& File, int Kind, int Stream, const QString& Parameter);
  void Close(const TProbeFile& File);
  // Ends the helper (waiting briefly, then killing it); the next request
  // starts a new one.
  void Stop();

 private:
  bool EnsureRunning();
  // Appends a Get request for Query to Batch; false (and nothing appended)
  // for a query no Get can answer.
  static bool AppendQuery(std::string& Batch, std::uint32_t Handle, const TProbeQuery& Query);
  bool Send(const std::string& Requests);
  // The next reply, or false when it is late, malformed or the helper ended;
  // the helper is killed then.
  bool Receive(QByteArray& Reply, const QDeadlineTimer& Deadline);
  bool Alive(const TProbeFile& File) const;
  void Kill();
  void ForwardErrorOutput();

  std::mutex FLock;
  std::unique_ptr<TProcess> FHelper;
  std::uint64_t FStarts = 0;
  bool FLoaded = false;
  // The handle of the helper's latest file.
  std::uint32_t FLastHandle = 0;
  // What the helper wrote that has not been taken as a reply yet.
  QByteArray FReceived;
};

}  // namespace mevane
