#pragma once
// TAMPathData: the device-independent vector path of the program, an ordered
// list of points each tagged as a figure start, a line end, a cubic Bezier
// point or a figure close. Cubics are always three consecutive curve entries
// (control 1, control 2, end), starting at the point of the entry before.
// A close entry carries the start point of its figure.
//
// Implementation files: pathdata.cpp (model, streaming), pathtext.cpp (SVG
// path-data text), pathbuilders.cpp (shapes), pathflatten.cpp (flattening
// and SVG arcs), pathmeasure.cpp (polygons, length, hit tests).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/geometry/geometry.h"
#include "platform/core/exceptions.h"

namespace mevane {

enum class TAMPathPointKind : std::uint8_t { ppMoveTo = 0, ppLineTo = 1, ppCurveTo = 2, ppClose = 3 };
enum class TAMFillMode : std::uint8_t { fmEvenOdd = 0, fmNonZero = 1 };

struct TAMPathPoint {
  TAMPathPointKind Kind = TAMPathPointKind::ppMoveTo;
  TPointF Point;
  friend bool operator==(const TAMPathPoint&, const TAMPathPoint&) = default;
};

// A stored value that cannot be read back (a damaged "Path" blob).
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// The point FlattenToPolygon puts between figures.
inline constexpr TPointF PolygonBreakPoint{65535, 65535};

class TAMPathData {
 public:
  using TDistances = std::vector<std::vector<float>>;
  using TNotifyEvent = std::function<void(TAMPathData* Sender)>;

  static constexpr const char* DefaultFormatStr = "0.#########";

  TAMPathData();
  virtual ~TAMPathData();
  TAMPathData(const TAMPathData&) = delete;
  TAMPathData& operator=(const TAMPathData&) = delete;

  // A new, empty path of the same class.
  virtual std::unique_ptr<TAMPathData> Create() const;
  std::unique_ptr<TAMPathData> Clone() const;
  virtual void Assign(const TAMPathData& Source);
  // Adds Source's entries at the end; onto an empty path this is Assign.
  virtual void Append(const TAMPathData& Source);
  // Parses PathString as path-data text and appends it.
  void Append(const QString& PathString);

  TNotifyEvent OnChanged;

  // ---- reading
  int Count() const { return static_cast<int>(FPathData.size()); }
  // Throws EListError for an index outside 0 .. Count - 1.
  TAMPathPoint GetPoint(int AIndex) const;
  const std::vector<TAMPathPoint>& Points() const { return FPathData; }
  TPointF LastPoint() const;
  TPointF StartPoint() const { return FStartPoint; }
  TRectF GetBounds();
  bool IsEmpty();

  TAMFillMode FillMode() const { return FFillMode; }
  void SetFillMode(TAMFillMode Value);
  QString FormatStr() const { return FFormatStr; }
  // Tries the picture on a sample value first; a bad picture throws and the
  // old one stays.
  void SetFormatStr(const QString& Value);
  bool FormatStrStored() const { return FFormatStr != QLatin1String(DefaultFormatStr); }

  // ---- primitive commands (each ends with DoChange)
  void MoveTo(const TPointF& P);
  void MoveToRel(const TPointF& P);
  void LineTo(const TPointF& P);
  void LineToRel(const TPointF& P);
  void HLineTo(float X);
  void HLineToRel(float X);
  void VLineTo(float Y);
  void VLineToRel(float Y);
  void CurveTo(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint);
  void CurveToRel(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint);
  void QuadCurveTo(const TPointF& ControlPoint, const TPointF& EndPoint);
  void SmoothCurveTo(const TPointF& ControlPoint2, const TPointF& EndPoint);
  void SmoothCurveToRel(const TPointF& ControlPoint2, const TPointF& EndPoint);
  void ClosePath();
  void Clear();

  void BeginUpdate();
  void EndUpdate();

  // ---- transformations (close entries move with their figure)
  void Scale(float scaleX, float scaleY);
  void Translate(float dX, float dY);
  void ApplyMatrix(const TMatrix& M);
  void FitToRect(const TRectF& ARect);

  // ---- streamed binary property "Path": Int32 count, then count entries of
  // a kind byte and X, Y as little-endian IEEE Singles.
  bool PathStored() const { return !FPathData.empty(); }
  QByteArray WritePath() const;
  // Replaces the entries; throws EReadError (path unchanged) for a blob whose
  // size does not match its count, an unknown kind or an incomplete curve.
  void ReadPath(const QByteArray& Data);

  // ---- SVG path-data text
  QString Data() const;
  QString GetData() const { return Data(); }
  // Never throws: the first malformed command ends the parse, keeping what
  // came before it.
  void SetData(const QString& Value);
  QString SplitDataByLength(int Len, const QString& Delimiter) const;

  // ---- shape builders
  void AddPolygon(const TCanvasPoints& Poly);
  void AddPolygon(const TFPoints& Poly);
  void AddPolygons(const TPointPolygons& Poly);
  void AddPolygons(const TAMPolygons& Poly);
  void AddRectangle(const TRectF& ARect);
  void AddRectangle(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                    TAMCornerType ACornerType);
  void AddEllipse(const TRectF& ARect);
  // Angles in degrees, growing from +X toward +Y.
  void AddArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle);

  // ---- flattening
  void Flatten(float Flatness);
  // Every figure's points, PolygonBreakPoint after each; returns the path's
  // bounds size.
  TPointF FlattenToPolygon(TFPoints& Polygon, float Flatness);

  // ---- measurement and hit tests
  // Property Polygons: one polygon per figure, curves sampled as splines.
  const TAMPolygons& Polygons();
  const TAMPolygons& ToPolygons() { return Polygons(); }
  double GetLength();
  // Property Distances: cumulative distances along the whole path.
  const TDistances& Distances();
  const TDistances& GetDistances() { return Distances(); }
  bool PointInPath(const TPointF& P);
  bool PointInPath(float X, float Y);
  void AddPathOutline(const TAMPathData& P, float StrokeWidth);
  bool PointInPathOutline(const TPointF& P, float StrokeWidth);
  bool PointInPathOutline(float X, float Y, float StrokeWidth);

 protected:
  virtual void DoChange();

 private:
  void Add(TAMPathPointKind Kind, const TPointF& P);
  void Transform(const std::function<TPointF(const TPointF&)>& Map);
  void AddArcSegment(float CX, float CY, float RX, float RY, float StartAngle, float Sweep, bool LeadIn);
  void AppendArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle);
  void AddArcRadians(const TPointF& Center, const TPointF& Radius, float Start, float Sweep, bool LeadIn);
  void AddSvgArc(const TPointF& P1, const TPointF& Radius, float Angle, bool LargeArc, bool Sweep, const TPointF& P2);
  void AddSegmentOutline(const TPointF& A, const TPointF& B, float HalfWidth);
  double CalcLength();
  friend class TPathDataParser;

  int FUpdateCount = 0;
  TAMFillMode FFillMode = TAMFillMode::fmEvenOdd;
  double FLength = 0;
  TAMPolygons FPolygons;
  TDistances FDistances;
  // The literal's own data, made at compile time: path data is made for
  // every shape drawn.
  QString FFormatStr = QStringLiteral("0.#########");
  TPointF FStartPoint;
  std::vector<TAMPathPoint> FPathData;
  bool FRecalcBounds = true;
  TRectF FBounds;
};

// Brackets a path's changes in BeginUpdate / EndUpdate, closed on every exit.
class TPathUpdateGuard {
 public:
  explicit TPathUpdateGuard(TAMPathData& Path) : path_(Path) { path_.BeginUpdate(); }
  ~TPathUpdateGuard() { path_.EndUpdate(); }
  TPathUpdateGuard(const TPathUpdateGuard&) = delete;
  TPathUpdateGuard& operator=(const TPathUpdateGuard&) = delete;

 private:
  TAMPathData& path_;
};

// Free helpers of the measurement code.
bool PointInPolygon(const TFPoints& Poly, float X, float Y);
double SplineWeight(std::uint8_t Kind, double T);
// Samples a uniform B-spline (BSpline) or Catmull-Rom curve through Points,
// about one sample per Step units along each span.
void SplinePoints(const TFPoints& Points, bool BSpline, int Step, TFPoints& Result);

}  // namespace mevane
