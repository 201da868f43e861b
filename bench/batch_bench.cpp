// The batch's cost: a list of generated clips converted through the main
// window (list, batch, engine, encoder) against the same encoder commands run
// directly one after another. Rounds alternate between the two; prints the
// ratio of the median wall times (target: within 3 %).
//
// Usage: mevane_batch_bench [clips] [seconds per clip] [rounds]

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/application.h"
#include "app/batch.h"
#include "app/dialogs.h"
#include "app/mainform.h"
#include "engine/cmdline.h"
#include "engine/pipeconvert.h"
#include "platform/qt/qtsync.h"
#include "platform/core/registry.h"

using namespace mevane;

namespace {

bool MakeClip(const QString& path, int seconds) {
  QProcess ffmpeg;
  ffmpeg.start(
      "ffmpeg",
      {"-y", "-v", "error", "-f", "lavfi", "-i", QString("testsrc=size=320x240:rate=25:duration=%1").arg(seconds), "-f",
       "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "mpeg4", "-c:a", "mp3", path});
  return ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0;
}

// The encoder run directly with the arguments the batch gives it.
double RunDirect(const QStringList& clips, const QString& out) {
  QElapsedTimer timer;
  timer.start();
  for (const QString& clip : clips) {
    const QString output = out + "/" + QFileInfo(clip).completeBaseName() + ".mp3";
    const std::vector<std::string> args = SplitCommandLine(TConvertThread::BuildCommandLine(
        EncoderPath().toStdString(), clip.toStdString(), EncoderProfile(AppConfig, output)));
    QStringList qargs;
    for (std::size_t i = 1; i < args.size(); ++i) qargs << QString::fromStdString(args[i]);
    QProcess encoder;
    encoder.setProcessChannelMode(QProcess::MergedChannels);
    encoder.setStandardOutputFile(QProcess::nullDevice());
    encoder.start(QString::fromStdString(args[0]), qargs);
    if (!encoder.waitForFinished(-1) || encoder.exitCode() != 0) {
      std::fprintf(stderr, "encoder failed on %s\n", qPrintable(clip));
      std::exit(2);
    }
  }
  return timer.elapsed() / 1000.0;
}

double RunBatch(Tmainform& form) {
  QElapsedTimer timer;
  timer.start();
  form.Convert();
  while (form.BatchRunning()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    TThread::CheckSynchronize();
  }
  const double seconds = timer.elapsed() / 1000.0;
  for (int i = 0; i < form.ItemCount(); ++i)
    if (form.ItemStatus(i) != "Done!") {
      std::fprintf(stderr, "item %d: %s\n", i, qPrintable(form.ItemStatus(i)));
      std::exit(2);
    }
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int clipCount = argc > 1 ? std::atoi(argv[1]) : 10;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  if (clipCount <= 0 || seconds <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [clips] [seconds per clip] [rounds]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  InstallQtSynchronizeHook();
  QTemporaryDir dir;
  TRegistry::SetStoreFolder((dir.path() + "/registry").toStdString());
  // The bench answers nothing: any question would be a failure.
  TDialogs dialogs;
  dialogs.Message = [](QWidget*, const QString& text, const QString&, QMessageBox::Icon, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
    std::exit(2);
    return QMessageBox::Ok;
  };
  SetDialogs(dialogs);

  QStringList clips;
  for (int i = 0; i < clipCount; ++i) {
    const QString clip = dir.path() + QString("/clip %1.avi").arg(i);
    if (!MakeClip(clip, seconds)) return 2;
    clips << clip;
  }
  const QString direct = dir.path() + "/direct", batch = dir.path() + "/batch";
  QDir().mkpath(direct);
  QDir().mkpath(batch);

  Tmainform form(QStringList{});
  AppConfig.output = batch;
  AppConfig.askoverwrite = false;
  for (const QString& clip : clips) form.addfile(clip);

  std::vector<double> directTimes, batchTimes;
  for (int r = 0; r < rounds; ++r) {
    directTimes.push_back(RunDirect(clips, direct));
    batchTimes.push_back(RunBatch(form));
    std::printf("round %d: direct %.3f s, program %.3f s\n", r + 1, directTimes.back(), batchTimes.back());
  }
  const double ratio = Median(batchTimes) / Median(directTimes);
  std::printf("%d clips of %d s, %d rounds: program / direct = %.3f (target <= 1.03)\n", clipCount, seconds, rounds,
              ratio);
  return 0;
}
