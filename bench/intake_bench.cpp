// Filling the list: a folder scan and a command-line intake of many clips
// through the main window, each against probing the same files with the
// media-information library alone, called directly (the least any intake
// has to do; the window calls it through the media probe's helper process).
// The probe runs in a fresh process of its own with no thread but its main
// one, started for each sample (the window's process has started threads,
// and the C library's locks cost more from the second thread on); it times
// its own probing. The sides alternate, several rounds; the program prints
// the paired ratios (window / probe) as min / median / max, with CPU time
// beside wall time (the window's side counts its helper's CPU time too), and
// checks that both sides read the same codec and length texts for every
// file. Last, closing the window (which saves the settings) against closing
// an empty Qt window, each in a process of its own, timed from the request
// to close to the process's exit.
//
// Usage: mevane_intake_bench [clips] [rounds]
// (the benchmark starts itself with --probe LIST and --close window|empty
// FOLDER for the sides that run apart)

#include <time.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/filelistview.h"
#include "app/intake.h"
#include "app/mainform.h"
#include "app/mediainfolibrary.h"
#include "app/mediainfo.h"
#include "app/mediaprobe.h"
#include "bench/appbench.h"
#include "bench/spread.h"
#include "bench/threads.h"
#include "platform/core/thread.h"
#include "platform/gdiplus/gdiplus_startup.h"


using namespace mevane;
using mevane::bench::Spread;
using mevane::bench::TaskIds;
using mevane::bench::ThreadCount;
using mevane::bench::TSpread;

namespace {

struct Sample {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds of the whole process
};

// CPU seconds of the processes this one started and that still run: the
// media probe's helper does the library's work for the window, so the
// window's side counts it as its own.
double ChildrenCpuSeconds() {
  double ticks = 0;
  for (const QString& task : TaskIds()) {
    QFile children("/proc/self/task/" + task + "/children");
    if (!children.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& pid : children.readAll().split(' ')) {
      if (pid.trimmed().isEmpty()) continue;
      QFile stat("/proc/" + QString::fromLatin1(pid.trimmed()) + "/stat");
      if (!stat.open(QIODevice::ReadOnly)) continue;
      // After the command's closing parenthesis: state, then user and
      // system time as the 12th and 13th fields.
      const QByteArray line = stat.readAll();
      const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
      if (fields.size() > 12) ticks += fields[11].toDouble() + fields[12].toDouble();
    }
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9 + ChildrenCpuSeconds();
}

Sample Measure(const std::function<void()>& work) {
  QElapsedTimer wall;
  const double cpu = CpuSeconds();
  wall.start();
  work();
  return {wall.nsecsElapsed() / 1e9, CpuSeconds() - cpu};
}

// What a row shows of a file: format and duration texts, as the program
// reads them (through its media probe).
QStringList Probe(const QString& file) {
  const TMediaInfoDll info(file);
  return {info.VideoCodec() + "/" + info.GetAudioCodec(0), DurationText(info.GetLength())};
}

// The same texts from the media-information library called directly, the
// least any intake has to do: the probe side's work.
class TLibraryProbe {
 public:
  TLibraryProbe() : FLoaded(mediainfolibrary::Load()) {}
  bool Loaded() const { return FLoaded; }

  QStringList Probe(const QString& file) const {
    void* info = mediainfolibrary::Open(file.toUtf8().constData());
    if (!info) return {"/", DurationText(0)};
    const auto get = [&](MediaInfo_stream_C kind, const char* parameter) {
      return QString::fromUtf8(MediaInfo_Get(info, kind, 0, parameter, MediaInfo_Info_Text, MediaInfo_Info_Name));
    };
    const QString codecs = get(MediaInfo_Stream_Video, "Codec/String") + "/" + get(MediaInfo_Stream_Audio, "Codec/String");
    const qint64 length = StrToInt64Default(get(MediaInfo_Stream_General, "Duration"), 0);
    mediainfolibrary::Close(info);
    return {codecs, DurationText(length)};
  }

 private:
  bool FLoaded = false;
};

QStringList Rows(const Tmainform& form) {
  QStringList rows;
  for (int i = 0; i < form.ItemCount(); ++i) {
    const QTreeWidgetItem* item = form.Files()->topLevelItem(i);
    rows << item->text(colPath) + "|" + item->text(colFormat) + "|" + item->text(colDuration);
  }
  rows.sort();
  return rows;
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::exit(2);
}

// Runs Qt off screen, its notes below the critical ones dropped: the
// off-screen platform's (no window masks) would fill the output once a window.
void QuietOffscreen() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
}

// The probe side, in its own process: probes every file of the list (one
// path a line) in order, after one probe that loads the library, and prints
// its wall and CPU seconds and its thread count, then the rows it read.
int ProbeMain(const char* listFile) {
  QFile list(QString::fromLocal8Bit(listFile));
  Check(list.open(QIODevice::ReadOnly), "the probe's list opens");
  const QStringList files = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
  Check(!files.isEmpty(), "the probe's list names files");
  const TLibraryProbe library;
  Check(library.Loaded(), "the media-information library loads in the probe's process");
  library.Probe(files.first());
  QStringList rows;
  const Sample s = Measure([&] {
    for (const QString& file : files) rows << file + "|" + library.Probe(file).join('|');
  });
  QTextStream out(stdout);
  out.setRealNumberPrecision(9);
  out << s.wall << ' ' << s.cpu << ' ' << ThreadCount() << '\n' << rows.join('\n') << '\n';
  return 0;
}

// A closing side, in its own process, as the program runs: the window (or an
// empty one of its size) shown and "ready" printed; a line on the standard
// input closes it, the event loop ends with the last window as the
// program's does, and the process exits.
int CloseMain(int argc, char** argv) {
  QuietOffscreen();
  TApplication app(argc, argv);
  const TGdiplusSession gdiplus;
  bench::PrepareProgram(QString::fromLocal8Bit(argv[3]));
  std::unique_ptr<QWidget> window;
  if (qstrcmp(argv[2], "window") == 0) {
    window = std::make_unique<Tmainform>(QStringList{});
  } else {
    window = std::make_unique<QMainWindow>();
    window->resize(735, 500);
  }
  window->show();
  QCoreApplication::processEvents();
  QSocketNotifier request(0, QSocketNotifier::Read);
  QObject::connect(&request, &QSocketNotifier::activated, [&] {
    request.setEnabled(false);
    Check(window->close(), "the window closes");
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return app.Run();
}

// Runs one side apart, this program with Arguments; its standard output.
QByteArray RunApart(const QStringList& arguments) {
  QProcess side;
  side.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  side.start(QCoreApplication::applicationFilePath(), arguments);
  Check(side.waitForFinished(-1) && side.exitStatus() == QProcess::NormalExit && side.exitCode() == 0,
        "the side apart ran");
  return side.readAllStandardOutput();
}

// Starts a closing side, waits until it is ready, asks it to close and
// answers the wall time from the request to its exit.
Sample CloseApart(const char* which, const QString& folder) {
  QProcess side;
  side.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  side.start(QCoreApplication::applicationFilePath(), {"--close", which, folder});
  Check(side.waitForStarted(-1), "the closing side starts");
  while (!side.canReadLine()) Check(side.waitForReadyRead(-1), "the closing side gets ready");
  Check(side.readLine().trimmed() == "ready", "the closing side says it is ready");
  QElapsedTimer wall;
  wall.start();
  side.write("\n");
  Check(side.waitForFinished(-1) && side.exitStatus() == QProcess::NormalExit && side.exitCode() == 0,
        "the closing side exits");
  return {wall.nsecsElapsed() / 1e9, 0};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && qstrcmp(argv[1], "--probe") == 0) return ProbeMain(argv[2]);
  if (argc == 4 && qstrcmp(argv[1], "--close") == 0) return CloseMain(argc, argv);
  const int clipCount = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (clipCount <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [clips] [rounds]\n", argv[0]);
    return 2;
  }
  QuietOffscreen();
  TApplication app(argc, argv);
  const TGdiplusSession gdiplus;  // the main window draws through GDI+
  QTemporaryDir dir;
  bench::PrepareProgram(dir.path());
  TMediaProbe::SetProgram(MEVANE_PROBE);
  Check(TMediaInfoDll::LibraryLoaded(), "the media-information library loads");

  // One small clip, copied: the probe reads the same kind of file each time.
  const QString folder = dir.path() + "/clips";
  QDir().mkpath(folder);
  const QString first = folder + "/clip 0000.avi";
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=2", "-f",
                          "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "mpeg4", "-c:a", "mp3", first});
  Check(ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0, "ffmpeg made the clip");
  QStringList files{first};
  for (int i = 1; i < clipCount; ++i) {
    const QString copy = folder + QString("/clip %1.avi").arg(i, 4, 10, QChar('0'));
    Check(QFile::copy(first, copy), "clip copied");
    files << copy;
  }

  // Every side takes the files in the order the folder lists them, as the
  // scan does: the probe's speed depends on the order of the files read.
  files.clear();
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Unsorted)) files << folder + "/" + name;
  Check(files.size() == clipCount, "every clip is in the folder");
  QStringList reference;
  const auto probeAll = [&] {
    reference.clear();
    for (const QString& file : files) reference << file + "|" + Probe(file).join('|');
  };
  probeAll();  // warms the file cache and loads the library
  reference.sort();

  const auto scan = [&] {
    Tmainform form(QStringList{});
    form.show();
    QCoreApplication::processEvents();
    Sample s = Measure([&] {
      form.WMDropFiles({folder});
      while (form.Scanning()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        TThread::CheckSynchronize(1);
      }
    });
    Check(Rows(form) == reference, "the scan listed every clip with the probe's texts");
    return s;
  };
  const auto commandLine = [&] {
    std::unique_ptr<Tmainform> form;
    Sample s = Measure([&] {
      form = std::make_unique<Tmainform>(files);
      form->show();
      QCoreApplication::processEvents();
    });
    Check(Rows(*form) == reference, "the command line listed every clip with the probe's texts");
    return s;
  };
  // The probe side apart, on the same files in the same order.
  const QString listFile = dir.path() + "/probe-list.txt";
  {
    QFile list(listFile);
    Check(list.open(QIODevice::WriteOnly), "the probe's list is written");
    list.write(files.join('\n').toUtf8() + '\n');
  }
  int probeThreads = 0;
  const auto probe = [&] {
    const QStringList lines = QString::fromUtf8(RunApart({"--probe", listFile})).split('\n', Qt::SkipEmptyParts);
    Check(!lines.isEmpty(), "the probe reported");
    const QStringList figures = lines.first().split(' ');
    Check(figures.size() == 3, "the probe reported its times and threads");
    QStringList rows = lines.mid(1);
    rows.sort();
    Check(rows == reference, "the probe apart read what the probe here read");
    probeThreads = figures[2].toInt();
    return Sample{figures[0].toDouble(), figures[1].toDouble()};
  };

  std::printf("%d clips, %d rounds, sides alternating; the probe alone in a process of its own\n", clipCount, rounds);
  for (const auto& [name, side] : {std::pair<const char*, std::function<Sample()>>{"scan", scan},
                                   std::pair<const char*, std::function<Sample()>>{"command line", commandLine}}) {
    std::vector<double> wallRatios, cpuRatios;
    for (int r = 0; r < rounds; ++r) {
      Sample window, alone;
      if (r % 2 == 0) {
        alone = probe();
        window = side();
      } else {
        window = side();
        alone = probe();
      }
      wallRatios.push_back(window.wall / alone.wall);
      cpuRatios.push_back(window.cpu / alone.cpu);
      std::printf("  %s round %d: window %.3f s (cpu %.3f s), probe alone %.3f s (cpu %.3f s)\n", name, r + 1,
                  window.wall, window.cpu, alone.wall, alone.cpu);
    }
    const TSpread wall = Spread(wallRatios), cpu = Spread(cpuRatios);
    std::printf("  (threads in the probe's process: %d)\n", probeThreads);
    std::printf("%s / probe alone: wall %.3f / %.3f / %.3f, cpu %.3f / %.3f / %.3f (min / median / max; target "
                "<= 1.2)\n",
                name, wall.min, wall.median, wall.max, cpu.min, cpu.median, cpu.max);
  }

  // Closing: the window saves the settings record on its way out; each side
  // is a process of its own, timed from the request to close to its exit.
  std::vector<double> closeRatios, closeTimes;
  for (int r = 0; r < std::max(rounds, 9); ++r) {
    Sample window, empty;
    if (r % 2 == 0) {
      window = CloseApart("window", dir.path());
      empty = CloseApart("empty", dir.path());
    } else {
      empty = CloseApart("empty", dir.path());
      window = CloseApart("window", dir.path());
    }
    closeTimes.push_back(window.wall * 1000);
    closeRatios.push_back(window.wall / empty.wall);
  }
  const TSpread closeMs = Spread(closeTimes), ratio = Spread(closeRatios);
  std::printf(
      "close to exit: window %.2f / %.2f / %.2f ms, window / empty Qt window %.2f / %.2f / %.2f (min / median / max)\n",
      closeMs.min, closeMs.median, closeMs.max, ratio.min, ratio.median, ratio.max);
  return 0;
}
