// Flattening (curves to line segments) and the SVG elliptic-arc command.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/geometry/pathdata.h"

namespace mevane {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kMinFlatness = 0.05f;
// Samples per curve at most: far beyond what any drawn curve needs, and a
// bound on the memory an outsized or damaged path can take.
constexpr int kMaxCurveSamples = 1024;

struct TCubic {
  TPointF P0, P1, P2, P3;

  TPointF At(float t) const {
    const float cx = 3 * (P1.X - P0.X), cy = 3 * (P1.Y - P0.Y);
    const float bx = 3 * (P2.X - P1.X) - cx, by = 3 * (P2.Y - P1.Y) - cy;
    const float ax = P3.X - P0.X - cx - bx, ay = P3.Y - P0.Y - cy - by;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return {ax * t3 + bx * t2 + cx * t + P0.X, ay * t3 + by * t2 + cy * t + P0.Y};
  }

  // Samples for a segment length of about Flatness; 0 when the curve's
  // length is not a finite number.
  int SampleCount(float Flatness) const {
    if (!(Flatness >= kMinFlatness)) Flatness = kMinFlatness;
    float length = 0;
    TPointF previous = P0;
    for (int i = 1; i <= 5; ++i) {
      const TPointF p = i == 5 ? P3 : At(static_cast<float>(i) / 5);
      length += std::hypot(p.X - previous.X, p.Y - previous.Y);
      previous = p;
    }
    const float n = std::nearbyint(length / Flatness);
    if (!std::isfinite(n)) return 0;
    return static_cast<int>(std::min(n, static_cast<float>(kMaxCurveSamples)));
  }

  // Sample k of N (N >= 2); the last one is the end point itself.
  TPointF Sample(int k, int N) const {
    if (k == N - 1) return P3;
    return At(static_cast<float>(k) / static_cast<float>(N - 1));
  }
};

// The curve whose three entries start at index i (the list is validated to
// hold whole curves; a cut one ends at the last entry there is).
TCubic CurveAt(const std::vector<TAMPathPoint>& entries, std::size_t i, const TPointF& start) {
  const std::size_t last = entries.size() - 1;
  return {start, entries[i].Point, entries[std::min(i + 1, last)].Point, entries[std::min(i + 2, last)].Point};
}

}  // namespace

void TAMPathData::Flatten(const float Flatness) {
  if (FPathData.empty()) return;
  const std::vector<TAMPathPoint> entries = FPathData;
  Clear();
  TPointF current;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TAMPathPoint& e = entries[i];
    switch (e.Kind) {
      case TAMPathPointKind::ppMoveTo:
        MoveTo(e.Point);
        current = e.Point;
        break;
      case TAMPathPointKind::ppLineTo:
        LineTo(e.Point);
        current = e.Point;
        break;
      case TAMPathPointKind::ppCurveTo: {
        const TCubic c = CurveAt(entries, i, current);
        const int N = c.SampleCount(Flatness);
        if (N >= 2)
          for (int k = 0; k < N; ++k) LineTo(c.Sample(k, N));
        else
          LineTo(c.P3);
        current = c.P3;
        i += 2;
        break;
      }
      case TAMPathPointKind::ppClose:
        ClosePath();
        break;
    }
  }
  DoChange();
}

TPointF TAMPathData::FlattenToPolygon(TFPoints& Polygon, const float Flatness) {
  Polygon.clear();
  if (FPathData.empty()) return {};
  auto append = [&Polygon](const TPointF& p) {
    if (!Polygon.empty() && SameValue(Polygon.back().X, p.X, 1e-40f) && SameValue(Polygon.back().Y, p.Y, 1e-40f))
      return;
    Polygon.push_back(p);
  };
  TPointF current, start;
  for (std::size_t i = 0; i < FPathData.size(); ++i) {
    const TAMPathPoint& e = FPathData[i];
    switch (e.Kind) {
      case TAMPathPointKind::ppMoveTo:
        if (!Polygon.empty()) append(PolygonBreakPoint);
        append(e.Point);
        current = start = e.Point;
        break;
      case TAMPathPointKind::ppLineTo:
        append(e.Point);
        current = e.Point;
        break;
      case TAMPathPointKind::ppCurveTo: {
        const TCubic c = CurveAt(FPathData, i, current);
        const int N = c.SampleCount(Flatness);
        if (N > 1) {
          for (int k = 0; k < N; ++k) append(c.Sample(k, N));
        } else {
          append(current);
          append(c.P3);
        }
        current = c.P3;
        i += 2;
        break;
      }
      case TAMPathPointKind::ppClose:
        append(start);
        append(PolygonBreakPoint);
        break;
    }
  }
  const TRectF b = GetBounds();
  return {std::fabs(b.Right - b.Left), std::fabs(b.Bottom - b.Top)};
}

void TAMPathData::AddSvgArc(const TPointF& P1, const TPointF& Radius, float Angle, bool LargeArc, bool Sweep,
                            const TPointF& P2) {
  // An arc that ends where it starts is omitted. Exact comparison: a
  // relative tolerance would drop real arcs at large coordinates.
  if (P1 == P2) return;
  float rx = std::fabs(Radius.X);
  float ry = std::fabs(Radius.Y);
  // A zero radius makes the arc a straight line to its end.
  if (rx == 0 || ry == 0) {
    LineTo(P2);
    return;
  }
  const float phi = Angle * kPi / 180;
  const float cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const float dx = (P1.X - P2.X) / 2, dy = (P1.Y - P2.Y) / 2;
  const float x1 = cosPhi * dx + sinPhi * dy;
  const float y1 = -sinPhi * dx + cosPhi * dy;

  const float lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) {
    const float root = std::sqrt(lambda);
    rx = rx * root;
    ry = ry * root;
  }
  const float s = LargeArc == Sweep ? -1.0f : 1.0f;
  const float rx2 = rx * rx, ry2 = ry * ry;
  const float denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
  float R = denominator != 0 ? (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / denominator : 0;
  if (!(R > 0)) R = 0;
  const float k = s * std::sqrt(R);
  const float cx1 = k * rx * y1 / ry;
  const float cy1 = -k * ry * x1 / rx;
  const float cx = cosPhi * cx1 - sinPhi * cy1 + (P1.X + P2.X) / 2;
  const float cy = sinPhi * cx1 + cosPhi * cy1 + (P1.Y + P2.Y) / 2;

  const float ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
  const float vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
  const float lu = std::sqrt(ux * ux + uy * uy);
  const float lv = std::sqrt(vx * vx + vy * vy);
  float theta1 = std::acos(std::clamp(ux / lu, -1.0f, 1.0f));
  if (uy < 0) theta1 = -theta1;
  float delta = std::acos(std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0f, 1.0f));
  if (ux * vy - uy * vx < 0) delta = -delta;
  if (!Sweep && delta > 0) delta = delta - 2 * kPi;
  if (Sweep && delta < 0) delta = delta + 2 * kPi;

  // Coordinates beyond single precision's range leave no usable geometry:
  // the end is still reached, by a line.
  if (!std::isfinite(theta1) || !std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
    LineTo(P2);
    return;
  }
  const std::size_t N0 = FPathData.size();
  AppendArc({0, 0}, {rx, ry}, theta1 * 180 / kPi, delta * 180 / kPi);
  if (FPathData.size() == N0) {  // a sweep too small to draw
    LineTo(P2);
    return;
  }
  const TMatrix M = MatrixMultiply(RotationMatrix(phi), TranslationMatrix(cx, cy));
  for (std::size_t i = N0; i < FPathData.size(); ++i)
    FPathData[i].Point = VectorToPointF(TransformVector(M, PointFToVector(FPathData[i].Point, 1)));
  // The arc ends exactly at its end point, so that relative commands after
  // it do not drift.
  FPathData.back().Point = P2;
  DoChange();
}

}  // namespace mevane
