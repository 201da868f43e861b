/*
 * Keeps a path as a flat list of entries, edits and transforms it, and converts it to and from a
 * byte stream. Drawing calls append entries, with a curve taking three in a row and a close entry
 * repeating its figure's start point. FStartPoint remembers where the open figure began, for the
 * next close. Changes to the entries end in DoChange, which drops the cached bounds, length,
 * distances and polygons and then notifies, unless an update is open. Code that touches the
 * entries directly must keep the curve triples, the start point and that final call in order.
 */
#include "graphics/geometry/pathdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "graphics/geometry/numberformat.h"

namespace mevane {

namespace {

constexpr int kEntrySize = 9;  // kind byte, X and Y as Singles

// A bound's edge widened so that the bounds keep a size; above 32768 the
// 0.001 step is below a Single's resolution, so take the next Single there.
float WidenEdge(float edge) {
  const float widened = edge + 0.001f;
  return widened != edge ? widened : std::nextafter(edge, std::numeric_limits<float>::infinity());
}

void PutUInt32(QByteArray& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetUInt32(const char* p) {
  std::uint32_t v = 0;
  // Bytes are stored lowest first on any host. The detour through unsigned char matters where char
  // is signed: 0x80 would otherwise widen to 0xFFFFFF80 and spoil the higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

void PutSingle(QByteArray& out, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutUInt32(out, bits);
}

float GetSingle(const char* p) {
  const std::uint32_t bits = GetUInt32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

TAMPathData::TAMPathData() = default;
TAMPathData::~TAMPathData() = default;

std::unique_ptr<TAMPathData> TAMPathData::Create() const { return std::make_unique<TAMPathData>(); }

std::unique_ptr<TAMPathData> TAMPathData::Clone() const {
  std::unique_ptr<TAMPathData> copy = Create();
  copy->Assign(*this);
  return copy;
}

void TAMPathData::Assign(const TAMPathData& Source) {
  if (&Source == this) return;
  FPathData = Source.FPathData;
  FStartPoint = Source.FStartPoint;
  FFillMode = Source.FFillMode;
  FFormatStr = Source.FFormatStr;
  // Must run before the caches are copied, because it clears them. Bounds are not taken over; they
  // stay marked for recalculation. The handler and the update count of this path are left alone.
  DoChange();
  // The source's caches describe the same entries: take them over.
  FLength = Source.FLength;
  FDistances = Source.FDistances;
  FPolygons = Source.FPolygons;
}

void TAMPathData::Append(const TAMPathData& Source) {
  // An empty path takes over the fill mode and format string too; a path with entries keeps its
  // own and gains just the source's entries.
  if (FPathData.empty()) {
    Assign(Source);
    return;
  }
  // When a path is appended to itself, inserting from its own vector would read through iterators
  // that the insertion invalidates, hence the copy.
  const std::vector<TAMPathPoint> entries = Source.FPathData;  // Source may be this path
  const bool sourceMoves = std::any_of(entries.begin(), entries.end(),
                                       [](const TAMPathPoint& e) { return e.Kind == TAMPathPointKind::ppMoveTo; });
  FPathData.insert(FPathData.end(), entries.begin(), entries.end());
  // The open figure is now the source's last one.
  if (sourceMoves) FStartPoint = Source.FStartPoint;
  DoChange();
}

TAMPathPoint TAMPathData::GetPoint(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError(FormatMessage("List index out of bounds (%d)", AIndex));
  return FPathData[static_cast<std::size_t>(AIndex)];
}

// After a close this is the start of the closed figure, because the close entry stores it, so
// relative commands continue from there. An empty path counts as standing at the origin.
TPointF TAMPathData::LastPoint() const { return FPathData.empty() ? TPointF{} : FPathData.back().Point; }

TRectF TAMPathData::GetBounds() {
  if (FPathData.empty()) return {};
  if (!FRecalcBounds) return FBounds;
  bool any = false;
  TRectF b;
  // Curve control points are counted like any other point, so the box can be larger than the drawn
  // curve.
  for (const TAMPathPoint& e : FPathData) {
    if (e.Kind == TAMPathPointKind::ppClose) continue;
    if (!any) {
      b = {e.Point.X, e.Point.Y, e.Point.X, e.Point.Y};
      any = true;
      continue;
    }
    b.Left = std::min(b.Left, e.Point.X);
    b.Right = std::max(b.Right, e.Point.X);
    b.Top = std::min(b.Top, e.Point.Y);
    b.Bottom = std::max(b.Bottom, e.Point.Y);
  }
  // Close entries only repeat figure starts: a path of nothing else has no
  // extent and stays (0, 0, 0, 0), which reads as empty.
  if (any) {
    // A horizontal line from (0, 5) to (10, 5) gets Bottom 5.001. This keeps IsEmpty false for
    // straight lines and single points, and gives FitToRect a size to divide by.
    if (b.Right - b.Left == 0) b.Right = WidenEdge(b.Left);
    if (b.Bottom - b.Top == 0) b.Bottom = WidenEdge(b.Top);
  }
  FBounds = b;
  FRecalcBounds = false;
  return FBounds;
}

bool TAMPathData::IsEmpty() {
  if (FPathData.empty()) return true;
  const TRectF b = GetBounds();
  return (b.Right - b.Left) * (b.Bottom - b.Top) == 0;
}

void TAMPathData::SetFillMode(TAMFillMode Value) {
  if (Value == FFillMode) return;
  FFillMode = Value;
  DoChange();
}

void TAMPathData::SetFormatStr(const QString& Value) {
  if (Value == FFormatStr) return;
  FormatFloat(Value, 123.45);  // a picture the formatter refuses throws here
  FFormatStr = Value;
}

// Appends without announcing it; callers finish with DoChange. CurveTo adds its three entries
// first, so a change handler never meets a partial curve.
void TAMPathData::Add(TAMPathPointKind Kind, const TPointF& P) { FPathData.push_back({Kind, P}); }

void TAMPathData::MoveTo(const TPointF& P) {
  Add(TAMPathPointKind::ppMoveTo, P);
  FStartPoint = P;
  DoChange();
}

void TAMPathData::MoveToRel(const TPointF& P) {
  const TPointF L = LastPoint();
  MoveTo({L.X + P.X, L.Y + P.Y});
}

void TAMPathData::LineTo(const TPointF& P) {
  Add(TAMPathPointKind::ppLineTo, P);
  DoChange();
}

void TAMPathData::LineToRel(const TPointF& P) {
  const TPointF L = LastPoint();
  LineTo({L.X + P.X, L.Y + P.Y});
}

void TAMPathData::HLineTo(float X) { LineTo({X, LastPoint().Y}); }

void TAMPathData::HLineToRel(float X) {
  const TPointF L = LastPoint();
  LineTo({L.X + X, L.Y});
}

void TAMPathData::VLineTo(float Y) { LineTo({LastPoint().X, Y}); }

void TAMPathData::VLineToRel(float Y) {
  const TPointF L = LastPoint();
  LineTo({L.X, L.Y + Y});
}

void TAMPathData::CurveTo(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint) {
  Add(TAMPathPointKind::ppCurveTo, ControlPoint1);
  Add(TAMPathPointKind::ppCurveTo, ControlPoint2);
  Add(TAMPathPointKind::ppCurveTo, EndPoint);
  DoChange();
}

void TAMPathData::CurveToRel(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint) {
  const TPointF L = LastPoint();
  CurveTo({L.X + ControlPoint1.X, L.Y + ControlPoint1.Y}, {L.X + ControlPoint2.X, L.Y + ControlPoint2.Y},
          {L.X + EndPoint.X, L.Y + EndPoint.Y});
}

void TAMPathData::QuadCurveTo(const TPointF& ControlPoint, const TPointF& EndPoint) {
  const TPointF S = LastPoint();
  const TPointF& C = ControlPoint;
  const TPointF& E = EndPoint;
  // Raises the quadratic curve to the cubic with the same shape, each control lying two thirds of
  // the way from an end point to C. From (0, 0) with control (3, 6) and end (6, 0) they become (2,
  // 4) and (4, 4).
  CurveTo({S.X / 3 + 2 * C.X / 3, S.Y / 3 + 2 * C.Y / 3}, {2 * C.X / 3 + E.X / 3, 2 * C.Y / 3 + E.Y / 3}, E);
}

void TAMPathData::SmoothCurveTo(const TPointF& ControlPoint2, const TPointF& EndPoint) {
  const TPointF L = LastPoint();
  TPointF first = L;
  // The first control mirrors the previous curve's second control in the last point: (8, 3) before
  // (10, 0) gives (12, -3), so the direction carries on without a kink. After a move, line or
  // close there is none to mirror, and the last point itself serves.
  if (FPathData.size() > 2 && FPathData.back().Kind == TAMPathPointKind::ppCurveTo) {
    const TPointF& previous = FPathData[FPathData.size() - 2].Point;
    first = {2 * L.X - previous.X, 2 * L.Y - previous.Y};
  }
  CurveTo(first, ControlPoint2, EndPoint);
}

void TAMPathData::SmoothCurveToRel(const TPointF& ControlPoint2, const TPointF& EndPoint) {
  const TPointF L = LastPoint();
  SmoothCurveTo({L.X + ControlPoint2.X, L.Y + ControlPoint2.Y}, {L.X + EndPoint.X, L.Y + EndPoint.Y});
}

void TAMPathData::ClosePath() {
  Add(TAMPathPointKind::ppClose, FStartPoint);
  DoChange();
}

void TAMPathData::Clear() {
  FPathData.clear();
  // A figure that follows without a move starts at the origin, not at the
  // start of whatever was cleared.
  FStartPoint = {};
  DoChange();
}

void TAMPathData::BeginUpdate() { ++FUpdateCount; }

void TAMPathData::EndUpdate() {
  // Updates nest, and only the outermost end notifies. An end without a matching begin is ignored,
  // so the count cannot drop below zero. The notification comes even if nothing changed in
  // between.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) DoChange();
}

void TAMPathData::DoChange() {
  // Caches always follow the entries; only the notification waits for the
  // end of an update.
  FRecalcBounds = true;
  FLength = 0;
  FDistances.clear();
  FPolygons.clear();
  if (FUpdateCount > 0) return;
  if (OnChanged) OnChanged(this);
}

void TAMPathData::Transform(const std::function<TPointF(const TPointF&)>& Map) {
  if (FPathData.empty()) return;
  // Close entries hold their figure's start: they move with it, so that
  // LastPoint and the outline code see where the figure now starts.
  for (TAMPathPoint& e : FPathData) e.Point = Map(e.Point);
  // The open figure's start has to move as well, or a later ClosePath would store the old
  // position.
  FStartPoint = Map(FStartPoint);
  DoChange();
}

void TAMPathData::Scale(float scaleX, float scaleY) {
  Transform([=](const TPointF& p) { return TPointF{p.X * scaleX, p.Y * scaleY}; });
}

void TAMPathData::Translate(float dX, float dY) {
  Transform([=](const TPointF& p) { return TPointF{p.X + dX, p.Y + dY}; });
}

void TAMPathData::ApplyMatrix(const TMatrix& M) {
  Transform([&M](const TPointF& p) { return VectorToPointF(TransformVector(M, PointFToVector(p, 1))); });
}

void TAMPathData::FitToRect(const TRectF& ARect) {
  const TRectF B = GetBounds();
  const float BW = B.Right - B.Left;
  const float BH = B.Bottom - B.Top;
  // Bounds without a size come from a path that has no extent, and they would be divided by below.
  if (BW == 0 || BH == 0) return;
  // Factors apply from left to right: move the bounds to the origin, scale, move to the target.
  // With bounds from 10 to 30 and a target from 100 to 140, x = 15 becomes 5, then 10, then 110.
  // The axes scale independently, so proportions may change.
  ApplyMatrix(
      MatrixMultiply(MatrixMultiply(TranslationMatrix(-B.Left, -B.Top),
                                    ScalingMatrix((ARect.Right - ARect.Left) / BW, (ARect.Bottom - ARect.Top) / BH)),
                     TranslationMatrix(ARect.Left, ARect.Top)));
}

QByteArray TAMPathData::WritePath() const {
  QByteArray out;
  out.reserve(4 + kEntrySize * static_cast<qsizetype>(FPathData.size()));
  // Layout is a 4-byte count followed by 9 bytes per entry, so two entries take 22 bytes. Fill
  // mode and format string are not part of it.
  PutUInt32(out, static_cast<std::uint32_t>(FPathData.size()));
  for (const TAMPathPoint& e : FPathData) {
    // The enumerator's number is what gets stored, so renumbering TAMPathPointKind would change
    // the meaning of existing data.
    out.append(static_cast<char>(e.Kind));
    PutSingle(out, e.Point.X);
    PutSingle(out, e.Point.Y);
  }
  return out;
}

void TAMPathData::ReadPath(const QByteArray& Data) {
  if (Data.size() < 4) throw EReadError("Stream read error");
  const auto count = static_cast<std::int32_t>(GetUInt32(Data.constData()));
  // The size must match the count exactly, which also bounds the allocation below by the data at
  // hand. The product is formed in long long because nine times a large count does not fit 32
  // bits.
  if (count < 0 || static_cast<long long>(Data.size()) - 4 != static_cast<long long>(count) * kEntrySize)
    throw EReadError("Stream read error");
  // Entries are collected aside and moved in at the end, so data that fails halfway leaves the
  // path as it was.
  std::vector<TAMPathPoint> entries(static_cast<std::size_t>(count));
  int curveRun = 0;
  TPointF start;
  for (std::int32_t i = 0; i < count; ++i) {
    const char* p = Data.constData() + 4 + static_cast<qsizetype>(i) * kEntrySize;
    const auto kind = static_cast<unsigned char>(p[0]);
    if (kind > static_cast<unsigned char>(TAMPathPointKind::ppClose)) throw EReadError("Invalid property value");
    TAMPathPoint& e = entries[static_cast<std::size_t>(i)];
    e.Kind = static_cast<TAMPathPointKind>(kind);
    e.Point = {GetSingle(p + 1), GetSingle(p + 5)};
    if (e.Kind == TAMPathPointKind::ppCurveTo) {
      ++curveRun;
    } else {
      // Curve entries must come in threes, checked whenever a run ends and again after the loop
      // for a run that reaches the end of the data. SmoothCurveTo, for one, relies on whole
      // triples when it looks back one entry.
      if (curveRun % 3 != 0) throw EReadError("Invalid property value");
      curveRun = 0;
    }
    if (e.Kind == TAMPathPointKind::ppMoveTo) start = e.Point;
  }
  if (curveRun % 3 != 0) throw EReadError("Invalid property value");
  FPathData = std::move(entries);
  // The start of the last move, or the origin if the data has none, so a ClosePath after loading
  // returns to the right point.
  FStartPoint = start;
  DoChange();
}

}  // namespace mevane
