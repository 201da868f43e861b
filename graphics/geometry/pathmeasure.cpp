// Polygon approximation, length, point-in-path and stroke-outline hit tests.

#include <algorithm>
#include <cmath>

#include "graphics/geometry/pathdata.h"

namespace mevane {

namespace {

constexpr float kOutlineFlatness = 0.25f;
// Samples per spline span at most (about one per unit of length below it).
constexpr long long kMaxSpanSamples = 1024;

// The start point of the curve whose first entry is at index i: the point of
// the entry before, or the origin when the path starts with the curve.
TPointF CurveStart(const std::vector<TAMPathPoint>& entries, std::size_t i) {
  return i == 0 ? TPointF{} : entries[i - 1].Point;
}

// The four control points of the curve at index i (a cut curve repeats its
// last entry).
TFPoints CurvePoints(const std::vector<TAMPathPoint>& entries, std::size_t i) {
  const std::size_t last = entries.size() - 1;
  return {CurveStart(entries, i), entries[i].Point, entries[std::min(i + 1, last)].Point,
          entries[std::min(i + 2, last)].Point};
}

// Walks the figures of a path as polygons: lines as they are, each curve
// sampled as a spline through its four control points (B-spline or
// Catmull-Rom), a closed figure ending with its first point again. Visit
// gets each figure that has points and returns true to stop; returns true
// when stopped.
template <typename Visit>
bool ForEachFigure(const std::vector<TAMPathPoint>& entries, bool BSpline, Visit visit) {
  TFPoints C;
  TFPoints spline;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TAMPathPoint& e = entries[i];
    switch (e.Kind) {
      case TAMPathPointKind::ppMoveTo:
        if (!C.empty() && visit(C)) return true;
        C = {e.Point};
        break;
      case TAMPathPointKind::ppLineTo:
        C.push_back(e.Point);
        break;
      case TAMPathPointKind::ppCurveTo:
        SplinePoints(CurvePoints(entries, i), BSpline, 1, spline);
        C.insert(C.end(), spline.begin(), spline.end());
        i += 2;
        break;
      case TAMPathPointKind::ppClose:
        // An empty figure ("ZZ", a leading "Z") has nothing to close.
        if (C.empty()) break;
        C.push_back(C.front());
        if (visit(C)) return true;
        C.clear();
        break;
    }
  }
  return !C.empty() && visit(C);
}

// Walks the line segments of a flattened path as the outline operations see
// them; Visit returns true to stop. Returns true when stopped.
template <typename Visit>
bool ForEachOutlineSegment(const std::vector<TAMPathPoint>& F, Visit visit) {
  if (F.empty()) return false;
  TPointF S = F[0].Point;
  TPointF prev = F[0].Point;
  for (std::size_t i = 1; i < F.size(); ++i) {
    const TAMPathPoint& E = F[i];
    switch (E.Kind) {
      case TAMPathPointKind::ppMoveTo:
        S = E.Point;
        break;
      case TAMPathPointKind::ppLineTo:
      case TAMPathPointKind::ppCurveTo:  // not left after flattening
        if (visit(prev, E.Point)) return true;
        break;
      case TAMPathPointKind::ppClose:
        if (visit(prev, E.Point) || visit(E.Point, S)) return true;
        S = E.Point;
        break;
    }
    prev = E.Point;
  }
  return false;
}

}  // namespace

double SplineWeight(std::uint8_t Kind, double T) {
  const double U = 1 - T;
  switch (Kind) {
    case 0:
      return U * U * U / 6;
    case 1:
      return T * T * T / 2 - T * T + 2.0 / 3;
    case 2:
      return (-T * T * T + T * T + T) / 2 + 1.0 / 6;
    case 3:
      return T * T * T / 6;
    case 10:
      return -T * U * U / 2;
    case 11:
      return T * T * (3 * T - 5) / 2 + 1;
    case 12:
      return T * (T * (4 - 3 * T) + 1) / 2;
    case 13:
      return -T * T * U / 2;
    default:
      return 0;
  }
}

void SplinePoints(const TFPoints& Points, bool BSpline, int Step, TFPoints& Result) {
  Result.clear();
  if (Points.size() < 2) return;
  if (Step < 1) Step = 1;
  TFPoints padded;
  padded.reserve(Points.size() + 2);
  padded.push_back(Points.front());
  padded.insert(padded.end(), Points.begin(), Points.end());
  padded.push_back(Points.back());
  const std::uint8_t K = BSpline ? 0 : 10;
  for (std::size_t i = 1; i + 2 < padded.size(); ++i) {
    double D = std::hypot(static_cast<double>(padded[i + 1].X) - padded[i].X,
                          static_cast<double>(padded[i + 1].Y) - padded[i].Y);
    if (D == 0) D = 1;
    // The samples T = k * Step / D for k = 0, 1, ... while T <= 1, counted
    // up front so that a tiny or non-finite step cannot loop for ever.
    long long samples = 0;  // beyond the one at T = 0
    double delta = 0;
    if (std::isfinite(D)) {
      const double wanted = std::floor(D / Step);
      samples = wanted > kMaxSpanSamples ? kMaxSpanSamples : static_cast<long long>(wanted);
      delta = samples == kMaxSpanSamples ? 1.0 / kMaxSpanSamples : Step / D;
    }
    for (long long k = 0; k <= samples; ++k) {
      const double T = static_cast<double>(k) * delta;
      if (T > 1) break;
      double x = 0, y = 0;
      for (int j = 0; j < 4; ++j) {
        const double w = SplineWeight(static_cast<std::uint8_t>(K + j), T);
        x += w * padded[i - 1 + j].X;
        y += w * padded[i - 1 + j].Y;
      }
      Result.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
  }
}

bool PointInPolygon(const TFPoints& Poly, float X, float Y) {
  bool inside = false;
  const std::size_t n = Poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const TPointF& pi = Poly[i];
    const TPointF& pj = Poly[j];
    // The edge's Y span is half-open, so yi != yj whenever the division runs.
    if (((pi.Y <= Y && Y < pj.Y) || (pj.Y <= Y && Y < pi.Y)) && pi.X + (pj.X - pi.X) * (Y - pi.Y) / (pj.Y - pi.Y) > X)
      inside = !inside;
  }
  return inside;
}

const TAMPolygons& TAMPathData::Polygons() {
  if (FLength > 0) return FPolygons;
  TAMPolygons result;
  ForEachFigure(FPathData, false, [&result](TFPoints& figure) {
    result.push_back(std::move(figure));
    return false;
  });
  FPolygons = std::move(result);
  return FPolygons;
}

double TAMPathData::CalcLength() {
  FLength = 0;
  const TAMPolygons& polygons = Polygons();
  TDistances distances(polygons.size());
  double Total = 0;
  for (std::size_t p = 0; p < polygons.size(); ++p) {
    const TFPoints& poly = polygons[p];
    std::vector<float>& d = distances[p];
    d.resize(poly.size());
    if (poly.empty()) continue;
    d[0] = static_cast<float>(Total);
    for (std::size_t i = 1; i < poly.size(); ++i) {
      const float segment = std::hypot(poly[i].X - poly[i - 1].X, poly[i].Y - poly[i - 1].Y);
      Total = Total + segment;
      d[i] = static_cast<float>(Total);
    }
  }
  FDistances = std::move(distances);
  FLength = Total;
  return Total;
}

double TAMPathData::GetLength() {
  if (FLength == 0) CalcLength();
  return FLength;
}

const TAMPathData::TDistances& TAMPathData::Distances() {
  if (FLength == 0 && !FPathData.empty()) CalcLength();
  return FDistances;
}

bool TAMPathData::PointInPath(const TPointF& P) { return PointInPath(P.X, P.Y); }

bool TAMPathData::PointInPath(float X, float Y) {
  // Each figure on its own: a hole inside a figure counts as inside.
  return ForEachFigure(FPathData, true, [X, Y](const TFPoints& figure) { return PointInPolygon(figure, X, Y); });
}

void TAMPathData::AddSegmentOutline(const TPointF& A, const TPointF& B, float HalfWidth) {
  if (A == B) return;
  const float dx = B.X - A.X, dy = B.Y - A.Y;
  const float length = std::hypot(dx, dy);
  if (!(length > 0) || !std::isfinite(length)) return;
  const float ux = dx / length, uy = dy / length;
  const float H = HalfWidth;
  MoveTo({A.X + H * uy, A.Y - H * ux});
  LineTo({A.X - H * uy, A.Y + H * ux});
  LineTo({B.X - H * uy, B.Y + H * ux});
  LineTo({B.X + H * uy, B.Y - H * ux});
  ClosePath();
}

void TAMPathData::AddPathOutline(const TAMPathData& P, float StrokeWidth) {
  if (P.Count() < 2) return;
  TPathUpdateGuard update(*this);
  const float H = StrokeWidth / 2;
  const std::unique_ptr<TAMPathData> F = P.Clone();
  F->Flatten(kOutlineFlatness);
  ForEachOutlineSegment(F->FPathData, [&](const TPointF& a, const TPointF& b) {
    AddSegmentOutline(a, b, H);
    return false;
  });
}

bool TAMPathData::PointInPathOutline(const TPointF& P, float StrokeWidth) {
  if (Count() < 2) return false;
  const float H = StrokeWidth / 2;
  const std::unique_ptr<TAMPathData> F = Clone();
  F->Flatten(kOutlineFlatness);
  TAMPathData Q;
  return ForEachOutlineSegment(F->FPathData, [&](const TPointF& a, const TPointF& b) {
    Q.Clear();
    Q.AddSegmentOutline(a, b, H);
    return Q.PointInPath(P);
  });
}

bool TAMPathData::PointInPathOutline(float X, float Y, float StrokeWidth) {
  return PointInPathOutline(TPointF{X, Y}, StrokeWidth);
}

}  // namespace mevane
