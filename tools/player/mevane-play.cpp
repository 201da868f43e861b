// Plays a media file in a window with the preview player control.
//
//   mevane-play FILE [--audio N] [--mute] [--seconds S]
//   mevane-play --bench [--seconds S] [FILE]
//
// --bench plays a 1080p test clip (generated with ffmpeg when no FILE is
// given) for S seconds (default 10) and prints the player's CPU time against
// a reference run in the same session that decodes both streams of the same
// clip (ffmpeg -i CLIP -f null -), and the worst lateness of a shown frame
// against the playback clock. Run it under a real or virtual X display.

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

#include "platform/qtsync.h"
#include "player/explayer.h"

namespace {

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool RunFfmpeg(const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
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

  const double childBefore = CpuSeconds(RUSAGE_CHILDREN);
  QString clip = file;
  if (!RunFfmpeg({"-t", QString::number(seconds), "-i", clip, "-f", "null", "-"})) {
    std::fprintf(stderr, "the reference decode failed\n");
    return 2;
  }
  const double cpuReference = CpuSeconds(RUSAGE_CHILDREN) - childBefore;
  std::printf("player CPU:        %.2f s for %.1f s of playback\n", cpuPlayer, seconds);
  std::printf("reference CPU:     %.2f s (ffmpeg decoding both streams to null)\n", cpuReference);
  std::printf("ratio:             %.2f (target <= 1.5)\n", cpuReference > 0 ? cpuPlayer / cpuReference : 0.0);
  std::printf("worst frame offset: %.1f ms (target < 40)\n", worstLateness * 1000);
  return 0;
}
