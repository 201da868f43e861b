/*
 * Gives the basic SVG shapes their geometry: each reads its attributes, reports its bounds and
 * supplies an outline for drawing, for the cached shape and for generated controls. The overrides
 * share one pattern: they prepare their own data and leave the common work to TSVGGraphicElement.
 * BuildShape refills FShape only while FShapeCacheChanged is set, and DrawShape paints a temporary
 * or stored outline when the base class reports that it drew nothing. Lines, paths and polylines
 * also pass their vertices on for markers. Percentages are kept as fractions beside a flag and
 * resolved against PercentBase, except a line's end point, which is resolved when read.
 */
#include "svg/elements/svgbasicshapes.h"

#include <algorithm>
#include <cmath>

#include "svg/elements/svgelementclasses.h"
#include "svg/shapes/gppathshape.h"
#include "svg/values/svgxmlreaders.h"

namespace mevane {

namespace {

const TAMCorners kAllCorners{TAMCorner::crTopLeft, TAMCorner::crTopRight, TAMCorner::crBottomLeft,
                             TAMCorner::crBottomRight};

// Writes an outline into a generated path control; other controls keep
// what they have.
void SetControlPath(TControl* Dest, const TAMPathData& Data) {
  if (auto* path = dynamic_cast<TCSVGPath*>(Dest)) path->SetData(Data);
}

// Orders the coordinates, so a line running right to left or upwards still has Left <= Right and
// Top <= Bottom.
TRectF NormalisedRect(float X1, float Y1, float X2, float Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

}  // namespace

// Maps all four corners, since under rotation or skew any of them can become an extreme. The
// result is an upright box: a 2 by 2 square turned by 45 degrees gives one about 2.83 wide. For a
// curved shape it can be larger than the transformed outline itself.
TRectF TransformedBounds(const TMatrix& M, const TRectF& R) {
  const TPointF corners[4] = {{R.Left, R.Top}, {R.Right, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}};
  TRectF out;
  for (int i = 0; i < 4; ++i) {
    const TPointF p = VectorToPointF(TransformVector(M, PointFToVector(corners[i], 1)));
    if (i == 0) {
      // The first corner seeds the box; starting from a zero rectangle would wrongly draw the
      // origin into it.
      out = {p.X, p.Y, p.X, p.Y};
    } else {
      out.Left = std::min(out.Left, p.X);
      out.Top = std::min(out.Top, p.Y);
      out.Right = std::max(out.Right, p.X);
      out.Bottom = std::max(out.Bottom, p.Y);
    }
  }
  return out;
}

// ---- circle ------------------------------------------------------------------------

float TSVGCircle::Radius() const {
  // A percentage radius is a fraction of the viewport's diagonal divided by the square root of 2.
  // For a 300 by 400 base the diagonal is 500, the reference length about 353.6, and a stored 0.5
  // gives about 176.8. With no base to measure against, the stored number is returned as it is.
  if (!FWidthIsPercent) return FWidth;
  const TPointF base = PercentBase();
  if (base.X == 0 && base.Y == 0) return FWidth;
  return FWidth * std::sqrt(base.X * base.X + base.Y * base.Y) / std::sqrt(2.0f);
}

void TSVGCircle::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  const TSVGUnitFactors f = GetUnitFactors();
  FX = ReadLengthOrFractionAttr(Node, QStringLiteral("cx"), FXIsPercent, f, FX);
  FY = ReadLengthOrFractionAttr(Node, QStringLiteral("cy"), FYIsPercent, f, FY);
  FWidth = ReadLengthOrFractionAttr(Node, QStringLiteral("r"), FWidthIsPercent, f, FWidth);
  // Written as a negation so that NaN, which fails every comparison, becomes 0 along with negative
  // radii.
  if (!(FWidth >= 0)) FWidth = 0;
  // A circle keeps its radius in both size fields, flag included; the two setters below hold to
  // the same rule.
  FHeight = FWidth;
  FHeightIsPercent = FWidthIsPercent;
}

TRectF TSVGCircle::GetBoundsRect() {
  // Radius() is used rather than Width(), because a percentage radius refers to the diagonal and
  // not to one side.
  const float r = Radius(), cx = X(), cy = Y();
  return {cx - r, cy - r, cx + r, cy + r};
}

TRectF TSVGCircle::GetBoundsRect(const TMatrix& aMatrix) {
  // Combines the element's own matrix with the given one and applies the result to the
  // untransformed box.
  return TransformedBounds(MatrixMultiply(FMatrix, aMatrix), GetBoundsRect());
}

void TSVGCircle::SetWidthValue(float Value) {
  TSVGGraphicElement::SetWidthValue(Value);
  // The stored (clamped) radius, not the value given.
  FHeight = FWidth;
  FHeightIsPercent = FWidthIsPercent;
}

void TSVGCircle::SetHeightValue(float Value) {
  TSVGGraphicElement::SetHeightValue(Value);
  // Copies in the opposite direction to SetWidthValue: here the height is the value just stored,
  // so the width must follow it.
  FWidth = FHeight;
  FWidthIsPercent = FHeightIsPercent;
}

TAMGPPath& TSVGCircle::BuildShape() {
  // The flag is only read here; the base call comes last, when FShape already holds the new
  // outline.
  if (FShapeCacheChanged) {
    FShape.Clear();
    FShape.AddEllipse(GetBoundsRect());
  }
  return TSVGGraphicElement::BuildShape();
}

bool TSVGCircle::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  // The result is the base class's answer: false is returned even though the outline has been
  // painted here as the fallback.
  if (TSVGGraphicElement::DrawShape(aMatrix, Canvas, aRect)) return true;
  TAMPathData data;
  data.AddEllipse(GetBoundsRect());
  PaintPath(data, aMatrix, aRect, Canvas);
  return false;
}

void TSVGCircle::AssignToControl(TControl* Dest) {
  TAMPathData data;
  data.AddEllipse(GetBoundsRect());
  // The outline is handed over before the base class assigns the common properties.
  SetControlPath(Dest, data);
  TSVGGraphicElement::AssignToControl(Dest);
}

// ---- ellipse ------------------------------------------------------------------------

void TSVGEllipse::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  const TSVGUnitFactors f = GetUnitFactors();
  FX = ReadLengthOrFractionAttr(Node, QStringLiteral("cx"), FXIsPercent, f, FX);
  FY = ReadLengthOrFractionAttr(Node, QStringLiteral("cy"), FYIsPercent, f, FY);
  // Width and height hold the two radii, not diameters, each with its own percentage flag, so
  // rx="50%" can stand beside ry="20".
  FWidth = ReadLengthOrFractionAttr(Node, QStringLiteral("rx"), FWidthIsPercent, f, FWidth);
  FHeight = ReadLengthOrFractionAttr(Node, QStringLiteral("ry"), FHeightIsPercent, f, FHeight);
  if (!(FWidth >= 0)) FWidth = 0;
  if (!(FHeight >= 0)) FHeight = 0;
}

TRectF TSVGEllipse::GetBoundsRect() {
  // The box is twice the stored size in each direction: centre 50 and rx 20 span 30 to 70.
  const float rx = Width(), ry = Height(), cx = X(), cy = Y();
  return {cx - rx, cy - ry, cx + rx, cy + ry};
}

TRectF TSVGEllipse::GetBoundsRect(const TMatrix& aMatrix) {
  return TransformedBounds(MatrixMultiply(FMatrix, aMatrix), GetBoundsRect());
}

TAMGPPath& TSVGEllipse::BuildShape() {
  if (FShapeCacheChanged) {
    FShape.Clear();
    FShape.AddEllipse(GetBoundsRect());
  }
  return TSVGGraphicElement::BuildShape();
}

bool TSVGEllipse::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  // The local outline is needed only when the base class has not drawn the ellipse.
  if (TSVGGraphicElement::DrawShape(aMatrix, Canvas, aRect)) return true;
  TAMPathData data;
  data.AddEllipse(GetBoundsRect());
  PaintPath(data, aMatrix, aRect, Canvas);
  return false;
}

void TSVGEllipse::AssignToControl(TControl* Dest) {
  TAMPathData data;
  data.AddEllipse(GetBoundsRect());
  SetControlPath(Dest, data);
  TSVGGraphicElement::AssignToControl(Dest);
}

// ---- line ---------------------------------------------------------------------------------

void TSVGLine::SetEndX(float Value) {
  // A line stores its end as an offset from the start: start 10 and end 30 keep a width of 20. The
  // offset may be negative, and changing the start afterwards moves the end with it.
  FWidth = Value - X();
  // The offset is in user units from here on, so a percentage flag left from before would scale it
  // a second time.
  FWidthIsPercent = false;
}

void TSVGLine::SetEndY(float Value) {
  FHeight = Value - Y();
  FHeightIsPercent = false;
}

void TSVGLine::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  const TSVGUnitFactors f = GetUnitFactors();
  // The end point as it stands before x1 and y1 move the start.
  const float endX = GetEndX(), endY = GetEndY();
  FX = ReadLengthOrFractionAttr(Node, QStringLiteral("x1"), FXIsPercent, f, FX);
  FY = ReadLengthOrFractionAttr(Node, QStringLiteral("y1"), FYIsPercent, f, FY);
  // A percentage end point is a point of the viewport, like the start: it
  // is resolved here and the offset kept in user units.
  const TPointF base = PercentBase();
  // A local flag receives the unit of x2, because the member flag describes the stored offset and
  // not the end point.
  bool percent = false;
  float x2 = ReadLengthOrFractionAttr(Node, QStringLiteral("x2"), percent, f, endX);
  // With a base 200 wide, x2="50%" arrives as 0.5 and becomes 100; with x1 at 10 the stored width
  // is then 90.
  if (percent && base.X != 0) x2 *= base.X;
  // Reset so that a percentage x2 has no influence on how y2 is taken.
  percent = false;
  float y2 = ReadLengthOrFractionAttr(Node, QStringLiteral("y2"), percent, f, endY);
  if (percent && base.Y != 0) y2 *= base.Y;
  // Must follow the reading of x1 and y1, since the setters subtract the current start.
  SetEndX(x2);
  SetEndY(y2);
}

TRectF TSVGLine::GetBoundsRect() {
  TRectF r = NormalisedRect(X(), Y(), GetEndX(), GetEndY());
  // A horizontal, vertical or zero-length line would have a box without area, so the flat side is
  // widened by one unit: (0,5) to (10,5) gives a bottom of 6.
  if (r.Right - r.Left == 0) r.Right += 1;
  if (r.Bottom - r.Top == 0) r.Bottom += 1;
  return r;
}

TRectF TSVGLine::GetBoundsRect(const TMatrix& aMatrix) {
  return TransformedBounds(MatrixMultiply(FMatrix, aMatrix), GetBoundsRect());
}

// Start first, then end; marker drawing and marker controls both take their points from here.
TFPoints TSVGLine::Vertices() const { return {{X(), Y()}, {GetEndX(), GetEndY()}}; }

TAMGPPath& TSVGLine::BuildShape() {
  if (FShapeCacheChanged) {
    FShape.Clear();
    FShape.MoveTo(X(), Y()).LineTo(GetEndX(), GetEndY());
  }
  return TSVGGraphicElement::BuildShape();
}

bool TSVGLine::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  // The result is kept rather than returned at once, because the markers have to be drawn whether
  // the base class or the fallback painted the line.
  const bool drawn = TSVGGraphicElement::DrawShape(aMatrix, Canvas, aRect);
  if (!drawn) {
    TAMPathData data;
    data.MoveTo({X(), Y()});
    data.LineTo({GetEndX(), GetEndY()});
    PaintPath(data, aMatrix, aRect, Canvas);
  }
  // Markers come after the line so that they lie on top of it.
  DrawMarkers(Vertices(), aMatrix, aRect, Canvas);
  return drawn;
}

void TSVGLine::AssignToControl(TControl* Dest) {
  TAMPathData data;
  data.MoveTo({X(), Y()});
  data.LineTo({GetEndX(), GetEndY()});
  SetControlPath(Dest, data);
  TSVGGraphicElement::AssignToControl(Dest);
}

void TSVGLine::PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                            TRectF& aRect) {
  // Matrix and rectangle are passed by reference, so the markers are generated with whatever
  // values the base class leaves in them.
  TSVGGraphicElement::PlaceControl(Control, aMatrix, Callback, aRect);
  GenerateMarkerControls(Control, Vertices(), Callback, aRect, aMatrix);
}

// ---- path ----------------------------------------------------------------------------------

TSVGPath::TSVGPath(ISVGOwner* aOwner) : TSVGGraphicElement(aOwner), FData(std::make_unique<TAMPathData>()) {
  // Any edit of the path data, also one made directly on the data object, is reported as a change
  // of this element.
  FData->OnChanged = [this](TAMPathData*) { ObjectChanged(TSVGChangedObject::coOther); };
}

// The handler captures this, so it is detached before the element's parts are torn down and can no
// longer call into a half-destroyed element.
TSVGPath::~TSVGPath() { FData->OnChanged = nullptr; }

void TSVGPath::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  QString d;
  ReadAttribute(Node, QStringLiteral("d"), QString(), d);
  // The data is replaced and not added to, so nothing of an earlier path remains after reading.
  FData->SetData(d);
}

TRectF TSVGPath::GetBoundsRect() { return FData->GetBounds(); }

TRectF TSVGPath::GetBoundsRect(const TMatrix& aMatrix) {
  return TransformedBounds(MatrixMultiply(FMatrix, aMatrix), GetBoundsRect());
}

void TSVGPath::AssignProperties(const TPersistent* Source) {
  // The contents are copied into this element's own data object; the two elements never share one.
  // A source of another class skips this step and only goes through the base class.
  if (const auto* src = dynamic_cast<const TSVGPath*>(Source)) FData->Assign(*src->FData);
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGPath::Clear() {
  // Clearing the data can raise its change handler, so both steps are bracketed as one update. The
  // catch block keeps the begin and end calls paired when either step throws.
  BeginUpdate();
  try {
    TSVGGraphicElement::Clear();
    FData->Clear();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Adds the path to a clip region under the even-odd rule by combining its figures with exclusive
// or. With squares 0..10 and 2..8, the point (1,1) lies in one figure and is kept, while (5,5)
// lies in both and drops out, leaving a ring.
void TSVGPath::CloneShape(TAMGPRegion& Region, const TMatrix& aMatrix, const TRectF& aRect) {
  const std::vector<TAMPathPoint>& points = FData->Points();
  // Each move-to starts a figure, so counting them counts the figures.
  const auto figures = std::count_if(points.begin(), points.end(),
                                     [](const TAMPathPoint& p) { return p.Kind == TAMPathPointKind::ppMoveTo; });
  // The base class handles the other cases: another clip rule, a path of fewer than two figures,
  // or a region without an owner, which the helper region below needs.
  if (ClipRule() != frEvenOdd || figures < 2 || !Region.Owner()) {
    TSVGGraphicElement::CloneShape(Region, aMatrix, aRect);
    return;
  }
  TSVGUseScope scope(*this);
  // When the scope cannot be entered, the region is left as it was.
  if (!scope.Entered()) return;
  const TMatrix m = MatrixMultiply(FMatrix, aMatrix);
  // The figures are combined in a region of their own, so that exclusive or acts only between them
  // and never cuts into what Region already holds.
  TAMGPRegion area(Region.Owner());
  area.Clear();
  TAMPathData figure;
  // Ends the current figure: it is transformed, combined into the area and emptied for the next
  // one. With nothing collected it does nothing, which makes the call at the first move-to
  // harmless.
  auto flush = [&] {
    if (figure.Count() == 0) return;
    TAMGPPath path(nullptr);
    path.Assign(figure);
    path.ApplyMatrix(m);
    area.Combine(path, cmXor);
    figure.Clear();
  };
  std::vector<TPointF> curve;
  for (const TAMPathPoint& p : points) {
    switch (p.Kind) {
      case TAMPathPointKind::ppMoveTo:
        flush();
        figure.MoveTo(p.Point);
        break;
      case TAMPathPointKind::ppLineTo:
        figure.LineTo(p.Point);
        break;
      case TAMPathPointKind::ppCurveTo:
        // A curve is stored as three consecutive points, two controls and the end, so they are
        // gathered until the set is complete.
        curve.push_back(p.Point);
        if (curve.size() == 3) {
          figure.CurveTo(curve[0], curve[1], curve[2]);
          curve.clear();
        }
        break;
      case TAMPathPointKind::ppClose:
        // Closing does not flush; the figure is combined at the next move-to or after the loop.
        figure.ClosePath();
        break;
    }
  }
  // No move-to follows the last figure, so without this call it would be lost.
  flush();
  Region.Combine(area, cmUnion);
}

TAMGPPath& TSVGPath::BuildShape() {
  if (FShapeCacheChanged) {
    FShape.Clear();
    FShape.Assign(*FData);
  }
  return TSVGGraphicElement::BuildShape();
}

bool TSVGPath::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  // An empty path draws nothing at all, markers included.
  if (FData->Count() == 0) return false;
  bool drawn = TSVGGraphicElement::DrawShape(aMatrix, Canvas, aRect);
  if (!drawn) {
    PaintPath(*FData, aMatrix, aRect, Canvas);
    // Unlike the other shapes here, a path also reports true when the fallback painted it.
    drawn = true;
  }
  DrawMarkers(*FData, aMatrix, aRect, Canvas);
  return drawn;
}

void TSVGPath::AssignToControl(TControl* Dest) {
  SetControlPath(Dest, *FData);
  TSVGGraphicElement::AssignToControl(Dest);
}

void TSVGPath::PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                            TRectF& aRect) {
  TSVGGraphicElement::PlaceControl(Control, aMatrix, Callback, aRect);
  GenerateMarkerControls(Control, *FData, Callback, aRect, aMatrix);
}

// ---- rect -----------------------------------------------------------------------------------

float TSVGRectangle::ResolvedRX() const {
  const TPointF base = PercentBase();
  // A stored 0.1 with a base 200 wide gives 20; without a base the stored number is used
  // unchanged.
  return FRXIsPercent && base.X != 0 ? FRX * base.X : FRX;
}

float TSVGRectangle::ResolvedRY() const {
  const TPointF base = PercentBase();
  return FRYIsPercent && base.Y != 0 ? FRY * base.Y : FRY;
}

// A radius is limited to half the side: rx 20 on a width of 30 gives 15. The inner maximum keeps
// the upper limit from falling below 0, which std::clamp requires. The stored radius stays
// unlimited, so a later change of width can let it take full effect.
float TSVGRectangle::GetRX() const { return std::clamp(ResolvedRX(), 0.0f, std::max(0.0f, Width() / 2)); }

float TSVGRectangle::GetRY() const { return std::clamp(ResolvedRY(), 0.0f, std::max(0.0f, Height() / 2)); }

void TSVGRectangle::SetRX(float Value) {
  // Compares with the effective radius, not the stored one. Setting the value already in force
  // therefore keeps a percentage or an oversized radius as stored, and raises no change.
  if (Value == GetRX()) return;
  FRX = std::clamp(Value, 0.0f, std::max(0.0f, Width() / 2));
  // The new value is in user units, so it must not be scaled by the viewport again.
  FRXIsPercent = false;
  Changed();
}

void TSVGRectangle::SetRY(float Value) {
  if (Value == GetRY()) return;
  FRY = std::clamp(Value, 0.0f, std::max(0.0f, Height() / 2));
  FRYIsPercent = false;
  Changed();
}

TRectF TSVGRectangle::GetBoundsRect(const TMatrix& aMatrix) {
  return TransformedBounds(MatrixMultiply(FMatrix, aMatrix), GetBoundsRect());
}

void TSVGRectangle::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  const bool hasRX = Node.HasAttribute(QStringLiteral("rx"));
  const bool hasRY = Node.HasAttribute(QStringLiteral("ry"));
  // With neither attribute present, the radii and their flags stay as they were.
  if (!hasRX && !hasRY) return;
  const TSVGUnitFactors f = GetUnitFactors();
  if (hasRX) FRX = ReadLengthOrFractionAttr(Node, QStringLiteral("rx"), FRXIsPercent, f, FRX);
  if (hasRY) FRY = ReadLengthOrFractionAttr(Node, QStringLiteral("ry"), FRYIsPercent, f, FRY);
  // Negative values and NaN become 0 before a lone radius is shared between the axes.
  if (!(FRX >= 0)) FRX = 0;
  if (!(FRY >= 0)) FRY = 0;
  // A lone radius serves both axes with its value in user units (a
  // percentage of the width is not read again against the height).
  if (hasRX != hasRY) {
    // In a 200 by 100 viewport, a lone rx="10%" gives 20 on both axes; kept as a percentage, it
    // would come to 10 vertically.
    const float r = hasRX ? ResolvedRX() : ResolvedRY();
    FRX = FRY = r;
    FRXIsPercent = FRYIsPercent = false;
  }
}

void TSVGRectangle::AssignProperties(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TSVGRectangle*>(Source)) {
    // The stored values are copied together with their flags, so a percentage remains one in the
    // copy and is resolved against the copy's own base.
    FRX = src->FRX;
    FRY = src->FRY;
    FRXIsPercent = src->FRXIsPercent;
    FRYIsPercent = src->FRYIsPercent;
  }
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGRectangle::Clear() {
  FRX = FRY = 0;
  FRXIsPercent = FRYIsPercent = false;
  TSVGGraphicElement::Clear();
}

TAMGPPath& TSVGRectangle::BuildShape() {
  if (FShapeCacheChanged) {
    FShape.Clear();
    const float rx = GetRX(), ry = GetRY();
    // Rounding needs both radii above 0; if either is 0, the corners are square.
    if (rx > 0 && ry > 0)
      FShape.AddRectangle(GetBoundsRect(), rx, ry, kAllCorners, TAMCornerType::ctRound);
    else
      FShape.AddRectangle(GetBoundsRect());
  }
  return TSVGGraphicElement::BuildShape();
}

bool TSVGRectangle::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  const TRectF b = GetBoundsRect();
  // A rectangle without a positive width and height is not drawn; the negated tests also stop NaN
  // sizes. This comes before the base call, so nothing is painted for it by either route.
  if (!(b.Width() > 0) || !(b.Height() > 0)) return false;
  if (TSVGGraphicElement::DrawShape(aMatrix, Canvas, aRect)) return true;
  TAMPathData data;
  data.AddRectangle(b, GetRX(), GetRY(), kAllCorners, TAMCornerType::ctRound);
  PaintPath(data, aMatrix, aRect, Canvas);
  return false;
}

void TSVGRectangle::AssignToControl(TControl* Dest) {
  TAMPathData data;
  data.AddRectangle(GetBoundsRect(), GetRX(), GetRY(), kAllCorners, TAMCornerType::ctRound);
  SetControlPath(Dest, data);
  TSVGGraphicElement::AssignToControl(Dest);
}

// ---- polyline and polygon ------------------------------------------------------------------

void TSVGPolyline::SetPoints(const TFPoints& Value) {
  // The list is stored before the change is announced, so listeners already see the new points.
  FPoints = Value;
  Changed();
}

void TSVGPolyline::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  try {
    ReadPointsAttr(Node, QStringLiteral("points"), FPoints);
  } catch (const EConvertError&) {
    // A malformed list draws nothing, but does not fail the document
    // (except a strict verification).
    if (StrictVerification()) throw;
    // Drops whatever points were in the list before or were read ahead of the error.
    FPoints.clear();
  }
}

TRectF TSVGPolyline::GetBoundsRect() {
  if (FPoints.empty()) return {};
  // Seeded from the first point, so the origin is not drawn into the box. A single point gives a
  // box of zero size.
  TRectF r{FPoints[0].X, FPoints[0].Y, FPoints[0].X, FPoints[0].Y};
  for (const TPointF& p : FPoints) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

TRectF TSVGPolyline::GetBoundsRect(const TMatrix& aMatrix) {
  // Without this check the matrix would move the empty box, and a translated element without
  // points would report a position instead of a zero rectangle.
  if (FPoints.empty()) return {};
  return TransformedBounds(MatrixMultiply(FMatrix, aMatrix), GetBoundsRect());
}

void TSVGPolyline::AssignProperties(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TSVGPolyline*>(Source)) FPoints = src->FPoints;
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGPolyline::Clear() {
  FPoints.clear();
  TSVGGraphicElement::Clear();
}

void TSVGPolyline::OutlineData(TAMPathData& Data) const {
  TPathUpdateGuard guard(Data);
  // Earlier contents are dropped first, so an empty point list leaves an empty outline.
  Data.Clear();
  if (FPoints.empty()) return;
  Data.MoveTo(FPoints[0]);
  for (std::size_t i = 1; i < FPoints.size(); ++i) Data.LineTo(FPoints[i]);
  // Closed() is what separates the two shapes: a polygon gets the edge from its last point back to
  // the first, a polyline stays open.
  if (Closed()) Data.ClosePath();
}

TAMGPPath& TSVGPolyline::BuildShape() {
  if (FShapeCacheChanged) {
    FShape.Clear();
    if (!FPoints.empty()) {
      if (Closed()) {
        // The cached shape follows the same rule as OutlineData, so both ways of drawing agree on
        // whether the outline is closed.
        FShape.AddPolygon(FPoints);
      } else {
        FShape.MoveTo(FPoints[0]);
        for (std::size_t i = 1; i < FPoints.size(); ++i) FShape.LineTo(FPoints[i]);
      }
    }
  }
  return TSVGGraphicElement::BuildShape();
}

bool TSVGPolyline::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  const bool drawn = TSVGGraphicElement::DrawShape(aMatrix, Canvas, aRect);
  // With no points there is no fallback painting, but the base class's answer is still returned.
  if (!drawn && !FPoints.empty()) {
    TAMPathData data;
    OutlineData(data);
    PaintPath(data, aMatrix, aRect, Canvas);
  }
  // Markers use the listed points themselves, so the closing edge of a polygon adds no vertex
  // here.
  DrawMarkers(FPoints, aMatrix, aRect, Canvas);
  return drawn;
}

void TSVGPolyline::AssignToControl(TControl* Dest) {
  TAMPathData data;
  OutlineData(data);
  SetControlPath(Dest, data);
  TSVGGraphicElement::AssignToControl(Dest);
}

void TSVGPolyline::PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                                TRectF& aRect) {
  TSVGGraphicElement::PlaceControl(Control, aMatrix, Callback, aRect);
  GenerateMarkerControls(Control, FPoints, Callback, aRect, aMatrix);
}

void TSVGPolygon::SetPoints(const TFPoints& Value) {
  TSVGPolyline::SetPoints(Value);
  // A polygon also drops the shape built from its former points, after the new ones are stored.
  FShape.Clear();
}

void TSVGPolygon::Clear() {
  FShape.Clear();
  TSVGPolyline::Clear();
}

// ---- registration -----------------------------------------------------------------------------

void RegisterSVGShapeClasses() {
  RegisterSVGElementClass(etCircle, [](ISVGOwner* o) { return std::make_unique<TSVGCircle>(o); });
  RegisterSVGElementClass(etEllipse, [](ISVGOwner* o) { return std::make_unique<TSVGEllipse>(o); });
  RegisterSVGElementClass(etLine, [](ISVGOwner* o) { return std::make_unique<TSVGLine>(o); });
  RegisterSVGElementClass(etPath, [](ISVGOwner* o) { return std::make_unique<TSVGPath>(o); });
  RegisterSVGElementClass(etRectangle, [](ISVGOwner* o) { return std::make_unique<TSVGRectangle>(o); });
  RegisterSVGElementClass(etPolyline, [](ISVGOwner* o) { return std::make_unique<TSVGPolyline>(o); });
  RegisterSVGElementClass(etPolygon, [](ISVGOwner* o) { return std::make_unique<TSVGPolygon>(o); });
}

}  // namespace mevane
