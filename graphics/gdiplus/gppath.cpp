#include "graphics/gdiplus/gppath.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "graphics/geometry/pathdata.h"

namespace mevane {

namespace {
constexpr std::uint8_t kTypeStart = 0;
constexpr std::uint8_t kTypeLine = 1;
constexpr std::uint8_t kTypeMask = 0x07;
constexpr std::uint8_t kTypeClose = 0x80;
// Distance of a quarter circle's control points from its end points, as a
// fraction of the radius.
constexpr float kCircleControl = 0.5522847498f;
constexpr float kCircleInset = 0.4477152502f;  // 1 - kCircleControl

TPointF Add(const TPointF& a, const TPointF& b) { return {a.X + b.X, a.Y + b.Y}; }
TPointF Sub(const TPointF& a, const TPointF& b) { return {a.X - b.X, a.Y - b.Y}; }

// One whole turn round the ellipse inscribed in (x, y, width, height) as four
// cubic quarters, from the point at the angle StartAngle (degrees, measured
// to the point as it lies on the ellipse) on in the direction of Direction:
// +1 towards +y first (clockwise on the screen), -1 the other way. The
// first point joins an open figure as an arc's does, or with LeadFrom a
// line from there leads to it. The library's own ellipse runs the other way
// and ignores the start angle of a full turn.
void AddEllipticTurn(GpPath* Path, float x, float y, float width, float height, float StartAngle, int Direction,
                     const GpPointF* LeadFrom = nullptr) {
  const double rx = width / 2.0, ry = height / 2.0, cx = x + rx, cy = y + ry;
  const double k = kCircleControl;
  // The parametric angle of the point at StartAngle; the quarters step on
  // by exact quarter turns of it.
  const double a = StartAngle * std::numbers::pi / 180;
  double c = 1, s = 0;
  if (StartAngle != 0) {
    const double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    c = std::cos(t);
    s = std::sin(t);
  }
  const auto point = [&](double C, double S) {
    return GpPointF{static_cast<float>(cx + rx * C), static_cast<float>(cy + ry * S)};
  };
  if (LeadFrom) {
    const GpPointF start = point(c, s);
    CheckGPStatus(GdipAddPathLine(Path, LeadFrom->X, LeadFrom->Y, start.X, start.Y));
  }
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double nc = -Direction * s, ns = Direction * c;  // a quarter turn on
    const GpPointF p0 = point(c, s), p1 = point(c + k * nc, s + k * ns), p2 = point(nc + k * c, ns + k * s),
                   p3 = point(nc, ns);
    CheckGPStatus(GdipAddPathBezier(Path, p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y));
    c = nc;
    s = ns;
  }
}

bool IsFullTurn(float SweepAngle) { return std::fabs(SweepAngle) >= 360; }
}  // namespace

TAMGPPath::TAMGPPath(IGPObjectOwner* AOwner) : TAMGPGraphicsObject(AOwner) {}

TAMGPPath::~TAMGPPath() { TAMGPPath::FreeHandle(); }

void* TAMGPPath::GetHandle() {
  if (!FHandle) {
    GpPath* path = nullptr;
    CheckGPStatus(GdipCreatePath(FFillMode, &path));
    FHandle = path;
    FIsModified = true;
  }
  return FHandle;
}

void TAMGPPath::FreeHandle() {
  if (FHandle) {
    GdipDeletePath(static_cast<GpPath*>(FHandle));
    FHandle = nullptr;
  }
  TAMGPGraphicsObject::FreeHandle();
}

void TAMGPPath::ReplaceNative(GpPath* Native) {
  FreeHandle();
  FHandle = Native;
  FIsModified = true;
}

void TAMGPPath::DoChange() {
  FIsModified = true;
  if (FUpdateCount <= 0) TAMGPGraphicsObject::DoChange();
}

void TAMGPPath::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) DoChange();
}

void TAMGPPath::RefreshPoints() {
  if (FIsModified) {
    FPoints = GetPathData();
    FIsModified = false;
  }
}

TAMGPPath& TAMGPPath::Clear() {
  GpPath* path = NativePath();
  CheckGPStatus(GdipResetPath(path));
  CheckGPStatus(GdipSetPathFillMode(path, FFillMode));  // a reset path fills alternate
  FLastPoint = {};
  FNeedLastPoint = false;
  FLastWasCurve = false;
  FFigureEmpty = true;
  Changed();
  return *this;
}

void TAMGPPath::SetFillMode(TGPFillMode Value) {
  FFillMode = Value;
  CheckGPStatus(GdipSetPathFillMode(NativePath(), FFillMode));
  Changed();
}

int TAMGPPath::Count() {
  int count = 0;
  CheckGPStatus(GdipGetPointCount(NativePath(), &count));
  return count;
}

TPointF TAMGPPath::LastPoint() {
  if (FNeedLastPoint && Count() > 0) {
    GpPointF p{FLastPoint.X, FLastPoint.Y};
    CheckGPStatus(GdipGetPathLastPoint(NativePath(), &p));
    FLastPoint = {p.X, p.Y};
    FNeedLastPoint = false;
  }
  return FLastPoint;
}

TAMGPPath& TAMGPPath::MoveTo(const TPointF& P) {
  StartPath();
  FLastPoint = P;
  FNeedLastPoint = false;
  FFigureEmpty = true;
  return *this;
}

TAMGPPath& TAMGPPath::MoveToRel(const TPointF& P) { return MoveTo(Add(LastPoint(), P)); }

TAMGPPath& TAMGPPath::LineTo(const TPointF& P) {
  const TPointF from = LastPoint();
  CheckGPStatus(GdipAddPathLine(NativePath(), from.X, from.Y, P.X, P.Y));
  FLastPoint = P;
  FNeedLastPoint = false;
  FLastWasCurve = false;
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::LineToRel(const TPointF& P) { return LineTo(Add(LastPoint(), P)); }

TAMGPPath& TAMGPPath::HLineTo(float X) { return LineTo(X, LastPoint().Y); }

TAMGPPath& TAMGPPath::VLineTo(float Y) { return LineTo(LastPoint().X, Y); }

TAMGPPath& TAMGPPath::HLineToRel(float X) {
  const TPointF lp = LastPoint();
  return LineTo(lp.X + X, lp.Y);
}

TAMGPPath& TAMGPPath::VLineToRel(float Y) {
  const TPointF lp = LastPoint();
  return LineTo(lp.X, lp.Y + Y);
}

TAMGPPath& TAMGPPath::CurveTo(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint) {
  return AddBezier(LastPoint(), ControlPoint1, ControlPoint2, EndPoint);
}

TAMGPPath& TAMGPPath::CurveToRel(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint) {
  const TPointF lp = LastPoint();
  return AddBezier(lp, Add(lp, ControlPoint1), Add(lp, ControlPoint2), Add(lp, EndPoint));
}

TAMGPPath& TAMGPPath::SmoothCurveTo(const TPointF& ControlPoint2, const TPointF& EndPoint) {
  // The reflection continues a curve only when the last command drew one
  // in this figure; otherwise there is no second control point to reflect.
  const TPointF lp = LastPoint();
  TPointF first = ControlPoint2;
  if (FLastWasCurve && Count() >= 3) {
    const TPointF before = GetPathData().Points[Count() - 2];
    first = Sub(Add(lp, lp), before);
  }
  return CurveTo(first, ControlPoint2, EndPoint);
}

TAMGPPath& TAMGPPath::SmoothCurveToRel(const TPointF& ControlPoint2, const TPointF& EndPoint) {
  const TPointF lp = LastPoint();
  TPointF first = ControlPoint2;
  if (FLastWasCurve && Count() >= 3) {
    const TPointF before = GetPathData().Points[Count() - 2];
    first = Sub(lp, before);
  }
  return CurveToRel(first, ControlPoint2, EndPoint);
}

TAMGPPath& TAMGPPath::StartPath() {
  CheckGPStatus(GdipStartPathFigure(NativePath()));
  FLastWasCurve = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::ClosePath() { return CloseFigure(nullptr); }

TAMGPPath& TAMGPPath::CloseFigure(const TPointF* FigureStart) {
  CheckGPStatus(GdipClosePathFigure(NativePath()));
  // The pen goes back to where the figure started: the last start point of
  // the native path, unless nothing was drawn since the last move.
  if (!FFigureEmpty) {
    if (FigureStart) {
      FLastPoint = *FigureStart;
    } else {
      const TAMGPPathData data = GetPathData();
      for (std::size_t i = data.Kinds.size(); i-- > 0;) {
        if ((data.Kinds[i].aKind & kTypeMask) == kTypeStart) {
          FLastPoint = data.Points[i];
          break;
        }
      }
    }
    FNeedLastPoint = false;
  }
  FLastWasCurve = false;
  FFigureEmpty = true;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::AddLine(float x1, float y1, float x2, float y2) {
  CheckGPStatus(GdipAddPathLine(NativePath(), x1, y1, x2, y2));
  FLastPoint = {x2, y2};
  FNeedLastPoint = false;
  FLastWasCurve = false;
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  CheckGPStatus(GdipAddPathBezier(NativePath(), x1, y1, x2, y2, x3, y3, x4, y4));
  FLastPoint = {x4, y4};
  FNeedLastPoint = false;
  FLastWasCurve = true;
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::AddArc(float x, float y, float width, float height, float StartAngle, float SweepAngle) {
  // A full turn is an open arc from the start angle, not a closed ellipse.
  if (IsFullTurn(SweepAngle))
    AddEllipticTurn(NativePath(), x, y, width, height, StartAngle, SweepAngle > 0 ? 1 : -1);
  else
    CheckGPStatus(GdipAddPathArc(NativePath(), x, y, width, height, StartAngle, SweepAngle));
  ReReadLastPoint();
  EndOfCurveRun();
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::AddPie(float x, float y, float width, float height, float StartAngle, float SweepAngle) {
  if (IsFullTurn(SweepAngle)) {
    // The centre, the radius out to the start and the whole turn, as a pie
    // of any other sweep runs.
    GpPath* path = NativePath();
    CheckGPStatus(GdipStartPathFigure(path));
    const GpPointF centre{x + width / 2, y + height / 2};
    AddEllipticTurn(path, x, y, width, height, StartAngle, SweepAngle > 0 ? 1 : -1, &centre);
    CheckGPStatus(GdipClosePathFigure(path));
  } else {
    CheckGPStatus(GdipAddPathPie(NativePath(), x, y, width, height, StartAngle, SweepAngle));
  }
  ReReadLastPoint();
  EndOfCurveRun();
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::AddEllipse(const TRectF& ARect) {
  // A closed figure of its own from (Right, centre), clockwise on the
  // screen, so that dashes start and run where strokes of circles do.
  GpPath* path = NativePath();
  CheckGPStatus(GdipStartPathFigure(path));
  AddEllipticTurn(path, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), 0, 1);
  CheckGPStatus(GdipClosePathFigure(path));
  ReReadLastPoint();
  EndOfCurveRun();
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::AddRectangle(const TRectF& ARect) {
  CheckGPStatus(GdipAddPathRectangle(NativePath(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
  ReReadLastPoint();
  EndOfCurveRun();
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::AddRectangle(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                                   TAMCornerType ACornerType) {
  const float L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  const float W = R - L, H = B - T;
  const float XR = (W - 2 * XRadius < 0) ? W / 2 : XRadius;
  const float YR = (H - 2 * YRadius < 0) ? H / 2 : YRadius;
  // Both round corner types put their control points this far in: a round
  // corner bulges like a circle quadrant, an inner round one curves in a
  // little flatter than a quarter circle about the corner.
  const float p = XR * kCircleInset, q = YR * kCircleInset;

  using enum TAMCorner;
  using enum TAMCornerType;
  // The three points of a shaped corner: two controls and the end, or the
  // corners of its straight-line form.
  struct Corner {
    TPointF a, b, c;
  };
  auto corner = [&](TAMCorner which, const TPointF& square, const TPointF& end, const Corner& round,
                    const Corner& inner, const Corner& innerLine) {
    if (!ACorners.Contains(which)) {
      LineTo(square);
      LineTo(end);
      return;
    }
    switch (ACornerType) {
      case ctBevel:
        LineTo(end);
        break;
      case ctRound:
        CurveTo(round.a, round.b, round.c);
        break;
      case ctInnerRound:
        CurveTo(inner.a, inner.b, inner.c);
        break;
      case ctInnerLine:
        LineTo(innerLine.a);
        LineTo(innerLine.b);
        LineTo(innerLine.c);
        break;
    }
  };

  BeginUpdate();
  try {
    const TPointF start{L, T + YR};
    MoveTo(start);
    corner(crTopLeft, {L, T}, {L + XR, T}, {{L, T + q}, {L + p, T}, {L + XR, T}},
           {{L + p, T + YR}, {L + XR, T + q}, {L + XR, T}}, {{L + p, T + YR}, {L + XR, T + q}, {L + XR, T}});
    LineTo(R - XR, T);
    corner(crTopRight, {R, T}, {R, T + YR}, {{R - p, T}, {R, T + q}, {R, T + YR}},
           {{R - XR, T + q}, {R - p, T + YR}, {R, T + YR}}, {{R - XR, T + q}, {R - p, T + YR}, {R, T + YR}});
    LineTo(R, B - YR);
    corner(crBottomRight, {R, B}, {R - XR, B}, {{R, B - q}, {R - p, B}, {R - XR, B}},
           {{R - p, B - YR}, {R - XR, B - q}, {R - XR, B}}, {{R - p, B - YR}, {R - XR, B - q}, {R - XR, B}});
    LineTo(L + XR, B);
    corner(crBottomLeft, {L, B}, {L, B - YR}, {{L + p, B}, {L, B - q}, {L, B - YR}},
           {{L + XR, B - q}, {L + p, B - YR}, {L, B - YR}}, {{L + XR, B - q}, {L + p, B - YR}, {L, B - YR}});
    CloseFigure(&start);  // known here: the path need not be read back
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return *this;
}

TAMGPPath& TAMGPPath::AddPolygon(const TGPPoints& Points) {
  if (Points.empty()) return *this;
  std::vector<GpPointF> pts;
  pts.reserve(Points.size());
  for (const TPointF& p : Points) pts.push_back({p.X, p.Y});
  CheckGPStatus(GdipAddPathPolygon(NativePath(), pts.data(), static_cast<int>(pts.size())));
  FLastPoint = Points.back();
  FNeedLastPoint = false;
  EndOfCurveRun();
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::Append(TAMGPPath& Path, bool Connect) {
  CheckGPStatus(GdipAddPathPath(NativePath(), Path.NativePath(), Connect ? 1 : 0));
  ReReadLastPoint();
  EndOfCurveRun();
  FFigureEmpty = false;
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::AddMarker() {
  CheckGPStatus(GdipSetPathMarker(NativePath()));
  FIsModified = true;  // the types changed, though no event is given
  return *this;
}

TAMGPPath& TAMGPPath::ClearMarkers() {
  CheckGPStatus(GdipClearPathMarkers(NativePath()));
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::ApplyMatrix(const TMatrix& M) {
  TGPMatrixHandle native = MatrixToGPMatrix(M);
  CheckGPStatus(GdipTransformPath(NativePath(), native.get()));
  ReReadLastPoint();
  EndOfCurveRun();
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::FitToRect(const TRectF& aRect) {
  const TRectF b = GetBounds();
  if (b.Width() == 0 || b.Height() == 0) return *this;
  TMatrix m = TranslationMatrix(-b.Left, -b.Top);
  m = MatrixMultiply(m, ScalingMatrix(aRect.Width() / b.Width(), aRect.Height() / b.Height()));
  m = MatrixMultiply(m, TranslationMatrix(aRect.Left, aRect.Top));
  return ApplyMatrix(m);
}

namespace {
// For each figure of the path data, whether it is closed.
std::vector<bool> ClosedFigures(const TAMGPPathData& Data) {
  std::vector<bool> closed;
  for (std::size_t i = 0; i < Data.Kinds.size(); ++i) {
    if ((Data.Kinds[i].aKind & kTypeMask) == kTypeStart || closed.empty()) closed.push_back(false);
    if (Data.Kinds[i].aKind & kTypeClose) closed.back() = true;
  }
  return closed;
}
}  // namespace

TAMGPPath& TAMGPPath::Flatten(float Flatness) {
  // The library's flattening drops the close marks of the figures; they
  // are put back, figure by figure.
  const std::vector<bool> closed = ClosedFigures(GetPathData());
  CheckGPStatus(GdipFlattenPath(NativePath(), nullptr, Flatness));
  TAMGPPathData flat = GetPathData();
  bool restored = false;
  int figure = -1;
  for (std::size_t i = 0; i < flat.Kinds.size(); ++i) {
    if ((flat.Kinds[i].aKind & kTypeMask) == kTypeStart || figure < 0) ++figure;
    const bool lastOfFigure = i + 1 == flat.Kinds.size() || (flat.Kinds[i + 1].aKind & kTypeMask) == kTypeStart;
    if (lastOfFigure && figure < static_cast<int>(closed.size()) && closed[figure] &&
        !(flat.Kinds[i].aKind & kTypeClose)) {
      flat.Kinds[i].aKind |= kTypeClose;
      restored = true;
    }
  }
  if (restored) {
    std::vector<GpPointF> pts;
    std::vector<std::uint8_t> types;
    for (std::size_t i = 0; i < flat.Points.size(); ++i) {
      pts.push_back({flat.Points[i].X, flat.Points[i].Y});
      types.push_back(flat.Kinds[i].aKind);
    }
    GpPath* path = nullptr;
    CheckGPStatus(GdipCreatePath2(pts.data(), types.data(), static_cast<int>(pts.size()), FFillMode, &path));
    if (path) ReplaceNative(path);
  }
  ReReadLastPoint();
  EndOfCurveRun();
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::Outline(float Flatness) {
  RequireOwner();
  // The library's own outline is not implemented (and flattens the path
  // before saying so): the merged figures of the non-zero area instead.
  return ReplaceByAreaFigures(fmNonZero, Flatness);
}

TAMGPPath& TAMGPPath::FlattenToArea(float Flatness) { return ReplaceByAreaFigures(FFillMode, Flatness); }

namespace {

// Twice the signed area of a closed polygon (positive: clockwise on the
// screen, y pointing down).
double DoubleArea(const QPolygonF& Polygon) {
  double area = 0;
  for (qsizetype i = 0, n = Polygon.size(); i < n; ++i) {
    const QPointF& a = Polygon[i];
    const QPointF& b = Polygon[(i + 1) % n];
    area += a.x() * b.y() - b.x() * a.y();
  }
  return area;
}

}  // namespace

QList<QPolygonF> AreaPolygons(const QPainterPath& Path) {
  // Qt merges the figures under the path's rule into ones that neither
  // cross nor overlap, filled where an odd number of them hold a point.
  QList<QPolygonF> polygons = Path.simplified().toSubpathPolygons();
  for (QPolygonF& polygon : polygons)
    if (polygon.size() > 1 && polygon.first() == polygon.last()) polygon.removeLast();  // Qt repeats the start
  // Each figure is turned by what it bounds: one inside an even number of
  // others bounds filled area and runs clockwise, one inside an odd number
  // bounds a hole and runs the other way, so that both fill rules fill the
  // same (an island in a hole winds 1 - 1 + 1).
  QList<QPolygonF> result;
  for (qsizetype i = 0; i < polygons.size(); ++i) {
    const QPolygonF& polygon = polygons[i];
    if (polygon.size() < 2) continue;
    const QPointF probe = (polygon[0] + polygon[1]) / 2;
    int depth = 0;
    for (qsizetype j = 0; j < polygons.size(); ++j)
      if (j != i && polygons[j].size() > 2 && polygons[j].containsPoint(probe, Qt::OddEvenFill)) ++depth;
    const bool reverse = (DoubleArea(polygon) < 0) == (depth % 2 == 0);
    result.append(reverse ? QPolygonF(QList<QPointF>(polygon.rbegin(), polygon.rend())) : polygon);
  }
  return result;
}

TAMGPPathData AreaFiguresData(const QList<QPolygonF>& Polygons) {
  TAMGPPathData data;
  for (const QPolygonF& polygon : Polygons) {
    const qsizetype n = polygon.size();
    for (qsizetype k = 0; k < n; ++k) {
      data.Points.push_back({static_cast<float>(polygon[k].x()), static_cast<float>(polygon[k].y())});
      std::uint8_t kind = k == 0 ? kTypeStart : kTypeLine;
      if (k == n - 1) kind |= kTypeClose;
      data.Kinds.push_back({kind});
    }
  }
  return data;
}

TAMGPPath& TAMGPPath::ReplaceByAreaFigures(TGPFillMode Rule, float Flatness) {
  std::unique_ptr<TAMGPPath> flat = Clone();
  flat->Flatten(Flatness);
  const TAMGPPathData data = flat->GetPathData();
  QPainterPath merged;
  merged.setFillRule(Rule == fmNonZero ? Qt::WindingFill : Qt::OddEvenFill);
  for (std::size_t i = 0; i < data.Points.size(); ++i) {
    const std::uint8_t kind = data.Kinds[i].aKind;
    const QPointF p(data.Points[i].X, data.Points[i].Y);
    if ((kind & kTypeMask) == kTypeStart)
      merged.moveTo(p);
    else
      merged.lineTo(p);
    if (kind & kTypeClose) merged.closeSubpath();
  }
  SetPathData(AreaFiguresData(AreaPolygons(merged)));
  ReReadLastPoint();
  return *this;
}

TAMGPPath& TAMGPPath::Reverse() {
  CheckGPStatus(GdipReversePath(NativePath()));
  ReReadLastPoint();
  EndOfCurveRun();
  Changed();
  return *this;
}

TRectF TAMGPPath::GetBounds() {
  GpRectF r{0, 0, 0, 0};
  CheckGPStatus(GdipGetPathWorldBounds(NativePath(), &r, nullptr, nullptr));
  return {r.X, r.Y, r.X + r.Width, r.Y + r.Height};
}

TRectF TAMGPPath::GetPointBounds() {
  const int n = Count();
  if (n <= 0) return {};
  // Paths of shapes are short: their points are read onto the stack.
  std::array<GpPointF, 64> few;
  std::vector<GpPointF> many;
  GpPointF* pts = few.data();
  if (n > static_cast<int>(few.size())) {
    many.resize(static_cast<std::size_t>(n));
    pts = many.data();
  }
  CheckGPStatus(GdipGetPathPoints(NativePath(), pts, n));
  TRectF r{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
  for (int i = 1; i < n; ++i) {
    r.Left = std::min(r.Left, pts[i].X);
    r.Top = std::min(r.Top, pts[i].Y);
    r.Right = std::max(r.Right, pts[i].X);
    r.Bottom = std::max(r.Bottom, pts[i].Y);
  }
  return r;
}

TAMGPPathData TAMGPPath::GetPathData() {
  const int n = Count();
  TAMGPPathData data;
  if (n <= 0) return data;
  std::vector<GpPointF> pts(static_cast<std::size_t>(n));
  std::vector<std::uint8_t> types(static_cast<std::size_t>(n));
  CheckGPStatus(GdipGetPathPoints(NativePath(), pts.data(), n));
  CheckGPStatus(GdipGetPathTypes(NativePath(), types.data(), n));
  data.Points.reserve(pts.size());
  data.Kinds.reserve(types.size());
  for (const GpPointF& p : pts) data.Points.push_back({p.X, p.Y});
  for (std::uint8_t t : types) data.Kinds.push_back({t});
  return data;
}

TAMGPPath& TAMGPPath::SetPathData(const TAMGPPathData& Data) {
  // Only as many entries as both arrays hold.
  const std::size_t n = std::min(Data.Points.size(), Data.Kinds.size());
  std::vector<GpPointF> pts;
  std::vector<std::uint8_t> types;
  pts.reserve(n);
  types.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    pts.push_back({Data.Points[i].X, Data.Points[i].Y});
    types.push_back(Data.Kinds[i].aKind);
  }
  GpPath* path = nullptr;
  if (n == 0)
    CheckGPStatus(GdipCreatePath(FFillMode, &path));
  else
    CheckGPStatus(GdipCreatePath2(pts.data(), types.data(), static_cast<int>(n), FFillMode, &path));
  if (path) ReplaceNative(path);
  FLastPoint = n > 0 ? Data.Points[n - 1] : TPointF{};
  FNeedLastPoint = false;
  FLastWasCurve = false;
  FFigureEmpty = true;
  Changed();
  return *this;
}

TAMGPPathPoint TAMGPPath::GetPoints(int Index) {
  RefreshPoints();
  return {FPoints.Kinds.at(static_cast<std::size_t>(Index)), FPoints.Points.at(static_cast<std::size_t>(Index))};
}

TAMGPPath::TPathPointEnumerator TAMGPPath::GetEnumerator() {
  RefreshPoints();
  return TPathPointEnumerator(FPoints);
}

TAMGPPath::TPointEnumerator TAMGPPath::GetValues() {
  RefreshPoints();
  return TPointEnumerator(FPoints.Points);
}

TAMGPPath::TKindEnumerator TAMGPPath::GetKinds() {
  RefreshPoints();
  return TKindEnumerator(FPoints.Kinds);
}

std::unique_ptr<TAMGPPath> TAMGPPath::Clone() const {
  auto copy = std::make_unique<TAMGPPath>(Owner());
  copy->Assign(*this);
  return copy;
}

void TAMGPPath::Assign(const TAMGPGraphicsObject& Source) {
  if (&Source == this) return;
  const auto* src = dynamic_cast<const TAMGPPath*>(&Source);
  if (!src) AssignError(Source);
  // The source's native path is made if it has none (an empty one).
  auto* source = const_cast<TAMGPPath*>(src);
  GpPath* clone = nullptr;
  CheckGPStatus(GdipClonePath(source->NativePath(), &clone));
  FFillMode = src->FFillMode;
  if (clone) ReplaceNative(clone);
  ReReadLastPoint();
  FLastWasCurve = src->FLastWasCurve;
  FFigureEmpty = src->FFigureEmpty;
  Changed();
}

void TAMGPPath::Assign(const TAMPathData& Source) {
  FreeHandle();
  FFillMode = Source.FillMode() == TAMFillMode::fmNonZero ? fmNonZero : fmEvenOdd;
  FLastPoint = {};
  FNeedLastPoint = false;
  FLastWasCurve = false;
  FFigureEmpty = true;
  BeginUpdate();
  try {
    // Each figure starts where the last move went (or, after a close, where
    // the closed figure started): known here, so a close need not read the
    // whole native path back, which made long paths quadratic.
    TPointF figureStart = FLastPoint;
    const std::vector<TAMPathPoint>& points = Source.Points();
    for (std::size_t i = 0; i < points.size(); ++i) {
      switch (points[i].Kind) {
        case TAMPathPointKind::ppMoveTo:
          MoveTo(points[i].Point);
          figureStart = points[i].Point;
          break;
        case TAMPathPointKind::ppLineTo:
          LineTo(points[i].Point);
          break;
        case TAMPathPointKind::ppCurveTo:
          // A curve is three entries; an incomplete one at the end is dropped.
          if (i + 2 < points.size()) CurveTo(points[i].Point, points[i + 1].Point, points[i + 2].Point);
          i += 2;
          break;
        case TAMPathPointKind::ppClose:
          CloseFigure(&figureStart);
          break;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TAMGPPath::AssignTo(TAMPathData& Dest) {
  Dest.BeginUpdate();
  try {
    std::unique_ptr<TAMGPPath> flat = Clone();
    flat->Flatten(0.25f);
    const TAMGPPathData data = flat->GetPathData();
    Dest.Clear();
    Dest.SetFillMode(FFillMode == fmNonZero ? TAMFillMode::fmNonZero : TAMFillMode::fmEvenOdd);
    for (std::size_t i = 0; i < data.Points.size(); ++i) {
      const std::uint8_t kind = data.Kinds[i].aKind;
      if ((kind & kTypeMask) == kTypeStart)
        Dest.MoveTo(data.Points[i]);
      else
        Dest.LineTo(data.Points[i]);
      if (kind & kTypeClose) Dest.ClosePath();
    }
  } catch (...) {
    Dest.EndUpdate();
    throw;
  }
  Dest.EndUpdate();
}

bool TAMGPPath::IsVisiblePathPoint(float x, float y) {
  RequireOwner();
  return IsVisiblePathPoint(x, y, Owner());
}

bool TAMGPPath::IsVisiblePathPoint(float x, float y, IGPObjectOwner* aCanvas) {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsVisiblePathPoint(NativePath(), x, y, aCanvas ? aCanvas->Handle() : nullptr, &result));
  return result != 0;
}

}  // namespace mevane
