// The canvas's drawing operations: lines, arcs, ellipses, rectangles with
// shaped corners, paths and text, each through the opacity protocol.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/geometry/pathdata.h"
#include "platform/core/rounding.h"

namespace mevane {

namespace {

// Nothing is drawn at an opacity of 0 or below (or NaN).
bool Invisible(float Opacity) { return !(Opacity > 0); }

// The object to draw with under the opacity protocol: at opacity 1 or more
// the caller's own object, prepared (which leaves its colours as they are);
// below 1 a prepared clone, freed when the drawing ends.
template <typename T>
class TPreparedObject {
 public:
  TPreparedObject(T& Source, const TRectF& Bounds, float Opacity) {
    if (Opacity >= 1) {
      FTarget = static_cast<T*>(Source.Prepare(Bounds, Opacity));
    } else {
      FClone = Source.template CloneAs<T>();
      FTarget = static_cast<T*>(FClone->Prepare(Bounds, Opacity));
    }
  }
  T& operator*() const { return *FTarget; }
  T* operator->() const { return FTarget; }

 private:
  std::unique_ptr<T> FClone;
  T* FTarget = nullptr;
};

// The same protocol for a brush that goes through the radial pre-pass,
// which prepares it itself.
std::unique_ptr<TAMGPBrush> CloneBelowOne(TAMGPBrush& Source, float Opacity, TAMGPBrush*& Use) {
  if (Opacity >= 1) {
    Use = &Source;
    return nullptr;
  }
  std::unique_ptr<TAMGPBrush> clone = Source.CloneAs<TAMGPBrush>();
  Use = clone.get();
  return clone;
}

bool IsRadial(const TAMGPBrush& Brush) { return Brush.Kind() == bkGradient && Brush.Gradient().Style() == gsRadial; }

TRectF NormalizedRect(const TPointF& A, const TPointF& B) {
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

// Whether the clip's bounds are the library's infinite rectangle: no clip,
// or (rarely) an infinite one with holes. Unlike the exact test below it
// copies nothing.
bool ClipBoundsAreInfinite(GpGraphics* G) {
  constexpr float InfiniteStart = -4194304.0f, InfiniteLength = 8388608.0f;
  GpRectF bounds{};
  CheckGPStatus(GdipGetClipBounds(G, &bounds));
  return bounds.X == InfiniteStart && bounds.Y == InfiniteStart && bounds.Width == InfiniteLength &&
         bounds.Height == InfiniteLength;
}

// Whether the native graphics has a clip (a finite one).
bool ClipIsSet(GpGraphics* G) {
  if (!ClipBoundsAreInfinite(G)) return true;
  GpRegion* clip = nullptr;
  CheckGPStatus(GdipCreateRegion(&clip));
  GpBOOL infinite = 0;
  GpStatus status = GdipGetClip(G, clip);
  if (status == Ok) status = GdipIsInfiniteRegion(clip, G, &infinite);
  GdipDeleteRegion(clip);
  CheckGPStatus(status);
  return !infinite;
}

struct TNativePathDeleter {
  void operator()(GpPath* P) const { GdipDeletePath(P); }
};

// Whether the whole shape P lies in the ellipse inscribed in Bounds (its own
// bounds), up to Tolerance (in P's units) past the ellipse's edge.
bool InsideInscribedEllipse(TAMGPPath& P, const TRectF& Bounds, float Tolerance) {
  const double rx = Bounds.Width() / 2.0, ry = Bounds.Height() / 2.0;
  if (!(rx > 0) || !(ry > 0)) return false;
  const double cx = Bounds.Left + rx, cy = Bounds.Top + ry;
  GpPath* clone = nullptr;
  CheckGPStatus(GdipClonePath(P.NativePath(), &clone));
  const std::unique_ptr<GpPath, TNativePathDeleter> flat(clone);
  CheckGPStatus(GdipFlattenPath(flat.get(), nullptr, 0.25f));
  int count = 0;
  CheckGPStatus(GdipGetPointCount(flat.get(), &count));
  if (count <= 0) return false;
  std::vector<GpPointF> points(static_cast<std::size_t>(count));
  CheckGPStatus(GdipGetPathPoints(flat.get(), points.data(), count));
  // A point d outside the edge gives about 1 + 2d / r.
  const double limit = 1 + 2 * Tolerance / std::min(rx, ry);
  return std::all_of(points.begin(), points.end(), [&](const GpPointF& p) {
    const double x = (p.X - cx) / rx, y = (p.Y - cy) / ry;
    return x * x + y * y <= limit;
  });
}

// Restores the clip from a snapshot on every way out.
class TClipRestorer {
 public:
  explicit TClipRestorer(TGPCanvas& Canvas) : FCanvas(Canvas), FSnapshot(TAMGPRegion::ClipSnapshot(&Canvas)) {}
  ~TClipRestorer() {
    try {
      FCanvas.ClipRegion().Assign(*FSnapshot);
    } catch (...) {
      // Nothing sensible to do while unwinding; the clip stays as it is.
    }
  }
  TClipRestorer(const TClipRestorer&) = delete;
  TClipRestorer& operator=(const TClipRestorer&) = delete;

 private:
  TGPCanvas& FCanvas;
  std::unique_ptr<TAMGPRegion> FSnapshot;
};

// A native solid brush for one fill.
class TSolidFill {
 public:
  explicit TSolidFill(TAMGPColor Color) { CheckGPStatus(GdipCreateSolidFill(Color, &FBrush)); }
  ~TSolidFill() {
    if (FBrush) GdipDeleteBrush(FBrush);
  }
  TSolidFill(const TSolidFill&) = delete;
  TSolidFill& operator=(const TSolidFill&) = delete;
  GpBrush* get() const { return FBrush; }

 private:
  GpBrush* FBrush = nullptr;
};

}  // namespace

// ---- lines and arcs --------------------------------------------------------------------

void TGPCanvas::DrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity) {
  DrawLine(APt1, APt2, AOpacity, *FPen);
}

void TGPCanvas::DrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity, TAMGPPen& ABrush) {
  if (ABrush.Kind() == bkNone || Invisible(AOpacity)) return;
  GpGraphics* g = Ready();
  // The bounds of the line, whichever way it runs: a gradient fitted to an
  // inside-out rectangle would leave the line empty.
  const TPreparedObject<TAMGPPen> pen(ABrush, NormalizedRect(APt1, APt2), AOpacity);
  CheckGPStatus(GdipDrawLine(g, pen->NativePen(), APt1.X, APt1.Y, APt2.X, APt2.Y));
}

void TGPCanvas::DrawLine(const TPoint& APt1, const TPoint& APt2, float AOpacity) {
  DrawLine(PointToPointF(APt1), PointToPointF(APt2), AOpacity, *FPen);
}

void TGPCanvas::DrawLine(const TPoint& APt1, const TPoint& APt2, float AOpacity, TAMGPPen& ABrush) {
  DrawLine(PointToPointF(APt1), PointToPointF(APt2), AOpacity, ABrush);
}

void TGPCanvas::DrawArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                        float AOpacity) {
  DrawArc(Center, Radius, StartAngle, SweepAngle, AOpacity, *FPen);
}

void TGPCanvas::DrawArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                        float AOpacity, TAMGPPen& ABrush) {
  TAMPathData path;
  path.AddArc(Center, Radius, StartAngle, SweepAngle);
  DrawPath(path, AOpacity, ABrush);
}

void TGPCanvas::FillArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                        float AOpacity) {
  FillArc(Center, Radius, StartAngle, SweepAngle, AOpacity, *FBrush);
}

void TGPCanvas::FillArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                        float AOpacity, TAMGPBrush& ABrush) {
  TAMPathData path;
  path.AddArc(Center, Radius, StartAngle, SweepAngle);
  FillPath(path, AOpacity, ABrush);
}

void TGPCanvas::LineTo(int X, int Y) {
  DrawLine(FPenPos, TPoint{X, Y}, 1.0f, *FPen);
  FPenPos = {X, Y};
}

void TGPCanvas::Polyline(const TCanvasPoints& Points) {
  if (Points.empty()) return;
  TAMGPPath path(this);
  path.MoveTo(PointToPointF(Points[0]));
  for (std::size_t i = 1; i < Points.size(); ++i) path.LineTo(PointToPointF(Points[i]));
  DrawPath(path, 1.0f, *FPen);
}

void TGPCanvas::Polygon(const TCanvasPoints& Points) {
  if (Points.empty()) return;
  TAMGPPath path(this);
  path.MoveTo(PointToPointF(Points[0]));
  for (std::size_t i = 1; i < Points.size(); ++i) path.LineTo(PointToPointF(Points[i]));
  path.ClosePath();
  DrawPath(path, 1.0f, *FPen);
}

void TGPCanvas::PolyBezier(const TCanvasPoints& Points) {
  if (Points.size() < 4) return;
  TAMGPPath path(this);
  path.AddBezier(PointToPointF(Points[0]), PointToPointF(Points[1]), PointToPointF(Points[2]),
                 PointToPointF(Points[3]));
  for (std::size_t i = 4; i + 2 < Points.size(); i += 3)
    path.CurveTo(PointToPointF(Points[i]), PointToPointF(Points[i + 1]), PointToPointF(Points[i + 2]));
  DrawPath(path, 1.0f, *FPen);
}

void TGPCanvas::PolyBezierTo(const TCanvasPoints& Points) {
  if (Points.size() < 4) return;
  TAMGPPath path(this);
  path.AddBezier(PointToPointF(Points[0]), PointToPointF(Points[1]), PointToPointF(Points[2]),
                 PointToPointF(Points[3]));
  for (std::size_t i = 4; i + 2 < Points.size(); i += 3)
    path.CurveToRel(PointToPointF(Points[i]), PointToPointF(Points[i + 1]), PointToPointF(Points[i + 2]));
  DrawPath(path, 1.0f, *FPen);
}

// ---- ellipses ------------------------------------------------------------------------------

void TGPCanvas::DrawEllipse(const TRectF& ARect, float AOpacity) { DrawEllipse(ARect, AOpacity, *FPen); }

void TGPCanvas::DrawEllipse(const TRectF& ARect, float AOpacity, TAMGPPen& ABrush) {
  if (ABrush.Kind() == bkNone || Invisible(AOpacity)) return;
  GpGraphics* g = Ready();
  if (ABrush.Dash() != sdSolid) {
    // The library strokes its ellipse the other way round: dashes start and
    // run where they do on the path's clockwise ellipse.
    TAMGPPath path(this);
    path.AddEllipse(ARect);
    const TPreparedObject<TAMGPPen> pen(ABrush, ARect, AOpacity);
    CheckGPStatus(GdipDrawPath(g, pen->NativePen(), path.NativePath()));
    return;
  }
  const TPreparedObject<TAMGPPen> pen(ABrush, ARect, AOpacity);
  CheckGPStatus(GdipDrawEllipse(g, pen->NativePen(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
}

void TGPCanvas::FillEllipse(const TRectF& ARect, float AOpacity) { FillEllipse(ARect, AOpacity, *FBrush); }

void TGPCanvas::FillEllipse(const TRectF& ARect, float AOpacity, TAMGPBrush& ABrush) {
  if (ABrush.Kind() == bkNone || Invisible(AOpacity)) return;
  GpGraphics* g = Ready();
  const TPreparedObject<TAMGPBrush> brush(ABrush, ARect, AOpacity);
  CheckGPStatus(GdipFillEllipse(g, brush->NativeBrush(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
}

void TGPCanvas::Ellipse(int X1, int Y1, int X2, int Y2, float Opacity) {
  const TRectF r = RectToRectF({X1, Y1, X2, Y2});
  FillEllipse(r, Opacity, *FBrush);
  DrawEllipse(r, Opacity, *FPen);
}

// ---- rectangles -----------------------------------------------------------------------------

void TGPCanvas::DrawRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                         TAMCornerType ACornerType) {
  DrawRect(ARect, XRadius, YRadius, ACorners, AOpacity, *FPen, ACornerType);
}

void TGPCanvas::DrawRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                         TAMGPPen& ABrush, TAMCornerType ACornerType) {
  if (ABrush.Kind() == bkNone || Invisible(AOpacity)) return;
  Ready();
  if (AOpacity >= 1) {
    DrawRectShape(ARect, XRadius, YRadius, ACorners, AOpacity, ABrush, ACornerType);
  } else {
    const std::unique_ptr<TAMGPPen> clone = ABrush.CloneAs<TAMGPPen>();
    DrawRectShape(ARect, XRadius, YRadius, ACorners, AOpacity, *clone, ACornerType);
  }
}

void TGPCanvas::DrawRectShape(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                              float AOpacity, TAMGPPen& APen, TAMCornerType ACornerType) {
  if (APen.Kind() == bkNone) return;
  if ((XRadius != 0 || YRadius != 0) && !ACorners.Empty()) {
    TAMGPPath path(this);
    path.AddRectangle(ARect, XRadius, YRadius, ACorners, ACornerType);
    // The pen passed in is already the one to draw with: a clone below
    // opacity 1, which DrawPath clones once more and prepares.
    DrawPath(path, AOpacity, APen);
  } else {
    DrawPlainRect(ARect, AOpacity, APen);
  }
}

void TGPCanvas::DrawPlainRect(const TRectF& ARect, float AOpacity, TAMGPPen& APen) {
  GpGraphics* g = Ready();
  TAMGPPen* pen = static_cast<TAMGPPen*>(APen.Prepare(ARect, AOpacity));
  CheckGPStatus(GdipDrawRectangle(g, pen->NativePen(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
}

void TGPCanvas::FillRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                         TAMCornerType ACornerType) {
  FillRect(ARect, XRadius, YRadius, ACorners, AOpacity, *FBrush, ACornerType);
}

void TGPCanvas::FillRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                         TAMGPBrush& ABrush, TAMCornerType ACornerType) {
  if (ABrush.Kind() == bkNone || Invisible(AOpacity)) return;
  Ready();
  if ((XRadius != 0 || YRadius != 0) && !ACorners.Empty())
    FillRoundRect(ARect, XRadius, YRadius, ACorners, AOpacity, ABrush, ACornerType);
  else
    FillPlainRect(ARect, AOpacity, ABrush);
}

void TGPCanvas::FillRoundRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                              float AOpacity, TAMGPBrush& ABrush, TAMCornerType ACornerType) {
  if (ARect.Width() == 0 || ARect.Height() == 0) return;
  TAMGPPath path(this);
  path.AddRectangle(ARect, XRadius, YRadius, ACorners, ACornerType);
  FillPath(path, AOpacity, ABrush);
}

void TGPCanvas::FillPlainRect(const TRectF& ARect, float AOpacity, TAMGPBrush& ABrush) {
  if (ARect.Width() == 0 || ARect.Height() == 0) return;
  GpGraphics* g = Ready();
  TAMGPBrush* use = nullptr;
  const std::unique_ptr<TAMGPBrush> clone = CloneBelowOne(ABrush, AOpacity, use);
  if (IsRadial(*use)) {
    FillRadialRect(ARect, AOpacity, *use);
    return;
  }
  use = static_cast<TAMGPBrush*>(use->Prepare(ARect, AOpacity));
  CheckGPStatus(GdipFillRectangle(g, use->NativeBrush(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
}

void TGPCanvas::FillRect(const TRectF& aRect, float Opacity) {
  FillRect(aRect, 0, 0, TAMCorners{}, Opacity, *FBrush, TAMCornerType::ctRound);
}

void TGPCanvas::FillRect(const TRect& Rect) {
  FillRect(RectToRectF(Rect), 0, 0, TAMCorners{}, 1.0f, *FBrush, TAMCornerType::ctRound);
}

void TGPCanvas::FrameRect(const TRect& Rect) {
  // Only a canvas with a brush frames, though the frame is the pen's: the
  // outline half a pixel in, on the pixels along the rectangle's edge.
  RequiredState({csHandleValid, csBrushValid});
  if (FBrush->Kind() == bkNone) return;
  const TRectF r{Rect.Left + 0.5f, Rect.Top + 0.5f, Rect.Right - 0.5f, Rect.Bottom - 0.5f};
  DrawRect(r, 0, 0, TAMCorners{}, 1.0f, *FPen, TAMCornerType::ctRound);
}

void TGPCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  const TRectF r = RectToRectF({X1, Y1, X2, Y2});
  FillRect(r, 0, 0, TAMCorners{}, 1.0f, *FBrush, TAMCornerType::ctRound);
  DrawRect(r, 0, 0, TAMCorners{}, 1.0f, *FPen, TAMCornerType::ctRound);
}

void TGPCanvas::DrawDashRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                             float AOpacity, TAMGPColor AColor) {
  TAMGPPen pen(this);
  pen.SetKind(bkSolid);
  pen.SetColor(AColor);
  pen.SetThickness(1.0f);
  pen.SetDash(sdDash);
  DrawRect(ARect, XRadius, YRadius, ACorners, AOpacity, pen, TAMCornerType::ctRound);
}

void TGPCanvas::DrawFocusRect(const TRectF& Rect) { DrawDashRect(Rect, 0, 0, TAMCorners{}, 1.0f, 0xFF808080); }

void TGPCanvas::DrawFocusRect(const TRect& Rect) { DrawFocusRect(RectToRectF(Rect)); }

void TGPCanvas::DrawRectSides(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                              float AOpacity, const TAMSides& ASides, TAMCornerType ACornerType) {
  DrawRectSides(ARect, XRadius, YRadius, ACorners, AOpacity, ASides, *FPen, ACornerType);
}

void TGPCanvas::DrawRectSides(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                              float AOpacity, const TAMSides& ASides, TAMGPPen& ABrush, TAMCornerType ACornerType) {
  const float L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  float rx = XRadius;
  if ((R - L) - 2 * rx < 0 && rx != 0) rx = (R - L) / 2;
  const float hx = rx / 2;
  float ry = YRadius;
  if ((B - T) - 2 * ry < 0 && ry != 0) ry = (B - T) / 2;
  const float hy = ry / 2;
  const bool top = ASides.Contains(TAMSide::sdTop), left = ASides.Contains(TAMSide::sdLeft),
             bottom = ASides.Contains(TAMSide::sdBottom), right = ASides.Contains(TAMSide::sdRight);

  TAMGPPath path(this);
  auto to = [&path](float x, float y, bool draw) {
    if (draw)
      path.LineTo(x, y);
    else
      path.MoveTo(x, y);
  };
  auto curve = [&path](float x1, float y1, float x2, float y2, float x3, float y3) {
    path.CurveTo({x1, y1}, {x2, y2}, {x3, y3});
  };
  using enum TAMCornerType;

  path.MoveTo(L, T + ry);
  // Top-left.
  if (ACorners.Contains(TAMCorner::crTopLeft)) {
    switch (ACornerType) {
      case ctBevel:
        path.LineTo(L + rx, T);
        break;
      case ctInnerRound:
        curve(L + hx, T + ry, L + rx, T + hy, L + rx, T);
        break;
      case ctInnerLine:
        path.LineTo(L + hx, T + ry).LineTo(L + rx, T + hy).LineTo(L + rx, T);
        break;
      case ctRound:
        curve(L, T + hy, L + hx, T, L + rx, T);
        break;
    }
  } else {
    to(L, T, left);
    to(L + rx, T, top);
  }
  to(R - rx, T, top);
  // Top-right.
  if (ACorners.Contains(TAMCorner::crTopRight)) {
    switch (ACornerType) {
      case ctBevel:
        path.LineTo(R, T + ry);
        break;
      case ctInnerRound:
        curve(R - rx, T + hy, R - hx, T + ry, R, T + ry);
        break;
      case ctInnerLine:
        path.LineTo(R - rx, T + hy).LineTo(R - hx, T + ry).LineTo(R, T + ry);
        break;
      case ctRound:
        curve(R - hx, T, R, T + hy, R, T + ry);
        break;
    }
  } else {
    to(R, T, top);
    to(R, T + ry, right);
  }
  to(R, B - ry, right);
  // Bottom-right.
  if (ACorners.Contains(TAMCorner::crBottomRight)) {
    switch (ACornerType) {
      case ctBevel:
        path.LineTo(R - rx, B);
        break;
      case ctInnerRound:
        curve(R - hx, B - ry, R - rx, B - hy, R - rx, B);
        break;
      case ctInnerLine:
        path.LineTo(R - hx, B - ry).LineTo(R - rx, B - hy).LineTo(R - rx, B);
        break;
      case ctRound:
        curve(R, B - hy, R - hx, B, R - rx, B);
        break;
    }
  } else {
    to(R, B, right);
    to(R - rx, B, bottom);
  }
  to(L + rx, B, bottom);
  // Bottom-left.
  if (ACorners.Contains(TAMCorner::crBottomLeft)) {
    switch (ACornerType) {
      case ctBevel:
        path.LineTo(L, B - ry);
        break;
      case ctInnerRound:
        curve(L + rx, B - hy, L + hx, B - ry, L, B - ry);
        break;
      case ctInnerLine:
        path.LineTo(L + rx, B - hy).LineTo(L + hx, B - ry).LineTo(L, B - ry);
        break;
      case ctRound:
        curve(L + hx, B, L, B - hy, L, B - ry);
        break;
    }
  } else {
    to(L, B, bottom);
    to(L, B - ry, left);
  }
  if (left) path.LineTo(L, T + ry);
  DrawPath(path, AOpacity, ABrush);
}

// ---- paths -------------------------------------------------------------------------------------

void TGPCanvas::DrawPath(TAMGPPath& APath, float AOpacity) { DrawPath(APath, AOpacity, *FPen); }

void TGPCanvas::DrawPath(TAMGPPath& APath, float AOpacity, TAMGPPen& ABrush) {
  if (ABrush.Kind() == bkNone || Invisible(AOpacity)) return;
  GpGraphics* g = Ready();
  // The exact bounds (curves flattened) matter only to a gradient.
  const TRectF b = ABrush.Kind() == bkGradient ? APath.GetBounds() : APath.GetPointBounds();
  // Too small to show is decided on the device, not in user units: under a
  // scaling matrix a path far below one unit can still cover pixels. The
  // stroke counts, not only the path: a short path drawn with a wide pen
  // (a dot with round caps) covers pixels too.
  const float halfWidth = ABrush.Thickness() > 0 ? ABrush.Thickness() / 2 : 0.0f;
  const TRectF s{b.Left - halfWidth, b.Top - halfWidth, b.Right + halfWidth, b.Bottom + halfWidth};
  const TPointF corners[4] = {{s.Left, s.Top}, {s.Right, s.Top}, {s.Left, s.Bottom}, {s.Right, s.Bottom}};
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const TPointF& p : corners) {
    const TVector v = TransformVector(FMatrix, PointFToVector(p, 1));
    minX = std::min(minX, v.X);
    maxX = std::max(maxX, v.X);
    minY = std::min(minY, v.Y);
    maxY = std::max(maxY, v.Y);
  }
  const float scale = std::fabs(FPageScale);
  if ((maxX - minX) * scale < 1 && (maxY - minY) * scale < 1) return;
  const TPreparedObject<TAMGPPen> pen(ABrush, b, AOpacity);
  CheckGPStatus(GdipDrawPath(g, pen->NativePen(), APath.NativePath()));
}

void TGPCanvas::FillPath(TAMGPPath& APath, float AOpacity) { FillPath(APath, AOpacity, *FBrush); }

void TGPCanvas::FillPath(TAMGPPath& APath, float AOpacity, TAMGPBrush& ABrush) {
  if (ABrush.Kind() == bkNone || Invisible(AOpacity) || APath.Count() == 0) return;
  GpGraphics* g = Ready();
  // The points' bounds have the same zero extents as the exact ones, which
  // (curves flattened) matter only to a gradient.
  TRectF b = APath.GetPointBounds();
  if (b.Width() == 0 || b.Height() == 0) return;
  if (ABrush.Kind() == bkGradient) b = APath.GetBounds();
  TAMGPBrush* use = nullptr;
  const std::unique_ptr<TAMGPBrush> clone = CloneBelowOne(ABrush, AOpacity, use);
  if (IsRadial(*use)) {
    FillRadialPath(b, APath, AOpacity, *use);
    return;
  }
  use = static_cast<TAMGPBrush*>(use->Prepare(b, AOpacity));
  FillNativePath(g, use->NativeBrush(), APath);
}

// libgdiplus outlines every path it fills with a one-pixel stroke of the
// brush while the world transform does not scale (it imitates aliased GDI
// fills): antialiased shapes grow by half a pixel and a semi-transparent
// fill gets a rim darker than its inside. Under a scale one float step above
// 1 the library fills the plain shape, but then it leaves out the half-pixel
// offset it gives unscaled paths (added in user space), so the offset goes
// elsewhere: for solid and gradient brushes into the transform's translation
// (a gradient moves by half a pixel with it, which does not show); for
// hatches and textures, whose pixels would be resampled, into a moved copy
// of the path. The library treats a transform within a few ten-thousandths
// of the identity as the identity; a hatch or texture under such a
// transform keeps the outline. So do fills under a clip of more than one
// path (ClipIsSimple false): each change of the transform makes the library
// rebuild its clip, which for a combined region costs more than the
// outline. Page units and scales other than plain pixels are left to the
// library.
bool TGPCanvas::FillsAreOffset() const {
  return FMatrix.m11 == 1 && FMatrix.m22 == 1 && FPageScale == 1 && (FPageUnit == uDisplay || FPageUnit == uPixel);
}

void TGPCanvas::FillNativePath(GpGraphics* G, GpBrush* Brush, TAMGPPath& Path, std::optional<bool> ClipIsSimple) {
  constexpr float LibraryOffset = kLibraryFillOffset;
  constexpr float LibraryNearZero = 0.00059604645f;
  // GDI+'s brush-type numbers of hatches and textures; the others are a
  // solid colour and the two gradients.
  constexpr int HatchBrushType = 1, TextureBrushType = 2;
  const auto nearZero = [](float V) { return !(std::fabs(V) > LibraryNearZero); };
  // The clip is asked for only when the rest would have the library outline;
  // an infinite clip with holes counts as none here, which costs only the
  // clip's rebuilding.
  const bool outlined = FillsAreOffset() && ClipIsSimple.value_or(ClipBoundsAreInfinite(G));
  if (!outlined) {
    CheckGPStatus(GdipFillPath(G, Brush, Path.NativePath()));
    return;
  }
  int brushType = -1;
  CheckGPStatus(GdipGetBrushType(Brush, &brushType));
  const bool movePath = brushType == HatchBrushType || brushType == TextureBrushType;
  TMatrix world = FMatrix;
  world.m11 = world.m22 = std::nextafter(1.0f, 2.0f);
  if (!movePath) {
    world.m31 += LibraryOffset * (FMatrix.m11 + FMatrix.m21);
    world.m32 += LibraryOffset * (FMatrix.m12 + FMatrix.m22);
  }
  if (nearZero(world.m12) && nearZero(world.m21) && nearZero(world.m31) && nearZero(world.m32)) {
    CheckGPStatus(GdipFillPath(G, Brush, Path.NativePath()));
    return;
  }
  std::unique_ptr<TAMGPPath> moved;
  if (movePath) {
    moved = Path.Clone();
    moved->ApplyMatrix(TranslationMatrix(LibraryOffset, LibraryOffset));
  }
  SetNativeWorld(G, world);
  const GpStatus status = GdipFillPath(G, Brush, (moved ? *moved : Path).NativePath());
  ApplyMatrix();
  CheckGPStatus(status);
}

void TGPCanvas::DrawPath(const TAMPathData& APath, float AOpacity) { DrawPath(APath, AOpacity, *FPen); }

void TGPCanvas::DrawPath(const TAMPathData& APath, float AOpacity, TAMGPPen& ABrush) {
  TAMGPPath path(this);
  path.Assign(APath);
  DrawPath(path, AOpacity, ABrush);
}

void TGPCanvas::FillPath(const TAMPathData& APath, float AOpacity) { FillPath(APath, AOpacity, *FBrush); }

void TGPCanvas::FillPath(const TAMPathData& APath, float AOpacity, TAMGPBrush& ABrush) {
  Ready();
  TAMGPPath path(this);
  path.Assign(APath);
  FillPath(path, AOpacity, ABrush);
}

// ---- radial fills ----------------------------------------------------------------------------
// A path-gradient brush belongs inside its ellipse; the rest of the shape
// gets the brush's own colour (the rim colour). The library pads its
// gradient beyond the ellipse with the gradient's colour at the ellipse, so
// where that is the rim colour (stop 0 leads the stops, as it does for
// every gradient built from a document) one fill of the whole shape paints
// both, with no seam where they meet. Otherwise the rim is filled outside
// an ellipse one device pixel smaller and the gradient, clipped to its
// ellipse, over it: the passes overlap on the edge instead of leaving a
// light ring between their antialiased clips. The brush is only prepared:
// its kind, wrap mode and events stay untouched; the rim is filled with a
// native solid brush of the prepared colour. The clip is as before
// afterwards, on every way out.

namespace {

// The ellipse inscribed in R, Inset in from each side (none when nothing
// is left of it).
std::unique_ptr<TAMGPPath> InsetEllipse(TGPCanvas* Owner, const TRectF& R, float Inset) {
  const TRectF r{R.Left + Inset, R.Top + Inset, R.Right - Inset, R.Bottom - Inset};
  if (!(r.Width() > 0) || !(r.Height() > 0)) return nullptr;
  auto path = std::make_unique<TAMGPPath>(Owner);
  path->AddEllipse(r);
  return path;
}

}  // namespace

float TGPCanvas::DevicePixelInUserUnits() const {
  const double scale = LengthScale(FMatrix) * std::fabs(FPageScale);
  return scale > 0 ? static_cast<float>(1 / scale) : 0.0f;
}

void TGPCanvas::FillRadialRect(const TRectF& R, float AOpacity, TAMGPBrush& ABrush) {
  GpGraphics* g = Ready();
  ABrush.Prepare(R, AOpacity);
  TAMGPPath* ellipse = ABrush.Gradient().PathIfMade();
  if (ABrush.RadialRimColor() == ABrush.Color() || !ellipse) {
    CheckGPStatus(GdipFillRectangle(g, ABrush.NativeBrush(), R.Left, R.Top, R.Width(), R.Height()));
    return;
  }
  const TClipRestorer restore(*this);
  FClipRegion->Combine(R, cmIntersect);
  const std::unique_ptr<TAMGPRegion> shape = FClipRegion->Clone();
  if (const std::unique_ptr<TAMGPPath> hole = InsetEllipse(this, R, DevicePixelInUserUnits()))
    FClipRegion->Combine(*hole, cmExclude);
  const TSolidFill solid(ABrush.Color());
  CheckGPStatus(GdipFillRectangle(g, solid.get(), R.Left, R.Top, R.Width(), R.Height()));
  FClipRegion->Assign(*shape);
  FClipRegion->Combine(*ellipse, cmIntersect);
  CheckGPStatus(GdipFillRectangle(g, ABrush.NativeBrush(), R.Left, R.Top, R.Width(), R.Height()));
}

void TGPCanvas::FillRadialPath(const TRectF& R, TAMGPPath& P, float AOpacity, TAMGPBrush& ABrush) {
  GpGraphics* g = Ready();
  ABrush.Prepare(R, AOpacity);
  TAMGPPath* ellipse = ABrush.Gradient().PathIfMade();
  if (ABrush.RadialRimColor() == ABrush.Color() || !ellipse) {
    FillNativePath(g, ABrush.NativeBrush(), P);
    return;
  }
  // The gradient's ellipse is the one inscribed in the shape's bounds: a
  // shape inside it (a circle or an ellipse) is all gradient, drawn without
  // a clip. A quarter of a device pixel past the edge counts as inside.
  const float pixel = DevicePixelInUserUnits();
  if (pixel > 0 && InsideInscribedEllipse(P, R, pixel / 4)) {
    FillNativePath(g, ABrush.NativeBrush(), P);
    return;
  }
  const TClipRestorer restore(*this);
  // The shape clips both passes; the hole is left out of the first by
  // filling a frame around the whole with the hole in it (even-odd), and the
  // ellipse makes the second: libgdiplus combines regions of paths through
  // bitmaps, which costs far more than the fills. Onto no clip the shape is
  // set, not intersected, for the same reason.
  const bool clipped = ClipIsSet(g);
  FClipRegion->Combine(P, clipped ? cmIntersect : cmReplace);
  const TSolidFill solid(ABrush.Color());
  TRectF frame = P.GetBounds();
  const TRectF e = ellipse->GetBounds();
  frame = {std::min(frame.Left, e.Left) - 1, std::min(frame.Top, e.Top) - 1, std::max(frame.Right, e.Right) + 1,
           std::max(frame.Bottom, e.Bottom) + 1};
  TAMGPPath outside(this);
  outside.SetFillMode(fmEvenOdd);
  outside.AddRectangle(frame);
  if (const std::unique_ptr<TAMGPPath> hole = InsetEllipse(this, R, pixel))
    CheckGPStatus(GdipAddPathPath(outside.NativePath(), hole->NativePath(), 0));
  FillNativePath(g, solid.get(), outside, !clipped);
  FillNativePath(g, ABrush.NativeBrush(), *ellipse, !clipped);
}

// ---- text --------------------------------------------------------------------------------------

void TGPCanvas::FillText(const TRectF& ARect, const QString& AText, TAMGPStringFormat& StringFormat, TAMGPFont& Font,
                         float AOpacity) {
  if (Font.Brush().Kind() == bkNone || Invisible(AOpacity)) return;
  GpGraphics* g = Ready();
  const GpRectF layout = RectFToGPRectF(ARect);
  const TGPTextRenderingHint remembered = FTextRenderingHint;
  struct THintRestorer {
    TGPCanvas& Canvas;
    TGPTextRenderingHint Hint;
    ~THintRestorer() {
      if (Canvas.FTextRenderingHint != Hint) {
        try {
          Canvas.SetTextRenderingHint(Hint);
        } catch (...) {
          // Unwinding already; the hint stays as it is.
        }
      }
    }
  } restoreHint{*this, remembered};
  if (Font.Quality() != fqDefault) SetTextRenderingHint(FontQualityHint(Font.Quality()));

  TAMGPBrush* textBrush = nullptr;
  std::unique_ptr<TAMGPBrush> clone;
  if (AOpacity >= 1) {
    TAMGPFont* font = static_cast<TAMGPFont*>(Font.Prepare(ARect, AOpacity));
    textBrush = &font->Brush();
  } else {
    clone = Font.Brush().CloneAs<TAMGPBrush>();
    textBrush = static_cast<TAMGPBrush*>(clone->Prepare(ARect, AOpacity));
  }
  CheckGPStatus(GdipDrawString(g, GPText(AText), static_cast<int>(AText.size()), Font.NativeFont(), &layout,
                               StringFormat.NativeFormat(), textBrush->NativeBrush()));
}

void TGPCanvas::FillText(const TRectF& ARect, const QString& AText, float AOpacity) {
  FillText(ARect, AText, *FStringFormat, *FFont, AOpacity);
}

void TGPCanvas::FillText(const TRectF& ARect, const QString& AText, TAMGPStringFormat& StringFormat, float AOpacity) {
  FillText(ARect, AText, StringFormat, *FFont, AOpacity);
}

void TGPCanvas::FillText(const TRectF& ARect, const QString& AText, bool WordWrap, float AOpacity,
                         const TGPFillTextFlags& Flags, TGPStringAlignment ATextAlign, TGPStringAlignment AVTextAlign) {
  FillText(ARect, AText, WordWrap, AOpacity, Flags, *FFont, ATextAlign, AVTextAlign);
}

void TGPCanvas::FillText(const TRectF& ARect, const QString& AText, bool WordWrap, float AOpacity,
                         const TGPFillTextFlags&, TAMGPFont& Font, TGPStringAlignment ATextAlign,
                         TGPStringAlignment AVTextAlign) {
  FStringFormat->SetAlign(ATextAlign);
  FStringFormat->SetLineAlign(AVTextAlign);
  FStringFormat->SetTrimming(WordWrap ? stWord : stNone);
  FillText(ARect, AText, *FStringFormat, Font, AOpacity);
}

void TGPCanvas::MeasureText(TRectF& ARect, const QString& AText, TAMGPStringFormat& StringFormat, TAMGPFont& Font) {
  GpGraphics* g = Ready();
  const GpRectF layout = RectFToGPRectF(ARect);
  GpRectF box{};
  int fitted = 0, lines = 0;
  CheckGPStatus(GdipMeasureString(g, GPText(AText), static_cast<int>(AText.size()), Font.NativeFont(), &layout,
                                  StringFormat.NativeFormat(), &box, &fitted, &lines));
  ARect = {box.X, box.Y, box.X + box.Width, box.Y + box.Height};
}

void TGPCanvas::MeasureText(TRectF& ARect, const QString& AText, TAMGPStringFormat& StringFormat) {
  MeasureText(ARect, AText, StringFormat, *FFont);
}

void TGPCanvas::MeasureText(TRectF& ARect, const QString& AText, bool WordWrap, const TGPFillTextFlags& Flags,
                            TGPStringAlignment ATextAlign, TGPStringAlignment AVTextAlign) {
  MeasureText(ARect, AText, WordWrap, Flags, *FFont, ATextAlign, AVTextAlign);
}

void TGPCanvas::MeasureText(TRectF& ARect, const QString& AText, bool WordWrap, const TGPFillTextFlags&,
                            TAMGPFont& Font, TGPStringAlignment ATextAlign, TGPStringAlignment AVTextAlign) {
  FStringFormat->SetAlign(ATextAlign);
  FStringFormat->SetLineAlign(AVTextAlign);
  FStringFormat->SetTrimming(WordWrap ? stWord : stNone);
  MeasureText(ARect, AText, *FStringFormat, Font);
}

TSize TGPCanvas::TextExtent(const QString& Text) {
  TRectF r;
  MeasureText(r, Text, false, TGPFillTextFlags{}, saLeading, saCenter);
  return {Round<int>(r.Width()), Round<int>(r.Height())};
}

float TGPCanvas::TextWidth(const QString& AText) {
  TRectF r;
  MeasureText(r, AText, false, TGPFillTextFlags{}, saLeading, saCenter);
  return r.Width();
}

float TGPCanvas::TextHeight(const QString& AText) {
  TRectF r;
  MeasureText(r, AText, false, TGPFillTextFlags{}, saLeading, saCenter);
  return r.Height();
}

void TGPCanvas::TextOut(float X, float Y, const QString& Text) {
  FillText({X, Y, X, Y}, Text, false, 1.0f, TGPFillTextFlags{}, saLeading, saCenter);
}

void TGPCanvas::TextRect(const TRect& Rect, int X, int Y, const QString& Text) {
  Ready();
  const TClipRestorer restore(*this);
  // Narrow the clip to the rectangle; what was clipped away before stays so.
  FClipRegion->Combine(RectToRectF(Rect), cmIntersect);
  TextOut(X, Y, Text);
}

}  // namespace mevane
