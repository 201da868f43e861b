// Plays a media file in a window with the preview player control.
//
//   mevane-play FILE [--audio N] [--mute] [--seconds S]
//   mevane-play --bench [--seconds S] [FILE]
//
// --bench plays a 1080p test clip (generated with ffmpeg when no FILE is
// given) for S seconds (default 10) in a 960 x 540 window and prints the
// player's CPU time against references run right after it on the same clip:
// ffplay showing it in a window of the same size (the like-for-like
// reference: decoding, scaling and presenting; used when ffplay is
// installed) and ffmpeg decoding both streams to nothing. It also prints the
// worst lateness of a shown frame against the playback clock. Run it under a
// real or virtual X display; SDL_AUDIODRIVER applies to both players.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <QStandardPaths>

#include "platform/qt/qtsync.h"
#include "player/explayer.h"

namespace {

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool Run(const QString& program, const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, QStringList{"-hide_banner", "-loglevel", "error"} + args);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool RunFfmpeg(const QStringList& args) { return Run("ffmpeg", QStringList{"-y"} + args); }

// CPU seconds a child run costs.
double ChildCpu(const std::function<bool()>& run, bool& ok) {
  const double before = CpuSeconds(RUSAGE_CHILDREN);
  ok = run();
  return CpuSeconds(RUSAGE_CHILDREN) - before;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  mevane::InstallQtSynchronizeHook();

  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addPositionalArgument("file", "The media file to play.");
  const QCommandLineOption audioOption("audio", "Audio stream number (-1: the best).", "N", "-1");
  const QCommandLineOption muteOption("mute", "Play without sound.");
  const QCommandLineOption secondsOption("seconds", "Stop after S seconds.", "S");
  const QCommandLineOption benchOption("bench", "Measure CPU time and synchronisation.");
  parser.addOptions({audioOption, muteOption, secondsOption, benchOption});
  parser.process(app);

  const bool bench = parser.isSet(benchOption);
  const double seconds = parser.value(secondsOption).toDouble() > 0 ? parser.value(secondsOption).toDouble()
                                                                     : (bench ? 10.0 : 0.0);
  QString file = parser.positionalArguments().value(0);
  QTemporaryDir tmp;
  if (file.isEmpty() && bench) {
    file = QDir(tmp.path()).filePath("bench1080p.mp4");
    std::fprintf(stderr, "generating %s\n", qPrintable(file));
    const QString duration = QString::number(seconds + 2);
    if (!RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + duration, "-f", "lavfi",
                    "-i", "sine=frequency=440:sample_rate=48000:duration=" + duration, "-c:v", "libx264",
                    "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", file})) {
      std::fprintf(stderr, "could not generate the clip\n");
      return 2;
    }
  }
  if (file.isEmpty()) parser.showHelp(2);

  mevane::TEXPlayerControl player;
  player.resize(bench ? 960 : 640, bench ? 540 : 360);
  player.setWindowTitle(QFileInfo(file).fileName());
  player.show();
  QApplication::processEvents();
  player.SetUrl(file);
  player.SetMute(parser.isSet(muteOption));
  player.OnEof = [](QObject*, bool&) { QTimer::singleShot(0, [] { QApplication::quit(); }); };

  double worstLateness = 0;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    worstLateness = std::max(worstLateness, std::abs(player.LastFrameLateness()));
  });

  const double cpuBefore = CpuSeconds(RUSAGE_SELF);
  if (!player.Play(parser.value(audioOption).toInt())) {
    std::fprintf(stderr, "Play failed: %s\n", qPrintable(player.LastErrorString()));
    return 1;
  }
  sampler.start(5);
  if (seconds > 0) QTimer::singleShot(static_cast<int>(seconds * 1000), [] { QApplication::quit(); });
  QApplication::exec();
  const double cpuPlayer = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  player.Stop();
  if (!bench) return 0;

  const QString secs = QString::number(seconds);
  bool ok = false;
  const double cpuDecode = ChildCpu([&] { return RunFfmpeg({"-t", secs, "-i", file, "-f", "null", "-"}); }, ok);
  if (!ok) {
    std::fprintf(stderr, "the reference decode failed\n");
    return 2;
  }
  std::printf("player CPU:          %.2f s for %.1f s of playback\n", cpuPlayer, seconds);
  std::printf("ffmpeg decode CPU:   %.2f s (both streams to null; ratio %.2f)\n", cpuDecode,
              cpuDecode > 0 ? cpuPlayer / cpuDecode : 0.0);
  if (!QStandardPaths::findExecutable("ffplay").isEmpty()) {
    const double cpuFfplay = ChildCpu(
        [&] {
          return Run("ffplay", {"-autoexit", "-t", secs, "-x", QString::number(player.width()), "-y",
                                QString::number(player.height()), file});
        },
        ok);
    if (ok)
      std::printf("ffplay CPU:          %.2f s (same clip and window; ratio %.2f, target <= 1.5)\n", cpuFfplay,
                  cpuFfplay > 0 ? cpuPlayer / cpuFfplay : 0.0);
  }
  std::printf("worst frame offset:  %.1f ms (target < 40)\n", worstLateness * 1000);
  return 0;
}
