// Draws a fixed scene of paths, gradients and text many times on the canvas
// (GDI+ over a device context) and the same scene with QPainter on a QImage
// of the same size, in the same run, and prints the time per frame of each
// and their ratio. Run by hand: build/.../tools/mevane_canvas_bench [frames].

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/geometry/pathdata.h"
#include "platform/gdiplus/gdiplus_startup.h"

using namespace mevane;

namespace {

constexpr int kSize = 256;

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

void PainterScene(QImage& image, const QPainterPath& star) {
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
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
  p.drawText(QRectF(8, 220, 240, 30), QStringLiteral("Lumaro 1.0 - 12:34"));
}

template <typename F>
double MillisecondsPerFrame(int frames, F draw) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) draw();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  TGdiplusSession gdiplus;
  TAMPathData star;
  StarPath(star);
  const QPainterPath qtStar = ToQt(star);

  TDeviceContext dc(kSize, kSize);
  TGPCanvas canvas(&dc);
  canvas.SetSmoothingMode(5);
  canvas.Font().SetSize(14);
  canvas.Font().SetFontUnit(uPixel);
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);

  CanvasScene(canvas, star);  // warm up both
  PainterScene(image, qtStar);
  const double canvasMs = MillisecondsPerFrame(frames, [&] { CanvasScene(canvas, star); });
  const double painterMs = MillisecondsPerFrame(frames, [&] { PainterScene(image, qtStar); });
  std::printf("frames: %d\ncanvas:   %.3f ms/frame\nQPainter: %.3f ms/frame\nratio canvas/QPainter: %.2f\n", frames,
              canvasMs, painterMs, painterMs > 0 ? canvasMs / painterMs : 0.0);
  return 0;
}
