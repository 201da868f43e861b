// Plays a media file in a window with the preview player control.
//
//   mevane-play FILE [--audio N] [--mute] [--seconds S] [--size WxH] [--stats] [--verbose]
//   mevane-play --bench [--seconds S] [--runs N] [FILE]
//
// --seconds S stops after S seconds of the clip.
// --stats prints, at the end, the frames shown and dropped, the worst offset
// of a shown frame against the playback clock, the position reached and the
// threads the video decoder ended up with.
// --verbose raises FFmpeg's log level: its detailed messages are printed,
// also those of trying hardware decoders, which are held back otherwise.
//
// --bench compares whole processes: this program playing a clip to its end
// in a 960 x 540 window, start-up and shutdown included, against ffplay
// playing the same clip to its end in a window of the same size. The clip is
// FILE, or a 1080p clip of S seconds (default 10) generated with ffmpeg. The
// two run one after the other, in alternating order, N times (default 5);
// each pair gives CPU, wall-time and peak-memory ratios, printed as
// min/median/max, beside both sides' dropped frames and A/V offset. A pair
// counts only when both sides exited normally and reached the same point
// (both decode the whole clip, nothing beyond it). Run it
// under a real or virtual X display; SDL_AUDIODRIVER applies to both players.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/qt/qtsync.h"
#include "player/explayer.h"

extern char** environ;

namespace {

constexpr int kBenchWidth = 960;
constexpr int kBenchHeight = 540;

// One child process: its exit, its own CPU and memory, and what it printed.
struct TRun {
  bool ok = false;
  double wall = 0;  // seconds
  double cpu = 0;   // seconds, user + system, all threads
  long maxRssKb = 0;
  QByteArray out;
  QByteArray err;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

TRun Spawn(const QString& program, const QStringList& args, const QString& dir) {
  TRun run;
  const QByteArray outPath = QFile::encodeName(QDir(dir).filePath("child.out"));
  const QByteArray errPath = QFile::encodeName(QDir(dir).filePath("child.err"));
  std::vector<QByteArray> storage{QFile::encodeName(program)};
  for (const QString& a : args) storage.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return run;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  run.maxRssKb = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  QFile out(QFile::decodeName(outPath)), err(QFile::decodeName(errPath));
  if (out.open(QIODevice::ReadOnly)) run.out = out.readAll();
  if (err.open(QIODevice::ReadOnly)) run.err = err.readAll();
  return run;
}

// What a player said about its playback.
struct TPlayStats {
  bool valid = false;
  double reached = 0;  // seconds of the clip played
  int dropped = 0;
  double worstOffsetMs = 0;
};

// Our player's --stats line.
TPlayStats OurStats(const TRun& run) {
  TPlayStats stats;
  const QRegularExpression line(R"(stats: shown=(\d+) dropped=(\d+) worst_offset_ms=([0-9.]+) reached_ms=(-?\d+))");
  const auto m = line.match(QString::fromLocal8Bit(run.out));
  if (!m.hasMatch()) return stats;
  stats.valid = true;
  stats.dropped = m.captured(2).toInt();
  stats.worstOffsetMs = m.captured(3).toDouble();
  stats.reached = m.captured(4).toDouble() / 1000;
  return stats;
}

// ffplay's status lines ("  4.98 A-V: -0.007 fd=   2 ..."): the last clock,
// the frames it dropped, the largest A/V difference it reported.
TPlayStats ReferenceStats(const TRun& run) {
  TPlayStats stats;
  const QRegularExpression line(R"(^\s*(-?[0-9.]+) A-V:\s*(-?[0-9.]+) fd=\s*(\d+))");
  for (const QString& part : QString::fromLocal8Bit(run.err).split(QRegularExpression("[\r\n]"))) {
    const auto m = line.match(part);
    if (!m.hasMatch()) continue;
    stats.valid = true;
    stats.reached = std::max(stats.reached, m.captured(1).toDouble());
    stats.worstOffsetMs = std::max(stats.worstOffsetMs, std::fabs(m.captured(2).toDouble()) * 1000);
    stats.dropped = m.captured(3).toInt();
  }
  return stats;
}

struct TSpread {
  double min = 0, median = 0, max = 0;
};

TSpread Spread(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

bool RunFfmpeg(const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int Bench(QString file, double seconds, int runs) {
  if (QStandardPaths::findExecutable("ffplay").isEmpty()) {
    std::fprintf(stderr, "ffplay is not installed: nothing to compare with\n");
    return 2;
  }
  QTemporaryDir tmp;
  if (file.isEmpty()) {
    file = QDir(tmp.path()).filePath("bench1080p.mp4");
    std::fprintf(stderr, "generating %s\n", qPrintable(file));
    const QString duration = QString::number(seconds);
    if (!RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + duration, "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=48000:duration=" + duration, "-c:v", "libx264", "-preset",
                    "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", file})) {
      std::fprintf(stderr, "could not generate the clip\n");
      return 2;
    }
  }
  const QString self = QFileInfo("/proc/self/exe").canonicalFilePath();
  const QString size = QString("%1x%2").arg(kBenchWidth).arg(kBenchHeight);
  const QStringList ours{file, "--size", size, "--stats"};
  const QStringList reference{"-hide_banner", "-loglevel", "error", "-stats", "-autoexit", "-x",
                              QString::number(kBenchWidth), "-y", QString::number(kBenchHeight), file};

  std::printf("%s to its end in %s, %d pairs, alternating order\n", qPrintable(QFileInfo(file).fileName()),
              qPrintable(size), runs);
  std::printf("pair  first    ours: cpu s  wall s  MB  drop  off ms | ffplay: cpu s  wall s  MB  drop  off ms | cpu ratio\n");
  std::vector<double> cpuRatios, wallRatios, rssRatios;
  int met = 0, offsetMet = 0, dropMet = 0;
  for (int i = 0; i < runs; ++i) {
    TRun a, b;
    const bool oursFirst = i % 2 == 0;
    if (oursFirst) {
      a = Spawn(self, ours, tmp.path());
      b = Spawn("ffplay", reference, tmp.path());
    } else {
      b = Spawn("ffplay", reference, tmp.path());
      a = Spawn(self, ours, tmp.path());
    }
    const TPlayStats sa = OurStats(a), sb = ReferenceStats(b);
    // The same work: both exited normally and played to the same point.
    const bool same = a.ok && b.ok && sa.valid && sb.valid && sa.reached > 0 && std::fabs(sa.reached - sb.reached) <= 0.5;
    std::printf("%4d  %-7s  %10.2f  %6.2f  %3ld  %4d  %6.1f | %12.2f  %6.2f  %3ld  %4d  %6.1f | ", i + 1,
                oursFirst ? "ours" : "ffplay", a.cpu, a.wall, a.maxRssKb / 1024, sa.dropped, sa.worstOffsetMs, b.cpu,
                b.wall, b.maxRssKb / 1024, sb.dropped, sb.worstOffsetMs);
    if (!same || b.cpu <= 0) {
      std::printf("not the same work (exit %d/%d, reached %.2f/%.2f s): left out\n", a.ok, b.ok, sa.reached,
                  sb.reached);
      continue;
    }
    const double ratio = a.cpu / b.cpu;
    std::printf("%.3f\n", ratio);
    cpuRatios.push_back(ratio);
    wallRatios.push_back(a.wall / b.wall);
    rssRatios.push_back(b.maxRssKb > 0 ? static_cast<double>(a.maxRssKb) / b.maxRssKb : 0);
    met += ratio <= 0.95;
    offsetMet += sa.worstOffsetMs < 40;
    dropMet += sa.dropped <= sb.dropped;
  }
  const int pairs = static_cast<int>(cpuRatios.size());
  if (pairs == 0) {
    std::printf("no pair did the same work\n");
    return 1;
  }
  const TSpread cpu = Spread(cpuRatios), wall = Spread(wallRatios), rss = Spread(rssRatios);
  std::printf("CPU ratio ours/ffplay   min %.3f  median %.3f  max %.3f\n", cpu.min, cpu.median, cpu.max);
  std::printf("wall ratio              min %.3f  median %.3f  max %.3f\n", wall.min, wall.median, wall.max);
  std::printf("peak memory ratio       min %.3f  median %.3f  max %.3f\n", rss.min, rss.median, rss.max);
  std::printf("targets: CPU <= 0.95 in %d of %d pairs; offset < 40 ms in %d of %d; no more drops than ffplay in %d of %d\n",
              met, pairs, offsetMet, pairs, dropMet, pairs);
  return 0;
}

// What the command line asks for.
struct TOptions {
  QString file;
  int audio = -1;
  bool mute = false;
  double seconds = 0;
  int width = 640, height = 360;
  bool stats = false;
  bool bench = false;
  int runs = 5;
};

// Reads the command line with an application object that needs no display:
// --help, a wrong option and --bench work without one. Exits for --help and
// for errors.
TOptions ReadOptions(const QCoreApplication& app) {
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addPositionalArgument("file", "The media file to play.");
  const QCommandLineOption audioOption("audio", "Audio stream number (-1: the best).", "N", "-1");
  const QCommandLineOption muteOption("mute", "Play without sound.");
  const QCommandLineOption secondsOption("seconds", "Stop after S seconds of the clip.", "S");
  const QCommandLineOption sizeOption("size", "Window size.", "WxH", "640x360");
  const QCommandLineOption statsOption("stats", "Print frames shown and dropped and the worst offset at the end.");
  const QCommandLineOption verboseOption("verbose", "Print FFmpeg's detailed messages, those of trying hardware decoding too.");
  const QCommandLineOption benchOption("bench", "Compare CPU, memory and synchronisation with ffplay.");
  const QCommandLineOption runsOption("runs", "Pairs of runs for --bench.", "N", "5");
  parser.addOptions(
      {audioOption, muteOption, secondsOption, sizeOption, statsOption, verboseOption, benchOption, runsOption});
  parser.process(app);

  TOptions options;
  options.file = parser.positionalArguments().value(0);
  options.audio = parser.value(audioOption).toInt();
  options.mute = parser.isSet(muteOption);
  options.seconds = parser.value(secondsOption).toDouble();
  const QStringList size = parser.value(sizeOption).split('x');
  options.width = std::max(1, size.value(0).toInt());
  options.height = std::max(1, size.value(1).toInt());
  options.stats = parser.isSet(statsOption);
  options.bench = parser.isSet(benchOption);
  options.runs = std::max(1, parser.value(runsOption).toInt());
  if (parser.isSet(verboseOption)) av_log_set_level(AV_LOG_VERBOSE);
  if (!options.bench && options.file.isEmpty()) parser.showHelp(2);
  return options;
}

int Play(const TOptions& options) {
  const QString& file = options.file;
  const double seconds = options.seconds;
  mevane::TEXPlayerControl player;
  player.resize(options.width, options.height);
  player.setWindowTitle(QFileInfo(file).fileName());
  player.show();
  QApplication::processEvents();
  player.SetUrl(file);
  player.SetMute(options.mute);
  int64_t reached = -1;
  int threads = 0;
  player.OnEof = [&](QObject*, bool&) {
    reached = std::max(reached, player.Duration());
    threads = std::max(threads, player.VideoDecodeThreads());
    QTimer::singleShot(0, [] { QApplication::quit(); });
  };

  // With a span asked for, checks now and then whether it has been played.
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    reached = std::max(reached, player.Position());
    threads = std::max(threads, player.VideoDecodeThreads());
    if (reached >= seconds * 1000) QApplication::quit();
  });
  if (!player.Play(options.audio)) {
    std::fprintf(stderr, "Play failed: %s\n", qPrintable(player.LastErrorString()));
    return 1;
  }
  // Ends after S seconds of the clip, as ffplay's -t does; the wall clock only
  // bounds a playback that stalls. Without S the end of the file ends it.
  if (seconds > 0) {
    sampler.start(20);
    QTimer::singleShot(static_cast<int>((seconds + 10) * 1000), [] { QApplication::quit(); });
  }
  QApplication::exec();
  reached = std::max(reached, player.Position());
  const int shown = player.ShownFrames(), dropped = player.DroppedFrames();
  const double worst = player.WorstFrameLateness();
  threads = std::max(threads, player.VideoDecodeThreads());
  player.Stop();
  if (options.stats)
    std::printf("stats: shown=%d dropped=%d worst_offset_ms=%.1f reached_ms=%lld decode_threads=%d\n", shown, dropped,
                worst * 1000, static_cast<long long>(reached), threads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  {
    const QCoreApplication reading(argc, argv);
    options = ReadOptions(reading);
    if (options.bench) return Bench(options.file, options.seconds > 0 ? options.seconds : 10.0, options.runs);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  mevane::InstallQtSynchronizeHook();
  return Play(options);
}
