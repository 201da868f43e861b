// The batch's cost: a list of generated clips converted through the main
// window (list, batch, engine, encoder) against the same encoder commands
// run directly one after another, for MP3 and for WAV. Each round runs both
// sides, in alternating order; the program prints the paired ratios
// (program / direct) of wall time and of CPU time (the process and its
// encoders) as min / median / max, the program's own CPU beside the
// encoders', and checks that both sides wrote byte-identical files.
//
// Usage: mevane_batch_bench [clips] [seconds per clip] [rounds]

#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/application.h"
#include "app/batch.h"
#include "app/mainform.h"
#include "bench/appbench.h"
#include "bench/spread.h"
#include "engine/cmdline.h"
#include "engine/pipeconvert.h"
#include "platform/gdiplus/gdiplus_startup.h"

using namespace mevane;
using mevane::bench::Spread;
using mevane::bench::TSpread;

namespace {

struct Cpu {
  double self = 0, children = 0;  // seconds
};

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

Cpu CpuNow() {
  rusage self{}, children{};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);
  return {Seconds(self.ru_utime) + Seconds(self.ru_stime), Seconds(children.ru_utime) + Seconds(children.ru_stime)};
}

struct Sample {
  double wall = 0;
  Cpu cpu;  // spent during the side
  double TotalCpu() const { return cpu.self + cpu.children; }
};

Sample Measure(const std::function<void()>& work) {
  const Cpu before = CpuNow();
  QElapsedTimer wall;
  wall.start();
  work();
  const double seconds = wall.nsecsElapsed() / 1e9;
  const Cpu after = CpuNow();
  return {seconds, {after.self - before.self, after.children - before.children}};
}

void Check(bool ok, const QString& what) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s\n", qPrintable(what));
  std::exit(2);
}

bool MakeClip(const QString& path, int seconds) {
  QProcess ffmpeg;
  ffmpeg.start(
      "ffmpeg",
      {"-y", "-v", "error", "-f", "lavfi", "-i", QString("testsrc=size=320x240:rate=25:duration=%1").arg(seconds), "-f",
       "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "mpeg4", "-c:a", "mp3", path});
  return ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0;
}

QString OutputName(const QString& folder, const QString& clip) {
  return folder + "/" + QFileInfo(clip).completeBaseName() + "." + OutputExtensions[FormatIndex(AppConfig)];
}

// A folder emptied for the next run of one side.
void Empty(const QString& folder) {
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
}

// The encoder run directly with the arguments the batch gives it.
void RunDirect(const QStringList& clips, const QString& out) {
  for (const QString& clip : clips) {
    const std::vector<std::string> args = SplitCommandLine(TConvertThread::BuildCommandLine(
        EncoderPath().toStdString(), clip.toStdString(), EncoderProfile(AppConfig, OutputName(out, clip))));
    QStringList qargs;
    for (std::size_t i = 1; i < args.size(); ++i) qargs << QString::fromStdString(args[i]);
    QProcess encoder;
    encoder.setProcessChannelMode(QProcess::MergedChannels);
    encoder.setStandardOutputFile(QProcess::nullDevice());
    encoder.start(QString::fromStdString(args[0]), qargs);
    Check(encoder.waitForFinished(-1) && encoder.exitStatus() == QProcess::NormalExit && encoder.exitCode() == 0,
          "the encoder converted " + clip);
  }
}

// The whole batch; the wait sleeps in the event loop until the next event.
void RunBatch(Tmainform& form) {
  form.Convert();
  while (form.BatchRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  for (int i = 0; i < form.ItemCount(); ++i)
    Check(form.ItemStatus(i) == "Done!", QString("item %1: %2").arg(i).arg(form.ItemStatus(i)));
}

void CheckSameFiles(const QStringList& clips, const QString& direct, const QString& batch) {
  for (const QString& clip : clips) {
    QFile a(OutputName(direct, clip)), b(OutputName(batch, clip));
    Check(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), "both sides wrote " + a.fileName());
    const QByteArray bytes = a.readAll();
    Check(!bytes.isEmpty() && bytes == b.readAll(), "byte-identical outputs for " + clip);
  }
  Check(QDir(batch).entryList(QDir::Files | QDir::Hidden).size() == clips.size(), "no other file in the batch folder");
}

}  // namespace

int main(int argc, char** argv) {
  const int clipCount = argc > 1 ? std::atoi(argv[1]) : 10;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  if (clipCount <= 0 || seconds <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [clips] [seconds per clip] [rounds]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  const TGdiplusSession gdiplus;  // the main window draws through GDI+
  QTemporaryDir dir;
  bench::PrepareProgram(dir.path());

  QStringList clips;
  for (int i = 0; i < clipCount; ++i) {
    const QString clip = dir.path() + QString("/clip %1.avi").arg(i);
    Check(MakeClip(clip, seconds), "ffmpeg made " + clip);
    clips << clip;
  }
  const QString direct = dir.path() + "/direct", batch = dir.path() + "/batch";

  Tmainform form(QStringList{});
  AppConfig.output = batch;
  AppConfig.askoverwrite = false;
  for (const QString& clip : clips) form.addfile(clip);

  std::printf("%d clips of %d s, %d rounds per format, sides alternating\n", clipCount, seconds, rounds);
  for (const int codec : {0, 1}) {
    AppConfig.codec = codec;
    const char* format = OutputExtensions[FormatIndex(AppConfig)];
    std::vector<double> wallRatios, cpuRatios, ownShares;
    for (int r = 0; r < rounds; ++r) {
      Empty(direct);
      Empty(batch);
      Sample d, p;
      const auto runDirect = [&] { d = Measure([&] { RunDirect(clips, direct); }); };
      const auto runProgram = [&] { p = Measure([&] { RunBatch(form); }); };
      if (r % 2 == 0) {
        runDirect();
        runProgram();
      } else {
        runProgram();
        runDirect();
      }
      CheckSameFiles(clips, direct, batch);
      wallRatios.push_back(p.wall / d.wall);
      cpuRatios.push_back(p.TotalCpu() / d.TotalCpu());
      // The program's own CPU beyond what the direct side's own process
      // spent on starting and waiting for its encoders.
      ownShares.push_back(100.0 * std::max(0.0, p.cpu.self - d.cpu.self) / p.cpu.children);
      std::printf("  %s round %d (%s first): direct %.3f s (cpu %.3f s), program %.3f s (cpu %.3f s, own %.3f s)\n",
                  format, r + 1, r % 2 == 0 ? "direct" : "program", d.wall, d.TotalCpu(), p.wall, p.TotalCpu(),
                  p.cpu.self);
    }
    const TSpread wall = Spread(wallRatios), cpu = Spread(cpuRatios), own = Spread(ownShares);
    std::printf("%s program / direct: wall %.3f / %.3f / %.3f, cpu %.3f / %.3f / %.3f (min / median / max; target "
                "<= 1.03); own cpu %.2f / %.2f / %.2f %% of the encoders'; outputs byte-identical\n",
                format, wall.min, wall.median, wall.max, cpu.min, cpu.median, cpu.max, own.min, own.median, own.max);
  }
  return 0;
}
