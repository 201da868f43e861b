#pragma once
// TAMGPPath: a native GDI+ path with pen-position drawing commands (moves,
// lines, cubic and smooth curves), shapes, transforms, hit tests and its
// points and types read back as arrays or enumerated. Every command answers
// the path so that calls chain.

#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <memory>

#include "graphics/gdiplus/gpobject.h"

namespace mevane {

class TAMPathData;
class TAMGPFont;
class TAMGPStringFormat;

class TAMGPPath : public TAMGPGraphicsObject {
 public:
  explicit TAMGPPath(IGPObjectOwner* AOwner);
  ~TAMGPPath() override;
  const char* ClassName() const override { return "TAMGPPath"; }

  void* GetHandle() override;
  GpPath* NativePath() { return static_cast<GpPath*>(GetHandle()); }
  void FreeHandle() override;
  void Assign(const TAMGPGraphicsObject& Source) override;
  void Assign(const TAMPathData& Source);
  // Writes the path, flattened, into Dest (one figure per closed or open
  // polygon), together with the fill mode.
  void AssignTo(TAMPathData& Dest);
  // A new path with the same owner and fill mode and a copy of the figures.
  std::unique_ptr<TAMGPPath> Clone() const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Modified() { FIsModified = true; }
  virtual void RefreshPoints();
  TAMGPPath& Clear();
  TGPFillMode FillMode() const { return FFillMode; }
  void SetFillMode(TGPFillMode Value);
  int Count();
  TPointF LastPoint();

  // Pen-position commands.
  TAMGPPath& MoveTo(const TPointF& P);
  TAMGPPath& MoveTo(float x1, float y1) { return MoveTo(TPointF{x1, y1}); }
  TAMGPPath& MoveToRel(const TPointF& P);
  TAMGPPath& LineTo(const TPointF& P);
  TAMGPPath& LineTo(float x1, float y1) { return LineTo(TPointF{x1, y1}); }
  TAMGPPath& LineToRel(const TPointF& P);
  TAMGPPath& HLineTo(float X);
  TAMGPPath& VLineTo(float Y);
  TAMGPPath& HLineToRel(float X);
  TAMGPPath& VLineToRel(float Y);
  TAMGPPath& CurveTo(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint);
  TAMGPPath& CurveToRel(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint);
  TAMGPPath& SmoothCurveTo(const TPointF& ControlPoint2, const TPointF& EndPoint);
  TAMGPPath& SmoothCurveToRel(const TPointF& ControlPoint2, const TPointF& EndPoint);
  TAMGPPath& StartPath();
  TAMGPPath& ClosePath();

  // Shapes.
  TAMGPPath& AddLine(float x1, float y1, float x2, float y2);
  TAMGPPath& AddLine(const TPointF& Pt1, const TPointF& Pt2) { return AddLine(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y); }
  TAMGPPath& AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  TAMGPPath& AddBezier(const TPointF& Pt1, const TPointF& Pt2, const TPointF& Pt3, const TPointF& Pt4) {
    return AddBezier(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y, Pt3.X, Pt3.Y, Pt4.X, Pt4.Y);
  }
  TAMGPPath& AddArc(float x, float y, float width, float height, float StartAngle, float SweepAngle);
  TAMGPPath& AddPie(float x, float y, float width, float height, float StartAngle, float SweepAngle);
  TAMGPPath& AddEllipse(const TRectF& ARect);
  TAMGPPath& AddRectangle(const TRectF& ARect);
  TAMGPPath& AddRectangle(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                          TAMCornerType ACornerType);
  TAMGPPath& AddPolygon(const TGPPoints& Points);
  TAMGPPath& Append(TAMGPPath& Path, bool Connect);
  TAMGPPath& AddMarker();
  TAMGPPath& ClearMarkers();

  // Transforms and conversions.
  TAMGPPath& ApplyMatrix(const TMatrix& M);
  TAMGPPath& FitToRect(const TRectF& aRect);
  TAMGPPath& Flatten(float Flatness);
  // The outline of the area the path fills under the non-zero rule, as
  // flattened figures. Needs an owner canvas.
  TAMGPPath& Outline(float Flatness);
  // Replaces the figures by flattened ones that bound what the path fills
  // under its own fill mode, neither crossing nor overlapping, and turned so
  // that either fill mode fills them alike: the library's regions and clips
  // do not honour a path's fill mode.
  TAMGPPath& FlattenToArea(float Flatness);
  TAMGPPath& Reverse();
  TRectF GetBounds();
  // The bounds of the points, curves' control points included: a cheap
  // superset of GetBounds, equal to it for lines, with the same zero extents.
  TRectF GetPointBounds();
  TAMGPPathData GetPathData();
  TAMGPPath& SetPathData(const TAMGPPathData& Data);
  TAMGPPathPoint GetPoints(int Index);
  TAMGPPathPoint Points(int Index) { return GetPoints(Index); }

  // Hit tests: with the owner canvas's graphics (needs an owner), or with
  // the given canvas's (none when nil).
  bool IsVisiblePathPoint(float x, float y);
  bool IsVisiblePathPoint(const TPointF& Pt) { return IsVisiblePathPoint(Pt.X, Pt.Y); }
  bool IsVisiblePathPoint(float x, float y, IGPObjectOwner* aCanvas);
  bool IsVisiblePathPoint(const TPointF& Pt, IGPObjectOwner* aCanvas) {
    return IsVisiblePathPoint(Pt.X, Pt.Y, aCanvas);
  }

  // Operations that need a pen or a font (gppathwiden.cpp, with the canvas).
  // The text's figures, laid out in aRect.
  TAMGPPath& AddText(const TRectF& aRect, const QString& Text, TAMGPFont& Font, TAMGPStringFormat& StringFormat);
  // Replaces the path by the outline of its stroke with the owner canvas's
  // pen (needs an owner): its width, joins, start, end and dash caps,
  // dashes, alignment and matrix. Curves are flattened to within Flatness;
  // the figures fill alike under either fill mode.
  TAMGPPath& Widen(float Flatness);
  // Whether the point lies on the stroked outline: with the owner's pen and
  // graphics (needs an owner), or with aPen and aCanvas's graphics (none
  // when nil).
  bool IsOutlineVisiblePathPoint(float x, float y);
  bool IsOutlineVisiblePathPoint(const TPointF& Pt) { return IsOutlineVisiblePathPoint(Pt.X, Pt.Y); }
  bool IsOutlineVisiblePathPoint(float x, float y, TAMGPPen& aPen, IGPObjectOwner* aCanvas);
  bool IsOutlineVisiblePathPoint(const TPointF& Pt, TAMGPPen& aPen, IGPObjectOwner* aCanvas) {
    return IsOutlineVisiblePathPoint(Pt.X, Pt.Y, aPen, aCanvas);
  }

  // Enumerators over a snapshot of the points and types.
  class TPathPointEnumerator {
   public:
    explicit TPathPointEnumerator(TAMGPPathData List) : FList(std::move(List)) {}
    bool MoveNext() { return ++Index < static_cast<int>(FList.Points.size()); }
    TAMGPPathPoint GetCurrent() const { return {FList.Kinds[Index], FList.Points[Index]}; }
    int Index = -1;

   private:
    TAMGPPathData FList;
  };
  class TPointEnumerator {
   public:
    explicit TPointEnumerator(TGPPoints List) : FList(std::move(List)) {}
    bool MoveNext() { return ++Index < static_cast<int>(FList.size()); }
    TPointF GetCurrent() const { return FList[Index]; }
    int Index = -1;

   private:
    TGPPoints FList;
  };
  class TKindEnumerator {
   public:
    explicit TKindEnumerator(TGPPathPointKindArray List) : FList(std::move(List)) {}
    bool MoveNext() { return ++Index < static_cast<int>(FList.size()); }
    TAMGPPathPointKind GetCurrent() const { return FList[Index]; }
    int Index = -1;

   private:
    TGPPathPointKindArray FList;
  };
  TPathPointEnumerator GetEnumerator();
  TPointEnumerator GetValues();
  TKindEnumerator GetKinds();

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TAMGPPath>(AOwner);
  }
  void DoChange() override;

 private:
  void Changed() { DoChange(); }
  void ReReadLastPoint() { FNeedLastPoint = true; }
  // The commands that leave the pen somewhere GDI+ decides: the next
  // smooth curve has no curve to continue from.
  void EndOfCurveRun() { FLastWasCurve = false; }
  void ReplaceNative(GpPath* Native);
  // The figures of the area the path fills under Rule (see FlattenToArea).
  TAMGPPath& ReplaceByAreaFigures(TGPFillMode Rule, float Flatness);
  // ClosePath with the figure's start point known to the caller (nil: read
  // from the native path, which copies the whole path).
  TAMGPPath& CloseFigure(const TPointF* FigureStart);

  bool FIsModified = false;
  TAMGPPathData FPoints;
  TPointF FLastPoint;
  bool FNeedLastPoint = false;
  int FUpdateCount = 0;
  TGPFillMode FFillMode = fmEvenOdd;
  // The last command was a cubic curve of the current figure, so the point
  // before the last is its second control point.
  bool FLastWasCurve = false;
  // A move happened and no point was added since.
  bool FFigureEmpty = true;
};

// The figures of what Path fills under its fill rule, flat, neither
// crossing nor overlapping, each closed (its start not repeated) and turned
// so that either fill rule fills them alike.
QList<QPolygonF> AreaPolygons(const QPainterPath& Path);
// Polygons as closed figures of path data.
TAMGPPathData AreaFiguresData(const QList<QPolygonF>& Polygons);

}  // namespace mevane
