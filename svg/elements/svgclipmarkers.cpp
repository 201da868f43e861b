/*
 * Builds the clip region of a clip path, turns marker attributes into a matrix per vertex, and
 * stores the XML text of metadata and script elements. For a marker, ReadAttributes stores lengths
 * either as plain numbers or as fractions with a percent flag, and the getters resolve the
 * fractions when they are asked. Drawing and control generation share one path: an angle comes
 * from StartAngle, MidAngle or EndAngle, then VertexMatrix places the content, and PaintElement or
 * GenerateChildControls uses the result. Both ends of that path enter a TSVGUseScope first, which
 * stops a marker that contains itself.
 */
#include "svg/elements/svgclipmarkers.h"

#include <libxml/tree.h>

#include <cmath>

#include "svg/elements/svgdocument.h"
#include "svg/elements/svgelementclasses.h"
#include "svg/values/svggeometryvalues.h"
#include "svg/values/svgkeywords.h"
#include "svg/values/svgxmlreaders.h"

namespace mevane {

namespace {

// The third component is 1 so that the translation part of M takes effect on the point.
TPointF Apply(const TMatrix& M, const TPointF& P) { return VectorToPointF(TransformVector(M, PointFToVector(P, 1))); }

// The XML text of a node, its own tags included.
QString NodeXML(const TXMLNode& Node) {
  xmlNode* node = Node.Handle();
  if (!node) return {};
  // The deleter frees the buffer on every return below; fromUtf8 has made its own copy of the
  // bytes by then. A null node, a failed allocation and a failed dump all give an empty string.
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
  if (!buffer) return {};
  if (xmlNodeDump(buffer.get(), node->doc, node, 0, 0) < 0) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                           xmlBufferLength(buffer.get()));
}

}  // namespace

// ---- clip path -------------------------------------------------------------------------

TSVGClipPath::~TSVGClipPath() {
  // FClipPath is an inherited plain pointer to the region that FRegion owns. It is cleared first
  // because the base destructors run after this one and would otherwise find it dangling.
  FClipPath = nullptr;
  FRegion.reset();
}

// Returns what Items().Add gives for the new child, or -1 when no object could be made for a
// listed kind. Kinds outside the list are left to the base class.
int TSVGClipPath::CreateChild(const TXMLNode& Node) {
  const TSVGElementType type = StrToSVGElementType(Node.LocalNameUtf8());
  switch (type) {
    case etUse:
    case etCircle:
    case etEllipse:
    case etRectangle:
    case etLine:
    case etPolyline:
    case etPolygon:
    case etPath:
    case etText:
      if (auto child = CreateSVGElement(type, Owner())) return Items().Add(std::move(child));
      return -1;
    default:
      return TSVGGraphicElement::CreateChild(Node);
  }
}

// The returned pointer is owned by FRegion and stays valid only until the next call or the
// destruction of this element, so callers must not keep or delete it.
TAMGPRegion* TSVGClipPath::GetClipPath(TGPCanvas& Canvas) {
  // A region belongs to the canvas it was made for: a fresh one each time.
  FClipPath = nullptr;
  FRegion = std::make_unique<TAMGPRegion>(&Canvas);
  FRegion->Clear();
  // The identity matrix keeps the outlines in the clip path's own coordinates; placing the area on
  // the clipped element is left to the caller.
  CloneShape(*FRegion, IdentityMatrix, TRectF{0, 0, 100, 100});
  FClipPath = FRegion.get();
  FClippingChanged = false;
  return FClipPath;
}

// ---- marker ---------------------------------------------------------------------------------

TSVGMarker::TSVGMarker(ISVGOwner* aOwner) : TSVGCustomViewBox(aOwner) {}

// Repeats the member initializers of the class for size, reference point and units. The default 3
// x 3 counts in stroke widths, so with a viewBox and a stroke of 2 the viewport is 6 x 6.
void TSVGMarker::SetDefaults() {
  FUnits = muStrokeWidth;
  FMarkerWidth = FMarkerHeight = 3;
  FRefX = FRefY = 0;
  FRefXIsPercent = FRefYIsPercent = FMarkerHeightIsPercent = FMarkerWidthIsPercent = false;
}

void TSVGMarker::SetAutomaticOrientation(bool Value) {
  if (Value == FAutomaticOrientation) return;
  FAutomaticOrientation = Value;
  Changed();
}

// A viewBox sets the scale of the marker's own percentages; without one they fall back to the
// inherited base.
TPointF TSVGMarker::OwnPercentBase() const {
  if (ViewBoxSpecified()) return {ViewBox().Width(), ViewBox().Height()};
  return PercentBase();
}

// A percentage is stored as a fraction and resolved here, so it follows later viewBox changes.
// With a viewBox from -5 and 10 wide, 0.5 gives -5 + 0.5 * 10 = 0. Without a viewBox and with a
// zero base, the bare fraction is returned.
float TSVGMarker::GetRefX() const {
  if (FRefXIsPercent && ViewBoxSpecified()) return ViewBox().Left + FRefX * ViewBox().Width();
  if (FRefXIsPercent && PercentBase().X != 0) return FRefX * PercentBase().X;
  return FRefX;
}

float TSVGMarker::GetRefY() const {
  if (FRefYIsPercent && ViewBoxSpecified()) return ViewBox().Top + FRefY * ViewBox().Height();
  if (FRefYIsPercent && PercentBase().Y != 0) return FRefY * PercentBase().Y;
  return FRefY;
}

// The comparison uses the resolved value, so setting the value a percentage already yields leaves
// it a percentage. Any other value turns the field into a plain length, and the flag must drop
// with it or the getter would scale it again.
void TSVGMarker::SetRefX(float Value) {
  if (Value == GetRefX()) return;
  FRefX = Value;
  FRefXIsPercent = false;
  Changed();
}

void TSVGMarker::SetRefY(float Value) {
  if (Value == GetRefY()) return;
  FRefY = Value;
  FRefYIsPercent = false;
  Changed();
}

void TSVGMarker::SetUnits(TSVGMarkerUnit Value) {
  if (Value == FUnits) return;
  FUnits = Value;
  Changed();
}

// With a viewBox 200 wide, a stored fraction of 0.1 gives 20.
float TSVGMarker::GetMarkerWidth() const {
  const float base = OwnPercentBase().X;
  return FMarkerWidthIsPercent && base != 0 ? FMarkerWidth * base : FMarkerWidth;
}

float TSVGMarker::GetMarkerHeight() const {
  const float base = OwnPercentBase().Y;
  return FMarkerHeightIsPercent && base != 0 ? FMarkerHeight * base : FMarkerHeight;
}

void TSVGMarker::SetMarkerWidth(float Value) {
  if (Value == GetMarkerWidth()) return;
  // Negative sizes become 0, which VertexMatrix treats as a marker that draws nothing.
  FMarkerWidth = Value < 0 ? 0 : Value;
  FMarkerWidthIsPercent = false;
  Changed();
}

void TSVGMarker::SetMarkerHeight(float Value) {
  if (Value == GetMarkerHeight()) return;
  FMarkerHeight = Value < 0 ? 0 : Value;
  FMarkerHeightIsPercent = false;
  Changed();
}

void TSVGMarker::SetOrientation(float Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed();
}

void TSVGMarker::ReadAttributes(const TXMLNode& Node) {
  // The base class must read first: the viewBox and the x, y, width and height it fills in are
  // used for the geometry at the end.
  TSVGCustomViewBox::ReadAttributes(Node);
  const TSVGUnitFactors f = GetUnitFactors();
  FRefX = ReadLengthOrFractionAttr(Node, QStringLiteral("refX"), FRefXIsPercent, f, FRefX);
  FRefY = ReadLengthOrFractionAttr(Node, QStringLiteral("refY"), FRefYIsPercent, f, FRefY);
  FMarkerHeight =
      ReadLengthOrFractionAttr(Node, QStringLiteral("markerHeight"), FMarkerHeightIsPercent, f, FMarkerHeight);
  FMarkerWidth = ReadLengthOrFractionAttr(Node, QStringLiteral("markerWidth"), FMarkerWidthIsPercent, f, FMarkerWidth);
  // Written as a negated comparison so that NaN is turned into 0 along with negative values.
  if (!(FMarkerHeight >= 0)) FMarkerHeight = 0;
  if (!(FMarkerWidth >= 0)) FMarkerWidth = 0;
  QString text;
  ReadAttribute(Node, QStringLiteral("markerUnits"), QString(), text);
  FUnits = ParseMarkerUnits(text, FUnits);
  // Emptied so that the text of markerUnits cannot carry over into the angle.
  text.clear();
  ReadAttribute(Node, QStringLiteral("orient"), QString(), text);
  bool isAuto = FAutomaticOrientation;
  const float before = FOrientation;
  FOrientation = ParseAngle(text, isAuto, FOrientation);
  // An angle that is infinite or NaN is dropped in favour of the former one.
  if (!std::isfinite(FOrientation)) FOrientation = before;
  FAutomaticOrientation = isAuto;
  // The marker's geometry is its viewBox (or its own x, y, width, height).
  const TRectF box = ViewBoxSpecified() ? ViewBox() : TRectF{X(), Y(), X() + Width(), Y() + Height()};
  FX = box.Left;
  FY = box.Top;
  FWidth = box.Width();
  FHeight = box.Height();
}

// Lengths are copied as resolved by the source and the percent flags cleared, so the copy does not
// depend on its own viewBox or base. A refX of 50% in a viewBox from 0 to 10 arrives as a plain 5.
// A source of another class only reaches the base class.
void TSVGMarker::AssignProperties(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TSVGMarker*>(Source)) {
    FRefX = src->GetRefX();
    FRefY = src->GetRefY();
    FMarkerHeight = src->GetMarkerHeight();
    FMarkerWidth = src->GetMarkerWidth();
    FUnits = src->FUnits;
    FOrientation = src->FOrientation;
    FAutomaticOrientation = src->FAutomaticOrientation;
    FRefXIsPercent = FRefYIsPercent = FMarkerHeightIsPercent = FMarkerWidthIsPercent = false;
  }
  TSVGCustomViewBox::AssignProperties(Source);
}

void TSVGMarker::Clear() {
  SetDefaults();
  TSVGCustomViewBox::Clear();
}

// The marker itself yields no control here; controls for its content are made per vertex by
// GenerateControlsAt.
TControl* TSVGMarker::GenerateControls(TControl*, const TMatrix&, const TRectF&, const TSVGControlElementEvent&) {
  return nullptr;
}

// Example: width and height 3, stroke 2, viewBox 0 0 10 10 and reference point (5, 5). The
// viewport is 6 x 6, the scale 0.6, and the reference point becomes (3, 3). At vertex (100, 50)
// with angle 0, content point (10, 5) goes to (6, 3), then (3, 0), then (103, 50), before aMatrix
// applies. Result is left untouched when false is returned.
bool TSVGMarker::VertexMatrix(const TPointF& aPoint, const TMatrix& aMatrix, float StrokeWidth, float Angle,
                              TMatrix& Result) const {
  const float t = FUnits == muUserSpaceOnUse ? 1.0f : StrokeWidth;
  TMatrix view;
  if (ViewBoxSpecified()) {
    // The viewBox fitted into the marker's viewport, in the referencing
    // element's user space.
    const float w = GetMarkerWidth() * t, h = GetMarkerHeight() * t;
    const TRectF vb = ViewBox();
    // The negated tests also reject NaN, and they keep ViewportFit from working with an empty box.
    if (!(w > 0) || !(h > 0) || !(vb.Width() > 0) || !(vb.Height() > 0)) return false;
    view = ViewportFit(TRectF{0, 0, w, h}, vb, AspectRatio());
  } else {
    // Without a viewBox the marker's size only decides whether anything is drawn; the scale is t
    // alone.
    if (!(GetMarkerWidth() > 0) || !(GetMarkerHeight() > 0)) return false;
    view = ScalingMatrix(t, t);
  }
  // A NaN here would spread through the rotation into the whole matrix.
  if (!std::isfinite(Angle)) Angle = 0;
  // The reference point onto the vertex, turned about it, then the
  // referencing element's matrix.
  const TPointF ref = Apply(view, TPointF{GetRefX(), GetRefY()});
  // The left operand applies first. The shift comes after view, so it needs the reference point in
  // fitted units, which is why ref was mapped through view.
  TMatrix M = MatrixMultiply(view, TranslationMatrix(-ref.X, -ref.Y));
  M = MatrixMultiply(M, RotationMatrix(Angle));
  M = MatrixMultiply(M, TranslationMatrix(aPoint.X, aPoint.Y));
  Result = MatrixMultiply(M, aMatrix);
  return true;
}

void TSVGMarker::Draw(const TPointF& aPoint, const TMatrix& aMatrix, const TRectF& aRect, TGPCanvas& Canvas,
                      float Angle) {
  // Content that carries this marker again finds it in use.
  TSVGUseScope scope(*this);
  if (!scope.Entered()) return;
  TMatrix M;
  // Tested before the budget is charged, so a marker with an empty viewport costs nothing.
  if (!VertexMatrix(aPoint, aMatrix, Canvas.Stroke().Thickness(), Angle, M)) return;
  // Each vertex draws the content again: it counts against the render's
  // budget of elements drawn through references.
  if (auto* doc = dynamic_cast<TSVGDocument*>(OwnerDocument()))
    if (!doc->NoteReferencedSubtree(*this)) return;
  PaintElement(M, Canvas, aRect);
}

// A fixed orientation succeeds even when both points coincide. Under automatic orientation
// coincident points return false and leave Angle unchanged; from (0, 0) to (0, 10) the angle is
// pi/2.
bool TSVGMarker::StartAngle(const TPointF& aPoint, const TPointF& NextPoint, float& Angle) const {
  if (!FAutomaticOrientation) {
    Angle = FOrientation;
    return true;
  }
  const float dx = NextPoint.X - aPoint.X, dy = NextPoint.Y - aPoint.Y;
  if (dx == 0 && dy == 0) return false;
  Angle = std::atan2(dy, dx);
  return true;
}

// The end marker points along the last segment, from PrevPoint to aPoint, so the same calculation
// serves with the vertex as the second point.
bool TSVGMarker::EndAngle(const TPointF& PrevPoint, const TPointF& aPoint, float& Angle) const {
  return StartAngle(PrevPoint, aPoint, Angle);
}

// Adds the unit vectors of both segments, so their lengths carry no weight and no angles are
// averaged: the mean of 170 and -170 degrees would be 0, while the sum points to 180. Going right
// and then down gives (1, 1), hence pi/4.
float TSVGMarker::MidAngle(const TPointF& PrevPoint, const TPointF& aPoint, const TPointF& NextPoint) const {
  if (!FAutomaticOrientation) return FOrientation;
  const double ux = aPoint.X - PrevPoint.X, uy = aPoint.Y - PrevPoint.Y;
  const double vx = NextPoint.X - aPoint.X, vy = NextPoint.Y - aPoint.Y;
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  // A segment of no length has no direction: the other one gives it.
  if (!(lu > 0) && !(lv > 0)) return 0;
  if (!(lu > 0)) return static_cast<float>(std::atan2(vy, vx));
  if (!(lv > 0)) return static_cast<float>(std::atan2(uy, ux));
  return static_cast<float>(std::atan2(uy / lu + vy / lv, ux / lu + vx / lv));
}

void TSVGMarker::DrawStartMarker(const TPointF& aPoint, const TPointF& NextPoint, const TRectF& aRect,
                                 TGPCanvas& Canvas, const TMatrix& aMatrix) {
  float angle = 0;
  if (StartAngle(aPoint, NextPoint, angle)) Draw(aPoint, aMatrix, aRect, Canvas, angle);
}

void TSVGMarker::DrawMidMarker(const TPointF& PrevPoint, const TPointF& aPoint, const TRectF& aRect, TGPCanvas& Canvas,
                               const TMatrix& aMatrix, const TPointF& NextPoint) {
  // Unlike the two ends, a middle vertex has an angle in every case, 0 if both segments have no
  // length, so there is nothing to test.
  Draw(aPoint, aMatrix, aRect, Canvas, MidAngle(PrevPoint, aPoint, NextPoint));
}

void TSVGMarker::DrawEndMarker(const TPointF& PrevPoint, const TPointF& aPoint, const TRectF& aRect, TGPCanvas& Canvas,
                               const TMatrix& aMatrix) {
  float angle = 0;
  if (EndAngle(PrevPoint, aPoint, angle)) Draw(aPoint, aMatrix, aRect, Canvas, angle);
}

void TSVGMarker::GenerateControlsAt(TControl* Parent, const TPointF& aPoint, const TSVGControlElementEvent& Callback,
                                    const TRectF& aRect, const TMatrix& aMatrix, float StrokeWidth, float Angle) {
  TSVGUseScope scope(*this);
  if (!scope.Entered()) return;
  TMatrix M;
  // An element without a stroke width counts as 1 here; a zero factor would collapse a marker
  // measured in stroke widths.
  if (!VertexMatrix(aPoint, aMatrix, StrokeWidth > 0 ? StrokeWidth : 1.0f, Angle, M)) return;
  // The marker's own FMatrix applies to the content before the vertex matrix does.
  GenerateChildControls(Parent, MatrixMultiply(FMatrix, M), Callback, aRect);
}

// Follows DrawStartMarker, with the stroke width passed in because there is no canvas to take it
// from. A start without a direction gets no controls.
void TSVGMarker::GenerateStartMarker(TControl* Parent, const TPointF& aPoint, const TPointF& NextPoint,
                                     const TSVGControlElementEvent& Callback, const TRectF& aRect,
                                     const TMatrix& aMatrix, float StrokeWidth) {
  float angle = 0;
  if (StartAngle(aPoint, NextPoint, angle))
    GenerateControlsAt(Parent, aPoint, Callback, aRect, aMatrix, StrokeWidth, angle);
}

void TSVGMarker::GenerateMidMarker(TControl* Parent, const TPointF& PrevPoint, const TPointF& aPoint,
                                   const TPointF& NextPoint, const TSVGControlElementEvent& Callback,
                                   const TRectF& aRect, const TMatrix& aMatrix, float StrokeWidth) {
  GenerateControlsAt(Parent, aPoint, Callback, aRect, aMatrix, StrokeWidth, MidAngle(PrevPoint, aPoint, NextPoint));
}

void TSVGMarker::GenerateEndMarker(TControl* Parent, const TPointF& PrevPoint, const TPointF& aPoint,
                                   const TSVGControlElementEvent& Callback, const TRectF& aRect, const TMatrix& aMatrix,
                                   float StrokeWidth) {
  float angle = 0;
  if (EndAngle(PrevPoint, aPoint, angle))
    GenerateControlsAt(Parent, aPoint, Callback, aRect, aMatrix, StrokeWidth, angle);
}

// ---- metadata and script -------------------------------------------------------------------

void TSVGMetadata::ReadAttributes(const TXMLNode& Node) {
  TSVGElement::ReadAttributes(Node);
  // Replaces any earlier text, with an empty string if the node cannot be written out. Script
  // elements inherit this unchanged.
  FXML = NodeXML(Node);
}

// ---- registration ----------------------------------------------------------------------------

void RegisterSVGClipMarkerClasses() {
  // The factories only construct the element for its owner; its attributes arrive later through
  // ReadAttributes.
  RegisterSVGElementClass(etClipPath, [](ISVGOwner* o) { return std::make_unique<TSVGClipPath>(o); });
  RegisterSVGElementClass(etMarker, [](ISVGOwner* o) { return std::make_unique<TSVGMarker>(o); });
  RegisterSVGElementClass(etMetadata, [](ISVGOwner* o) { return std::make_unique<TSVGMetadata>(o); });
  RegisterSVGElementClass(etScript, [](ISVGOwner* o) { return std::make_unique<TSVGScript>(o); });
}

}  // namespace mevane
