// Path data painted on a class-library canvas the way its path calls draw:
// figure by figure with moves, lines, Bezier runs and closes, every
// coordinate rounded to a whole pixel, aliased, with the canvas's own pen,
// brush and polygon fill mode.

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/geometry/pathdata.h"

namespace mevane {

namespace {

// Rounds to the nearest whole pixel, halves to even; far-off values stop at
// the integer range instead of overflowing.
double PixelCoordinate(float V) {
  if (std::isnan(V)) return 0;
  constexpr double kLimit = std::numeric_limits<int>::max();
  return std::clamp(std::nearbyint(static_cast<double>(V)), -kLimit, kLimit);
}

QPointF PixelPoint(const TPointF& P) { return {PixelCoordinate(P.X), PixelCoordinate(P.Y)}; }

QColor ToQColor(TColor C) {
  if (C == clNone) return Qt::transparent;
  return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

QPen ToQPen(const TPen& Pen) {
  if (Pen.Style == psClear) return Qt::NoPen;
  QPen pen(ToQColor(Pen.Color));
  pen.setWidth(std::max(Pen.Width, 0));  // 0 and 1: one pixel
  switch (Pen.Style) {
    case psDash:
      pen.setStyle(Qt::DashLine);
      break;
    case psDot:
      pen.setStyle(Qt::DotLine);
      break;
    case psDashDot:
      pen.setStyle(Qt::DashDotLine);
      break;
    case psDashDotDot:
      pen.setStyle(Qt::DashDotDotLine);
      break;
    default:
      pen.setStyle(Qt::SolidLine);
      break;
  }
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

QBrush ToQBrush(const TBrush& Brush) {
  const QColor c = ToQColor(Brush.Color);
  switch (Brush.Style) {
    case bsClear:
      return Qt::NoBrush;
    case bsHorizontal:
      return QBrush(c, Qt::HorPattern);
    case bsVertical:
      return QBrush(c, Qt::VerPattern);
    case bsFDiagonal:
      return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal:
      return QBrush(c, Qt::BDiagPattern);
    case bsCross:
      return QBrush(c, Qt::CrossPattern);
    case bsDiagCross:
      return QBrush(c, Qt::DiagCrossPattern);
    case bsSolid:
      break;
  }
  return QBrush(c);
}

}  // namespace

void PaintTo(const TAMPathData& Path, TCanvas& Canvas, bool Fill, float Opacity) {
  if (Opacity == 0 || Path.Count() < 2 || !Canvas.Handle()) return;
  const std::vector<TAMPathPoint>& points = Path.Points();
  QPainterPath path;
  path.setFillRule(Canvas.PolyFillMode == pfmWinding ? Qt::WindingFill : Qt::OddEvenFill);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TAMPathPoint& p = points[i];
    switch (p.Kind) {
      case TAMPathPointKind::ppMoveTo:
        path.moveTo(PixelPoint(p.Point));
        break;
      case TAMPathPointKind::ppLineTo:
        path.lineTo(PixelPoint(p.Point));
        break;
      case TAMPathPointKind::ppCurveTo:
        if (i + 2 < points.size()) {
          path.cubicTo(PixelPoint(p.Point), PixelPoint(points[i + 1].Point), PixelPoint(points[i + 2].Point));
          i += 2;
        }
        break;
      case TAMPathPointKind::ppClose:
        path.closeSubpath();
        break;
    }
  }
  QImage surface = Canvas.Handle()->Image();
  QPainter painter(&surface);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (Fill) painter.fillPath(path, ToQBrush(Canvas.Brush));
  painter.strokePath(path, ToQPen(Canvas.Pen));
}

}  // namespace mevane
