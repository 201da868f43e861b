// Filling the list: a folder scan and a command-line intake of many clips
// through the main window, each against probing the same files with the
// media-information library alone (the least any intake has to do). Both
// sides run in the same process, in alternating order, several rounds; the
// program prints the paired ratios (window / probe) as min / median / max,
// with CPU time beside wall time (the CPU time of this process: the library
// itself runs in the media probe's helper, whose time neither side counts),
// and checks that both sides read the same codec and length texts for every
// file. Last, closing the window (which
// saves the settings) against closing an empty Qt window.
//
// Usage: mevane_intake_bench [clips] [rounds]

#include <time.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/application.h"
#include "app/filelistview.h"
#include "app/intake.h"
#include "app/mainform.h"
#include "app/mediainfo.h"
#include "app/mediaprobe.h"
#include "bench/appbench.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "platform/core/thread.h"

using namespace mevane;
using mevane::bench::Of;
using mevane::bench::Stats;

namespace {

struct Sample {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds of the whole process
};

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

Sample Measure(const std::function<void()>& work) {
  QElapsedTimer wall;
  const double cpu = CpuSeconds();
  wall.start();
  work();
  return {wall.nsecsElapsed() / 1e9, CpuSeconds() - cpu};
}

// What a row shows of a file: format and duration texts.
QStringList Probe(const QString& file) {
  const TMediaInfoDll info(file);
  return {info.VideoCodec() + "/" + info.GetAudioCodec(0), DurationText(info.GetLength())};
}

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

}  // namespace

int main(int argc, char** argv) {
  const int clipCount = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (clipCount <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [clips] [rounds]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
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
  const auto probe = [&] {
    Sample s = Measure(probeAll);
    reference.sort();
    return s;
  };

  std::printf("%d clips, %d rounds, sides alternating\n", clipCount, rounds);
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
    const Stats wall = Of(wallRatios), cpu = Of(cpuRatios);
    std::printf("%s / probe alone: wall %.3f / %.3f / %.3f, cpu %.3f / %.3f / %.3f (min / median / max; target "
                "<= 1.2)\n",
                name, wall.min, wall.median, wall.max, cpu.min, cpu.median, cpu.max);
  }

  // Closing: the window saves the settings record on its way out.
  std::vector<double> closeRatios, closeTimes;
  for (int r = 0; r < std::max(rounds, 9); ++r) {
    Sample window, empty;
    const auto closeWindow = [&] {
      Tmainform form(QStringList{});
      form.show();
      QCoreApplication::processEvents();
      window = Measure([&] { Check(form.close(), "the window closes"); });
    };
    const auto closeEmpty = [&] {
      QMainWindow plain;
      plain.resize(735, 500);
      plain.show();
      QCoreApplication::processEvents();
      empty = Measure([&] { Check(plain.close(), "the empty window closes"); });
    };
    if (r % 2 == 0) {
      closeWindow();
      closeEmpty();
    } else {
      closeEmpty();
      closeWindow();
    }
    closeTimes.push_back(window.wall * 1000);
    closeRatios.push_back(window.wall / empty.wall);
  }
  const Stats closeMs = Of(closeTimes), ratio = Of(closeRatios);
  std::printf("close: window %.2f / %.2f / %.2f ms, window / empty Qt window %.1f / %.1f / %.1f (min / median / max)\n",
              closeMs.min, closeMs.median, closeMs.max, ratio.min, ratio.median, ratio.max);
  return 0;
}
