// Draws a fixed scene of paths, gradients and text on the canvas (GDI+ over
// a device context) and the same scene with QPainter on a QImage of the same
// size, the text in the same font at the same pixel size. The sides take
// turns, sample after sample, canvas first and QPainter first alternately;
// each pair of samples gives a ratio of wall time and one of CPU time,
// printed as min/median/max. The paired figure runs the whole process on one
// CPU: QPainter spreads its fills over helper threads, which on a scene this
// small costs more than it saves, and the canvas draws on one thread; the
// same samples free-running, every CPU the process may use, are printed
// beside it. Before timing, the two pictures are compared pixel by pixel
// (the text rows aside, which two text engines draw differently), so that
// both sides are known to draw the same scene.
//
//   mevane_canvas_bench [frames per sample] [samples] [folder to save both pictures in]

#include <sched.h>
#include <time.h>

#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/spread.h"
#include "bench/threads.h"
#include "graphics/canvas/gpcanvas.h"
#include "graphics/geometry/pathdata.h"
#include "platform/gdiplus/gdiplus_startup.h"

using namespace mevane;

using mevane::bench::Spread;
using mevane::bench::TaskIds;
using mevane::bench::ThreadCount;
using mevane::bench::TSpread;

namespace {

constexpr int kSize = 256;
// The text's font on both sides: the canvas's default family, 14 pixels.
constexpr int kTextPixels = 14;

void StarPath(TAMPathData& path) {
  path.MoveTo({128, 20});
  path.CurveTo({150, 90}, {230, 100}, {236, 110});
  path.LineTo({170, 160});
  path.CurveTo({190, 230}, {180, 236}, {128, 200});
  path.LineTo({60, 236});
  path.LineTo({80, 160});
  path.LineTo({20, 110});
  path.LineTo({100, 100});
  path.ClosePath();
}

void CanvasScene(TGPCanvas& canvas, const TAMPathData& star) {
  canvas.Clear(0xFFFFFFFF);
  TAMGPBrush& brush = canvas.Brush();
  brush.SetKind(bkGradient);
  brush.Gradient().SetStyle(gsLinear);
  canvas.FillRect(TRectF{0, 0, kSize, 64}, 1.0f);
  brush.Gradient().SetStyle(gsRadial);
  canvas.FillEllipse(TRectF{16, 80, 112, 176}, 0.8f);
  brush.SetKind(bkSolid);
  brush.SetColor(0xFF3366CC);
  canvas.FillPath(star, 0.7f);
  canvas.Stroke().SetThickness(2);
  canvas.DrawPath(star, 1.0f);
  canvas.FillText(TRectF{8, 220, 248, 250}, QStringLiteral("Lumaro 1.0 - 12:34"), 1.0f);
}

QPainterPath ToQt(const TAMPathData& star) {
  QPainterPath path;
  const auto& points = star.Points();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF p(points[i].Point.X, points[i].Point.Y);
    switch (points[i].Kind) {
      case TAMPathPointKind::ppMoveTo:
        path.moveTo(p);
        break;
      case TAMPathPointKind::ppLineTo:
        path.lineTo(p);
        break;
      case TAMPathPointKind::ppCurveTo:
        path.cubicTo(p, QPointF(points[i + 1].Point.X, points[i + 1].Point.Y),
                     QPointF(points[i + 2].Point.X, points[i + 2].Point.Y));
        i += 2;
        break;
      case TAMPathPointKind::ppClose:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

void PainterScene(QImage& image, const QPainterPath& star, const QFont& font) {
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Black to white down the band, as the canvas draws its default linear
  // gradient (top to bottom) into a rectangle.
  QLinearGradient linear(0, 0, 0, 64);
  linear.setColorAt(0, Qt::black);
  linear.setColorAt(1, Qt::white);
  p.fillRect(QRectF(0, 0, kSize, 64), linear);
  QRadialGradient radial(QPointF(64, 128), 48);
  radial.setColorAt(0, Qt::white);
  radial.setColorAt(1, Qt::black);
  p.setOpacity(0.8);
  p.setBrush(radial);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(16, 80, 96, 96));
  p.setOpacity(0.7);
  p.fillPath(star, QColor(0x33, 0x66, 0xCC));
  p.setOpacity(1);
  p.strokePath(star, QPen(Qt::black, 2));
  p.setPen(Qt::black);
  p.setFont(font);
  p.drawText(QRectF(8, 220, 240, 30), QStringLiteral("Lumaro 1.0 - 12:34"));
}

constexpr int kTextTop = 216;  // rows from here on hold the text

struct TSample {
  double wallMs = 0;  // per frame
  double cpuMs = 0;   // per frame, this process
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <typename F>
TSample Sample(int frames, F draw) {
  const double cpu0 = CpuMs();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) draw();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return {spent.count() / frames, (CpuMs() - cpu0) / frames};
}

// Share of the pixels above the text whose colours differ by more than a
// quarter of the range in some channel, and the mean difference per channel.
void Compare(const QImage& a, const QImage& b, double& farShare, double& meanDiff) {
  long far = 0, count = 0;
  double sum = 0;
  for (int y = 0; y < kTextTop; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d[3] = {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))};
      far += std::max({d[0], d[1], d[2]}) > 64;
      sum += d[0] + d[1] + d[2];
      ++count;
    }
  }
  farShare = static_cast<double>(far) / count;
  meanDiff = sum / (3.0 * count);
}

// Every thread of the process, and those they start, on Cpus.
void SetProcessAffinity(const cpu_set_t& cpus) {
  for (const QString& task : TaskIds()) sched_setaffinity(task.toInt(), sizeof cpus, &cpus);
}

struct TRun {
  TSpread wall, cpu;
  double canvasWall = 0, painterWall = 0, canvasCpu = 0, painterCpu = 0;  // means, ms per frame
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int samples = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  TGdiplusSession gdiplus;
  TAMPathData star;
  StarPath(star);
  const QPainterPath qtStar = ToQt(star);

  TDeviceContext dc(kSize, kSize);
  TGPCanvas canvas(&dc);
  canvas.SetSmoothingMode(5);
  canvas.Font().SetFontUnit(uPixel);
  canvas.Font().SetSize(kTextPixels);
  QFont font(canvas.Font().Name());
  font.setPixelSize(kTextPixels);
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);

  // The same picture on both sides, or the times say nothing.
  CanvasScene(canvas, star);
  PainterScene(image, qtStar, font);
  const QImage canvasPicture = dc.Snapshot().convertToFormat(QImage::Format_ARGB32);
  const QImage painterPicture = image.convertToFormat(QImage::Format_ARGB32);
  if (argc > 3) {
    canvasPicture.save(QDir(argv[3]).filePath("canvas.png"));
    painterPicture.save(QDir(argv[3]).filePath("qpainter.png"));
  }
  double farShare = 0, meanDiff = 0;
  Compare(canvasPicture, painterPicture, farShare, meanDiff);
  const bool same = farShare < 0.03 && meanDiff < 8;
  std::printf("text: %s at %d pixels on both sides (QPainter's font resolves to %s)\n",
              qPrintable(canvas.Font().Name()), kTextPixels, qPrintable(QFontInfo(font).family()));
  std::printf("pictures: %.2f %% of the pixels above the text differ by more than 64, mean difference %.2f: %s\n",
              farShare * 100, meanDiff, same ? "the same scene" : "NOT the same scene");

  // The samples, the sides alternating; the means and the paired ratios.
  const auto run = [&] {
    std::vector<double> wallRatios, cpuRatios;
    TRun r;
    for (int i = 0; i < samples; ++i) {
      TSample c, p;
      if (i % 2 == 0) {
        c = Sample(frames, [&] { CanvasScene(canvas, star); });
        p = Sample(frames, [&] { PainterScene(image, qtStar, font); });
      } else {
        p = Sample(frames, [&] { PainterScene(image, qtStar, font); });
        c = Sample(frames, [&] { CanvasScene(canvas, star); });
      }
      wallRatios.push_back(c.wallMs / p.wallMs);
      cpuRatios.push_back(c.cpuMs / p.cpuMs);
      r.canvasWall += c.wallMs / samples;
      r.painterWall += p.wallMs / samples;
      r.canvasCpu += c.cpuMs / samples;
      r.painterCpu += p.cpuMs / samples;
    }
    r.wall = Spread(wallRatios);
    r.cpu = Spread(cpuRatios);
    return r;
  };
  cpu_set_t all;
  CPU_ZERO(&all);
  sched_getaffinity(0, sizeof all, &all);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(std::max(sched_getcpu(), 0), &one);
  SetProcessAffinity(one);
  const TRun pinned = run();
  const int threads = ThreadCount();
  SetProcessAffinity(all);
  const TRun free = run();

  std::printf("%d samples of %d frames, alternating order; %d threads in the process\n", samples, frames, threads);
  for (const auto& [name, r] : {std::pair<const char*, const TRun&>{"one CPU", pinned},
                                std::pair<const char*, const TRun&>{"free-running", free}}) {
    std::printf("%s:\n", name);
    std::printf("  canvas:   %.3f ms/frame wall, %.3f ms/frame CPU (mean)\n", r.canvasWall, r.canvasCpu);
    std::printf("  QPainter: %.3f ms/frame wall, %.3f ms/frame CPU (mean)\n", r.painterWall, r.painterCpu);
    std::printf("  wall ratio canvas/QPainter  min %.3f  median %.3f  max %.3f\n", r.wall.min, r.wall.median,
                r.wall.max);
    std::printf("  CPU ratio canvas/QPainter   min %.3f  median %.3f  max %.3f\n", r.cpu.min, r.cpu.median, r.cpu.max);
  }
  return same ? 0 : 1;
}
