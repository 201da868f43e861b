/*
 * Turns gradient and pattern elements into fills for a brush. A gradient collects its stops, or
 * those of the gradient it references, into a point list; its subclass adds the geometry as
 * fractions of the painted box, and ApplyPaintServer hands the result to the brush. A pattern
 * plans a tile's pixel size and matrices, renders its children into a bitmap and sets that as a
 * repeating texture through ApplyTile. Tiles are shared through the root document's cache under a
 * serial that is renewed on every change. Use scopes stop references and pattern content that lead
 * back to themselves.
 */
#include "svg/elements/svgpaintservers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "graphics/canvas/gpcanvas.h"
#include "svg/elements/svgdocument.h"
#include "svg/elements/svgelementclasses.h"
#include "svg/values/svgcolors.h"
#include "svg/values/svggeometryvalues.h"
#include "svg/values/svgkeywords.h"
#include "svg/values/svglengths.h"
#include "svg/values/svgtokens.h"
#include "svg/values/svgxmlreaders.h"

namespace mevane {

namespace {

// The offset a repeat or reflect pass starts with after the previous one.
constexpr float kPassStep = 0.0001f;

// The third component 1 makes the matrix's translation count, so P is moved as a position and not
// as a direction.
TPointF Apply(const TMatrix& M, const TPointF& P) { return VectorToPointF(TransformVector(M, PointFToVector(P, 1))); }

// P in aRect's coordinates as fractions of its extents (a zero extent
// divides by 1).
TPointF ToFraction(const TPointF& P, const TRectF& R) {
  // With a box from 10 that is 200 wide, X = 60 gives (60 - 10) / 200 = 0.25. For a vertical line
  // the width is 0, and the plain distance from the left edge comes back instead of an infinity.
  const float w = R.Width() != 0 ? R.Width() : 1.0f;
  const float h = R.Height() != 0 ? R.Height() : 1.0f;
  return {(P.X - R.Left) / w, (P.Y - R.Top) / h};
}

// "href" in the xlink namespace, else without namespace; the leading "#"
// removed.
QString ReadHRef(const TXMLNode& Node, const QString& Default) {
  // "#a" comes back as "a". The xlink form wins when both are present, and Default is returned
  // when neither has text, so reading a node without href keeps the reference already set.
  QString ref;
  ReadAttribute(Node, QStringLiteral("href"), QString(), ref, QStringLiteral("xlink"));
  if (ref.isEmpty()) ReadAttribute(Node, QStringLiteral("href"), QString(), ref);
  if (ref.isEmpty()) return Default;
  if (ref.startsWith(u'#')) ref.remove(0, 1);
  return ref;
}

// An absent attribute gives an empty string, which the callers pass to a keyword parser together
// with the value to keep.
QString ReadText(const TXMLNode& Node, const QString& Name) {
  QString text;
  ReadAttribute(Node, Name, QString(), text);
  return text;
}

// A stop as the passes of BuildGradientPoints use it: the offset already limited and in ascending
// order, the colour with the stop's opacity or "none" already in its alpha.
struct TStopValue {
  float Offset;
  TAMGPColor Color;
};

}  // namespace

// ---- gradient base ---------------------------------------------------------------------

TSVGCustomGradient::TSVGCustomGradient(ISVGOwner* aOwner) : TSVGGraphicElement(aOwner) {}

// Value is the bare id without "#": BuildGradientPoints looks it up in the id registry, which
// compares keys exactly.
void TSVGCustomGradient::SetReference(const QString& Value) {
  if (Value == FReference) return;
  FReference = Value;
  Changed();
}

void TSVGCustomGradient::SetSpread(TSVGGradientSpread Value) {
  if (Value == FSpread) return;
  FSpread = Value;
  Changed();
}

void TSVGCustomGradient::SetUnits(TSVGCoordinateSystemUnit Value) {
  if (Value == FUnits) return;
  FUnits = Value;
  Changed();
}

// Reference, units and spread hand in their present values as fallbacks, so attributes missing
// from the node leave them as they were.
void TSVGCustomGradient::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  FMatrix = ReadTransform(Node, QStringLiteral("gradientTransform"));
  FReference = ReadHRef(Node, FReference);
  FUnits = ParseCoordinateUnits(ReadText(Node, QStringLiteral("gradientUnits")), FUnits);
  FSpread = ParseSpreadMethod(ReadText(Node, QStringLiteral("spreadMethod")), FSpread);
}

void TSVGCustomGradient::AssignProperties(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TSVGCustomGradient*>(Source)) {
    FReference = src->FReference;
    FSpread = src->FSpread;
    FUnits = src->FUnits;
  }
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGCustomGradient::Clear() {
  FReference.clear();
  FUnits = csuObjectBoundingBox;
  FSpread = gsPad;
  TSVGGraphicElement::Clear();
}

// Stops are made here directly; all other child nodes take the base class's route. The result is
// the new child's index, or -1 when no stop could be created.
int TSVGCustomGradient::CreateChild(const TXMLNode& Node) {
  if (Node.LocalName() == QLatin1String("stop")) {
    if (auto stop = CreateSVGElement(etGradientStop, Owner())) return Items().Add(std::move(stop));
    return -1;
  }
  return TSVGGraphicElement::CreateChild(Node);
}

// Adding or removing a child changes the colour list just as editing a stop does, so both end in
// StopsChanged.
void TSVGCustomGradient::ItemsNotify(TSVGElement* Item, TItemAction Action) {
  TSVGGraphicElement::ItemsNotify(Item, Action);
  StopsChanged();
}

// Also called by a child stop when its offset or brush changes, since the stop's own notification
// does not set these two flags.
void TSVGCustomGradient::StopsChanged() {
  FBrushChanged = true;
  FPenChanged = true;
  Changed();
}

// Fills Points with the stops in the given Direction (negative: last stop first) and then extends
// them for repeat and reflect. The offsets written are the stops' own even when walking backwards;
// GetGradient turns them round for the radial case.
void TSVGCustomGradient::BuildGradientPoints(TAMGPGradientPoints& Points, int Direction) {
  // An href chain that comes back here ends with an empty list.
  TSVGUseScope scope(*this);
  if (!scope.Entered()) {
    Points.Clear();
    return;
  }
  // Stops are borrowed only by a gradient without any children. The other gradient may itself pass
  // the call on, so a chain of references resolves step by step. An unknown id, or one naming
  // another kind of element, falls through to the empty stop list and yields no points.
  if (Items().Empty() && !FReference.isEmpty() && OwnerDocument()) {
    if (auto* other = dynamic_cast<TSVGCustomGradient*>(OwnerDocument()->AllItems().Find(FReference))) {
      other->BuildGradientPoints(Points, Direction);
      return;
    }
  }

  // The stops in document order, offsets limited to 0 .. 1 and never below
  // the previous one (NaN counts as 0).
  std::vector<TStopValue> stops;
  // Offsets 0.5, 0.2, 1 become 0.5, 0.5, 1: a stop that lies before its predecessor is moved up to
  // it, which gives a hard colour edge there.
  float previous = 0;
  for (TSVGElement* child : Items()) {
    auto* stop = dynamic_cast<TSVGGradientStop*>(child);
    if (!stop) continue;
    float offset = stop->Offset();
    offset = std::isnan(offset) ? 0.0f : std::clamp(offset, 0.0f, 1.0f);
    offset = std::max(offset, previous);
    previous = offset;
    TSVGBrush& brush = stop->GetStopBrush();
    // "none" clears the alpha but keeps red, green and blue, so 0xFFFF0000 becomes 0x00FF0000 and
    // the neighbouring colours fade out instead of passing through black.
    const TAMGPColor color = brush.Kind() == bkNone ? brush.Color() & 0x00FFFFFFu : brush.Color();
    stops.push_back({offset, color});
  }

  Points.BeginUpdate();
  try {
    Points.Clear();
    const int n = static_cast<int>(stops.size());
    if (n > 0) {
      // Appends one run over the stops and returns the last offset it wrote. The first run copies
      // the offsets; a repeating run continues from the last point in the list and adds the
      // distances between neighbouring stops. Stops at 0 and 0.25 with repeat give 0, 0.25, then
      // 0.2501, 0.5001, then 0.5002, 0.7502, then 0.7503, 1.0003.
      auto pass = [&](bool repeating, int step) {
        int i = step > 0 ? 0 : n - 1;
        bool first = true;
        float last = 0;
        while (i >= 0 && i < n && Points.Count() < MaxGradientPoints) {
          const float before = Points.Count() > 0 ? Points.GetPoint(Points.Count() - 1).Offset() : 0.0f;
          float offset;
          if (!repeating) {
            offset = stops[i].Offset;
          } else if (first) {
            // The first stop of a repeating run has no neighbour behind it to measure from. The
            // small step also makes every run advance, even when all stops share one offset.
            offset = before + kPassStep;
            first = false;
          } else {
            // The distance is taken as an absolute value because a reflected run walks the stops
            // backwards, where the difference is negative.
            offset = std::fabs(stops[i].Offset - stops[i - step].Offset) + before;
          }
          Points.Add(stops[i].Color, offset);
          last = offset;
          // The run ends with the first point at or past 1; what follows would lie outside the
          // gradient.
          if (repeating && last >= 1) break;
          i += step;
        }
        return last;
      };
      int step = Direction < 0 ? -1 : 1;
      float last = pass(false, step);
      if (FSpread == gsReflect || FSpread == gsRepeat) {
        // Stops that lie close together need many runs to reach 1, so the point cap ends the loop
        // as well as the offset.
        while (last < 1 && Points.Count() < MaxGradientPoints) {
          // Turning round before each run makes the colours go back and forth: a run that ended on
          // the last stop is followed by one that starts on it.
          if (FSpread == gsReflect) step = -step;
          last = pass(true, step);
        }
      }
    }
  } catch (...) {
    // The update count has to be balanced before the exception leaves, or the list would stay in
    // its updating state.
    Points.EndUpdate();
    throw;
  }
  Points.EndUpdate();
}

// The base supplies style and colours and ignores both arguments; the subclasses call it first and
// then add the positions that depend on them.
std::unique_ptr<TAMGPGradient> TSVGCustomGradient::GetGradient(const TMatrix&, const TRectF&) {
  auto gradient = std::make_unique<TAMGPGradient>();
  gradient->SetStyle(GradientStyle());
  TAMGPGradientPoints& points = gradient->Points();
  if (GradientStyle() == gsRadial) {
    // The path gradient runs from the outer edge (0) to the centre (1).
    BuildGradientPoints(points, -1);
    points.BeginUpdate();
    float previous = 0;
    for (int i = 0; i < points.Count(); ++i) {
      TAMGPGradientPoint& p = points.GetPoint(i);
      // Stops at 0, 0.3 and 1 arrive as 1, 0.3, 0 and become 0, 0.7, 1. The maximum with the
      // previous offset keeps the list ascending.
      const float offset = std::max(previous, std::clamp(1 - p.Offset(), 0.0f, 1.0f));
      p.SetOffset(offset);
      previous = offset;
    }
    points.EndUpdate();
  } else {
    BuildGradientPoints(points, 1);
  }
  return gradient;
}

// Returns true even without stops: the server was found and its answer is to paint nothing, which
// the kind bkNone expresses.
bool TSVGCustomGradient::ApplyPaintServer(TAMGPBrush& Target, const TMatrix& aMatrix, const TRectF& aRect) {
  std::unique_ptr<TAMGPGradient> gradient = GetGradient(aMatrix, aRect);
  TAMGPGradientPoints& points = gradient->Points();
  if (points.Count() == 0) {
    Target.SetKind(bkNone);
    return true;
  }
  if (points.Count() == 1) {
    // The brush needs two stops; one stop paints its colour everywhere.
    const TAMGPColor color = points.GetPoint(0).Color();
    // The colour was copied out first because clearing the list removes the point it came from.
    points.Clear();
    points.Add(color, 0);
    points.Add(color, 1);
  }
  Target.SetGradient(*gradient);
  Target.SetKind(bkGradient);
  return true;
}

// ---- linear gradient -------------------------------------------------------------------------

TSVGLinearGradient::TSVGLinearGradient(ISVGOwner* aOwner) : TSVGCustomGradient(aOwner) {}

// A value set from code is a plain number. Clearing the percent flag keeps GetGradient from
// multiplying it by the percent base; the other three setters do the same for their coordinate.
void TSVGLinearGradient::SetX1(float Value) {
  if (Value == FStart.X) return;
  FStart.X = Value;
  FStartXIsPercent = false;
  Changed();
}

void TSVGLinearGradient::SetY1(float Value) {
  if (Value == FStart.Y) return;
  FStart.Y = Value;
  FStartYIsPercent = false;
  Changed();
}

void TSVGLinearGradient::SetX2(float Value) {
  if (Value == FStop.X) return;
  FStop.X = Value;
  FStopXIsPercent = false;
  Changed();
}

void TSVGLinearGradient::SetY2(float Value) {
  if (Value == FStop.Y) return;
  FStop.Y = Value;
  FStopYIsPercent = false;
  Changed();
}

// Each read delivers the number and also sets the flag that says whether it was a percentage.
// GetGradient needs both, because the base for percentages is applied there and not while reading.
void TSVGLinearGradient::ReadAttributes(const TXMLNode& Node) {
  TSVGCustomGradient::ReadAttributes(Node);
  const TSVGUnitFactors f = GetUnitFactors();
  FStart.X = ReadLengthOrFractionAttr(Node, QStringLiteral("x1"), FStartXIsPercent, f, FStart.X);
  FStart.Y = ReadLengthOrFractionAttr(Node, QStringLiteral("y1"), FStartYIsPercent, f, FStart.Y);
  FStop.X = ReadLengthOrFractionAttr(Node, QStringLiteral("x2"), FStopXIsPercent, f, FStop.X);
  FStop.Y = ReadLengthOrFractionAttr(Node, QStringLiteral("y2"), FStopYIsPercent, f, FStop.Y);
}

void TSVGLinearGradient::AssignProperties(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TSVGLinearGradient*>(Source)) {
    FStart = src->FStart;
    FStop = src->FStop;
    FStartXIsPercent = src->FStartXIsPercent;
    FStartYIsPercent = src->FStartYIsPercent;
    FStopXIsPercent = src->FStopXIsPercent;
    FStopYIsPercent = src->FStopYIsPercent;
  }
  TSVGCustomGradient::AssignProperties(Source);
}

// The default vector runs from the left to the right edge of the painted box, in the fractions
// that the base class's Clear has just made the unit again.
void TSVGLinearGradient::Clear() {
  TSVGCustomGradient::Clear();
  FStart = {0, 0};
  FStop = {1, 0};
  FStartXIsPercent = FStartYIsPercent = FStopXIsPercent = FStopYIsPercent = false;
}

std::unique_ptr<TAMGPGradient> TSVGLinearGradient::GetGradient(const TMatrix& aMatrix, const TRectF& aRect) {
  std::unique_ptr<TAMGPGradient> gradient = TSVGCustomGradient::GetGradient(aMatrix, aRect);
  TPointF start = FStart, stop = FStop;
  if (FUnits == csuUserSpaceOnUse) {
    const TPointF base = PercentBase();
    // With x1 = 50% and a base of 400 the start is 0.5 * 400 = 200. A base of 0 leaves the
    // fraction as it is.
    if (FStartXIsPercent && base.X != 0) start.X *= base.X;
    if (FStartYIsPercent && base.Y != 0) start.Y *= base.Y;
    if (FStopXIsPercent && base.X != 0) stop.X *= base.X;
    if (FStopYIsPercent && base.Y != 0) stop.Y *= base.Y;
    // The left matrix acts first: gradientTransform, then the drawing matrix. The points are then
    // in the space of aRect, as ToFraction requires; 200 in a box from 100 that is 200 wide
    // becomes 0.5.
    const TMatrix M = MatrixMultiply(FMatrix, aMatrix);
    start = ToFraction(Apply(M, start), aRect);
    stop = ToFraction(Apply(M, stop), aRect);
  } else {
    // gradientTransform acts in the box's own fractions.
    start = Apply(FMatrix, start);
    stop = Apply(FMatrix, stop);
  }
  gradient->StartPosition().SetPoint(start);
  gradient->StopPosition().SetPoint(stop);
  return gradient;
}

// ---- radial gradient --------------------------------------------------------------------------

TSVGRadialGradient::TSVGRadialGradient(ISVGOwner* aOwner) : TSVGCustomGradient(aOwner) { SetDefaults(); }

// Centre and radius are marked as percentages, so in user space 0.5 is multiplied by the percent
// base rather than taken as half a unit. The focus is left unspecified and therefore follows the
// centre.
void TSVGRadialGradient::SetDefaults() {
  FX = FY = FWidth = FHeight = 0.5f;
  FXIsPercent = FYIsPercent = FWidthIsPercent = FHeightIsPercent = true;
  FFocalX = FFocalY = 0;
  FFocalXSpecified = FFocalYSpecified = FFocalXIsPercent = FFocalYIsPercent = false;
}

void TSVGRadialGradient::SetFocalX(float Value) {
  // An equal value still counts as a change while the focus is unspecified: setting 0 then pins
  // the focus at 0, where before it followed the centre.
  if (Value == FFocalX && FFocalXSpecified) return;
  FFocalX = Value;
  FFocalXSpecified = true;
  FFocalXIsPercent = false;
  Changed();
}

void TSVGRadialGradient::SetFocalY(float Value) {
  if (Value == FFocalY && FFocalYSpecified) return;
  FFocalY = Value;
  FFocalYSpecified = true;
  FFocalYIsPercent = false;
  Changed();
}

void TSVGRadialGradient::ReadAttributes(const TXMLNode& Node) {
  TSVGCustomGradient::ReadAttributes(Node);
  const TSVGUnitFactors f = GetUnitFactors();
  FX = ReadLengthOrFractionAttr(Node, QStringLiteral("cx"), FXIsPercent, f, FX);
  FY = ReadLengthOrFractionAttr(Node, QStringLiteral("cy"), FYIsPercent, f, FY);
  FWidth = ReadLengthOrFractionAttr(Node, QStringLiteral("r"), FWidthIsPercent, f, FWidth);
  // One "r" serves both extents, including whether it is a percentage.
  FHeight = FWidth;
  FHeightIsPercent = FWidthIsPercent;
  // Presence decides, not the value: fx="0" is a focus at 0, while a missing fx puts the focus
  // back on the centre, also when the element is read a second time.
  FFocalXSpecified = Node.HasAttribute(QStringLiteral("fx"));
  if (FFocalXSpecified) FFocalX = ReadLengthOrFractionAttr(Node, QStringLiteral("fx"), FFocalXIsPercent, f, FFocalX);
  FFocalYSpecified = Node.HasAttribute(QStringLiteral("fy"));
  if (FFocalYSpecified) FFocalY = ReadLengthOrFractionAttr(Node, QStringLiteral("fy"), FFocalYIsPercent, f, FFocalY);
}

void TSVGRadialGradient::AssignProperties(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TSVGRadialGradient*>(Source)) {
    FFocalX = src->FFocalX;
    FFocalY = src->FFocalY;
    FFocalXSpecified = src->FFocalXSpecified;
    FFocalYSpecified = src->FFocalYSpecified;
    FFocalXIsPercent = src->FFocalXIsPercent;
    FFocalYIsPercent = src->FFocalYIsPercent;
  }
  TSVGCustomGradient::AssignProperties(Source);
}

void TSVGRadialGradient::Clear() {
  TSVGCustomGradient::Clear();
  // The defaults come after the base class's Clear, so they stand whatever that does to the
  // position and size fields.
  SetDefaults();
}

std::unique_ptr<TAMGPGradient> TSVGRadialGradient::GetGradient(const TMatrix& aMatrix, const TRectF& aRect) {
  std::unique_ptr<TAMGPGradient> gradient = TSVGCustomGradient::GetGradient(aMatrix, aRect);
  // The focus defaults to the centre.
  const float fx = FFocalXSpecified ? FFocalX : FX;
  const float fy = FFocalYSpecified ? FFocalY : FY;
  const bool fxPercent = FFocalXSpecified ? FFocalXIsPercent : FXIsPercent;
  const bool fyPercent = FFocalYSpecified ? FFocalYIsPercent : FYIsPercent;
  TPointF focus;
  if (FUnits == csuUserSpaceOnUse) {
    const TPointF base = PercentBase();
    // A focus that fell back to the centre also took over the centre's percent flag, so the value
    // and the way it is scaled stay together.
    focus = {fxPercent && base.X != 0 ? fx * base.X : fx, fyPercent && base.Y != 0 ? fy * base.Y : fy};
    focus = ToFraction(Apply(MatrixMultiply(FMatrix, aMatrix), focus), aRect);
  } else {
    // In the box's fractions already (50 % is 0.5, as is 0.5).
    focus = Apply(FMatrix, {fx, fy});
  }
  gradient->RadialTransform().RotationCenter().SetPoint(focus);
  return gradient;
}

// ---- stop --------------------------------------------------------------------------------------

TSVGGradientStop::TSVGGradientStop(ISVGOwner* aOwner)
    : TSVGGraphicElement(aOwner), FStopBrush(std::make_unique<TSVGBrush>(nullptr, bkSolid, 0xFF000000)) {
  // The handler holds a plain pointer to this stop, which is why the destructor detaches it before
  // the brush is destroyed.
  FStopBrush->OnChange = [this](TAMGPGraphicsObject*) { StopBrushChanged(); };
}

TSVGGradientStop::~TSVGGradientStop() { FStopBrush->OnChange = nullptr; }

void TSVGGradientStop::StopBrushChanged() {
  // The flag is set before the gradient is told, so a gradient that reads the stop in response
  // gets the opacity worked into the new colour.
  FStopBrushChanged = true;
  if (auto* gradient = dynamic_cast<TSVGCustomGradient*>(Parent())) gradient->StopsChanged();
  Changed();
}

// The inherited FX holds the offset. It is not limited here; BuildGradientPoints limits it to 0 ..
// 1 when it collects the stops.
void TSVGGradientStop::SetOffset(float Value) {
  if (Value == FX) return;
  FX = Value;
  FXIsPercent = false;
  if (auto* gradient = dynamic_cast<TSVGCustomGradient*>(Parent())) gradient->StopsChanged();
  Changed();
}

// Works the opacity into the brush's colour on first use after a change. Gradients read the colour
// alone, so they must fetch the brush through this method.
TSVGBrush& TSVGGradientStop::GetStopBrush() {
  if (FStopBrushChanged && FStopBrush->Opacity() < 1) {
    // The handler is taken off while the colour is rewritten: otherwise this read would report a
    // change to the gradient that is just collecting its stops. It is set to null explicitly
    // because a moved-from std::function has no defined content.
    auto handler = std::move(FStopBrush->OnChange);
    FStopBrush->OnChange = nullptr;
    FStopBrush->UpdateColorOpacity();
    FStopBrush->OnChange = std::move(handler);
  }
  FStopBrushChanged = false;
  return *FStopBrush;
}

void TSVGGradientStop::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  FX = ReadLengthOrPercentAttr(Node, QStringLiteral("offset"), GetUnitFactors(), FX, 0, 1);
  // The value read is already a number from 0 to 1, with a percentage converted, so nothing may
  // scale it again.
  FXIsPercent = false;
}

void TSVGGradientStop::AssignProperties(const TPersistent* Source) {
  // The source is read through GetStopBrush so that the copy starts with the opacity already in
  // the colour. That call may update the source's brush, hence the cast.
  if (auto* src = dynamic_cast<const TSVGGradientStop*>(Source))
    FStopBrush->Assign(const_cast<TSVGGradientStop*>(src)->GetStopBrush());
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGGradientStop::Clear() {
  // The brush setters below each may report a change; the update bracket holds them together, and
  // the catch branch keeps it balanced.
  BeginUpdate();
  try {
    TSVGGraphicElement::Clear();
    FStopBrush->SetKind(bkSolid);
    FStopBrush->SetColor(0xFF000000);
    FStopBrush->SetURI(QString());
    FStopBrush->SetOpacity(1);
    FStopBrushChanged = true;
    FStopCurrentColor = false;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Runs once for each style that applies, later ones overriding earlier ones. The present colour,
// kind, inherit flag and opacity go in as fallbacks, so a style that does not mention a property
// leaves it alone.
void TSVGGradientStop::ApplyStyle(const TSVGStyle& aStyle) {
  TSVGGraphicElement::ApplyStyle(aStyle);
  bool isNone = FStopBrush->Kind() == bkNone;
  bool inherit = FInherits.Contains(ipStopColor);
  const QString stopColor = Trim(aStyle.GetStyleProp(ipStopColor));
  const TAMGPColor color = ParseColor(stopColor, FStopBrush->Color(), isNone, inherit);
  FStopBrush->SetColor(color);
  FStopBrush->SetKind(isNone ? bkNone : bkSolid);
  if (inherit)
    FInherits.Include(ipStopColor);
  else
    FInherits.Exclude(ipStopColor);
  // The flag changes only when this style names a colour itself. A later style that sets just
  // "color" therefore still updates a stop whose stop-color was currentColor.
  if (!stopColor.isEmpty() && !inherit) FStopCurrentColor = SameText(stopColor, QLatin1String("currentColor"));
  // currentColor follows the stop's color as the styles applied so far
  // leave it (the last style applied settles it).
  if (FStopCurrentColor) FStopBrush->SetColor(CurrentColor());
  inherit = FInherits.Contains(ipStopOpacity);
  const float opacity =
      ParseLengthOrPercent(aStyle.GetStyleProp(ipStopOpacity), inherit, GetUnitFactors(), FStopBrush->Opacity(), 0, 1);
  FStopBrush->SetOpacity(opacity);
  if (inherit)
    FInherits.Include(ipStopOpacity);
  else
    FInherits.Exclude(ipStopOpacity);
}

// ---- pattern ------------------------------------------------------------------------------------

namespace {

// Serials start at 1 and are drawn from one counter for all patterns, so two patterns do not share
// a cache key even when their tiles have the same size and content matrix.
std::uint64_t NewPatternSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

TSVGPattern::TSVGPattern(ISVGOwner* aOwner) : TSVGCustomViewBox(aOwner), FSerial(NewPatternSerial()) {
  FAspectRatio->SetAlign(saXMidYMid);
  FAspectRatio->SetSlice(false);
}

void TSVGPattern::SetContentUnits(TSVGCoordinateSystemUnit Value) {
  if (Value == FContentUnits) return;
  FContentUnits = Value;
  Changed();
}

void TSVGPattern::SetUnits(TSVGCoordinateSystemUnit Value) {
  if (Value == FUnits) return;
  FUnits = Value;
  Changed();
}

void TSVGPattern::SetReference(const QString& Value) {
  if (Value == FReference) return;
  FReference = Value;
  Changed();
}

void TSVGPattern::ReadAttributes(const TXMLNode& Node) {
  TSVGCustomViewBox::ReadAttributes(Node);
  FMatrix = ReadTransform(Node, QStringLiteral("patternTransform"));
  FReference = ReadHRef(Node, FReference);
  FContentUnits = ParseCoordinateUnits(ReadText(Node, QStringLiteral("patternContentUnits")), FContentUnits);
  FUnits = ParseCoordinateUnits(ReadText(Node, QStringLiteral("patternUnits")), FUnits);
}

void TSVGPattern::AssignProperties(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TSVGPattern*>(Source)) {
    FContentUnits = src->FContentUnits;
    FUnits = src->FUnits;
    FReference = src->FReference;
  }
  TSVGCustomViewBox::AssignProperties(Source);
}

std::unique_ptr<TAMGPBitmap> TSVGPattern::GetPattern(const TMatrix& aMatrix, const TRectF& aRect) {
  TMatrix tile;
  return GetPattern(aMatrix, aRect, tile);
}

// Works out size and matrices without drawing or allocating anything. False means that the pattern
// paints nothing here. Plan.Content leads from content to tile pixels, Plan.Tile from tile pixels
// to the painted element's space.
bool TSVGPattern::PlanTile(const TMatrix& aMatrix, const TRectF& aRect, TTilePlan& Plan) const {
  // The tile in pattern space: fractions of the painted box, or user units.
  double x, y, w, h;
  if (FUnits == csuUserSpaceOnUse) {
    x = X();
    y = Y();
    w = Width();
    h = Height();
  } else {
    // For a box from 50 that is 200 wide, x = 0.1 gives 50 + 0.1 * 200 = 70, and a width of 0.25
    // gives 50.
    x = aRect.Left + static_cast<double>(FX) * aRect.Width();
    y = aRect.Top + static_cast<double>(FY) * aRect.Height();
    w = static_cast<double>(FWidth) * aRect.Width();
    h = static_cast<double>(FHeight) * aRect.Height();
  }
  // The negated comparisons also refuse NaN, which would pass a test written as w <= 0.
  if (!std::isfinite(x) || !std::isfinite(y) || !(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
    return false;

  // Pixels per tile unit follow the scale of the pattern transform and of
  // aMatrix, so that a scaled pattern or view stays sharp; a tile the caps
  // would refuse at that resolution is made as large as they allow (not
  // below the pattern transform's own scale), and the size is checked
  // before anything is allocated.
  const double own = LengthScale(FMatrix);
  if (!(own > 0) || !std::isfinite(own)) return false;
  double scale = own * LengthScale(aMatrix);
  // The largest scale the caps allow: each side by itself, and the area, which grows with the
  // square of the scale and so needs the root.
  const double fit =
      std::min({MaxTileSide / w, MaxTileSide / h, std::sqrt(static_cast<double>(MaxTilePixels) / (w * h))});
  // Written as a negation so that a NaN scale is replaced too. When the pattern's own scale is
  // above the fit it is kept, and the size check below then refuses the tile.
  if (!(scale <= fit)) scale = std::max(own, fit);
  // A tile below a pixel on the canvas shows nothing of its content (and
  // its brush transform would shrink the texture past what the library
  // can invert).
  if (!(w * scale >= 1) || !(h * scale >= 1)) return false;
  const double bw = std::ceil(w * scale), bh = std::ceil(h * scale);
  if (!(bw <= MaxTileSide) || !(bh <= MaxTileSide) || bw * bh > static_cast<double>(MaxTilePixels)) return false;
  // The scale is taken again from the rounded size, so the tile fills its bitmap to the edge and
  // repeats without a seam: 10.2 units at scale 1 give 11 pixels and 11 / 10.2, about 1.078 pixels
  // a unit.
  const float sx = static_cast<float>(bw / w), sy = static_cast<float>(bh / h);

  // Content coordinates onto the tile's pixels; the content's origin is the
  // tile's top-left corner.
  Plan.Content = ScalingMatrix(sx, sy);
  // A viewBox takes precedence: patternContentUnits has no effect while one is given.
  if (ViewBoxSpecified()) {
    const TRectF vb = ViewBox();
    if (!(vb.Width() > 0) || !(vb.Height() > 0)) return false;
    const TRectF viewport{0, 0, static_cast<float>(w), static_cast<float>(h)};
    Plan.Content = MatrixMultiply(ViewportFit(viewport, vb, AspectRatio()), Plan.Content);
  } else if (FContentUnits == csuObjectBoundingBox) {
    // Content at 0.1 in a box 200 wide lies at 20 units, and with 2 pixels a unit at pixel 40.
    Plan.Content = MatrixMultiply(ScalingMatrix(aRect.Width(), aRect.Height()), Plan.Content);
  }
  // Tile pixels back to tile units, to the tile's origin, through
  // patternTransform into the painted element's space.
  Plan.Tile =
      MatrixMultiply(MatrixMultiply(MatrixMultiply(ScalingMatrix(1 / sx, 1 / sy),
                                                   TranslationMatrix(static_cast<float>(x), static_cast<float>(y))),
                                    FMatrix),
                     aMatrix);
  // The caps checked above keep both sizes within the range of unsigned.
  Plan.Width = static_cast<unsigned>(bw);
  Plan.Height = static_cast<unsigned>(bh);
  return true;
}

std::unique_ptr<TAMGPBitmap> TSVGPattern::RenderTile(const TTilePlan& Plan) {
  // Content filled with this pattern finds it in use and paints nothing.
  TSVGUseScope scope(*this);
  if (!scope.Entered()) return nullptr;
  // The content is drawn again for every tile, as a use draws its target.
  if (TSVGDocument* doc = RootDocumentOf(Owner()))
    if (!doc->NoteReferencedSubtree(*this)) return nullptr;
  auto bitmap = std::make_unique<TAMGPBitmap>(Plan.Width, Plan.Height);
  {
    // The inner block ends the canvas before the bitmap is handed out, so no canvas is still
    // attached to it.
    TGPCanvas canvas(*bitmap);
    // Starts fully transparent, so whatever lies behind the shape shows wherever the content
    // leaves the tile empty.
    canvas.Clear(0);
    DrawChildren(Plan.Content, canvas, TRectF{0, 0, static_cast<float>(Plan.Width), static_cast<float>(Plan.Height)});
  }
  return bitmap;
}

std::unique_ptr<TAMGPBitmap> TSVGPattern::GetPattern(const TMatrix& aMatrix, const TRectF& aRect, TMatrix& TileMatrix) {
  TTilePlan plan;
  if (!PlanTile(aMatrix, aRect, plan)) return nullptr;
  std::unique_ptr<TAMGPBitmap> bitmap = RenderTile(plan);
  // The caller's matrix is written only together with a bitmap; after a null result it still has
  // its old value.
  if (bitmap) TileMatrix = plan.Tile;
  return bitmap;
}

IAMGPImage TSVGPattern::CachedTile(TSVGTileCache& Cache, const TTilePlan& Plan, float Opacity) {
  // The key leaves out Plan.Tile: two shapes whose tiles differ only in position share one bitmap,
  // and each brush places it with its own matrix.
  const TSVGTileCache::TKey key{FSerial, Plan.Width, Plan.Height, Plan.Content, Opacity};
  if (IAMGPImage tile = Cache.Find(key)) return tile;
  // A pattern met inside its own content gets no tile, and nothing is stored under the key for
  // that case. The width is widened to 64 bits before the product is formed.
  if (IsBeingDrawn() || !Cache.Allow(std::int64_t{Plan.Width} * Plan.Height)) return {};
  IAMGPImage tile;
  if (Opacity < 1) {
    // The opaque tile, then a copy with the opacity in its pixels: the
    // library paints a texture as it is.
    const IAMGPImage opaque = CachedTile(Cache, Plan, 1);
    // The inner call asks for opacity 1 and so goes no deeper. It also caches the opaque tile, so
    // further opacities of the same plan need just another copy and no new drawing of the content.
    if (!opaque) return {};
    auto faded = std::make_unique<TAMGPBitmap>(Plan.Width, Plan.Height);
    {
      TGPCanvas canvas(*faded);
      canvas.Clear(0);
      canvas.DrawImage(*opaque, 0.0f, 0.0f, Opacity);
    }
    tile = IAMGPImage(std::unique_ptr<TAMGPImage>(faded.release()));
  } else if (std::unique_ptr<TAMGPBitmap> bitmap = RenderTile(Plan)) {
    tile = IAMGPImage(std::unique_ptr<TAMGPImage>(bitmap.release()));
  }
  Cache.Add(key, tile);
  return tile;
}

// Sets the kind with an empty image as a placeholder. The real tile needs the matrix, the box and
// the opacity, and comes from ApplyTile.
bool TSVGPattern::ApplyPaintServer(TAMGPBrush& Target, const TMatrix&, const TRectF&) {
  Target.SetBitmap(IAMGPImage());
  Target.SetKind(bkBitmap);
  return true;
}

bool TSVGPattern::ApplyTile(TAMGPBrush& Target, const TMatrix& aMatrix, const TRectF& aRect, float Opacity) {
  // Opacity decides the pixels only while it is below 1 (and not NaN).
  const float opacity = Opacity >= 1 ? 1.0f : Opacity > 0 ? Opacity : 0.0f;
  TTilePlan plan;
  IAMGPImage tile;
  // At opacity 0 nothing would show, so neither the plan nor the tile is made.
  if (opacity > 0 && PlanTile(aMatrix, aRect, plan)) {
    if (TSVGDocument* doc = RootDocumentOf(Owner())) {
      // A tile asked for outside a drawing (for a control) is a render of
      // its own.
      const TSVGDocument::TRenderScope render(*doc);
      tile = CachedTile(doc->TileCache(), plan, opacity);
    } else if (std::unique_ptr<TAMGPBitmap> bitmap = RenderTile(plan)) {
      tile = IAMGPImage(std::unique_ptr<TAMGPImage>(bitmap.release()));
    }
  }
  if (!tile) {
    // Covers every reason for a missing tile alike: no opacity, a refused plan, a pattern inside
    // itself or a refused render. The fill then paints nothing instead of keeping an earlier
    // texture.
    Target.SetKind(bkNone);
    return true;
  }
  Target.SetBitmap(tile);
  Target.SetWrapMode(wmTile);
  // The texture repeats in its own pixels; this matrix carries that grid back to pattern units, to
  // the tile's origin and through patternTransform onto the shape.
  Target.SetMatrix(plan.Tile);
  Target.SetKind(bkBitmap);
  return true;
}

void TSVGPattern::Reset() {
  FSerial = NewPatternSerial();
  TSVGCustomViewBox::Reset();
}

void TSVGPattern::Changed() {
  // The serial is renewed before the change is passed on, so a redraw it sets off no longer finds
  // the old tiles under this pattern's key. Reset keeps the same order.
  FSerial = NewPatternSerial();
  TSVGCustomViewBox::Changed();
}

// ---- registration ------------------------------------------------------------------------------

void RegisterSVGPaintServerClasses() {
  // Gives the element factory a maker for each class here. The stop needs one as well, since a
  // gradient's CreateChild gets its stops from that factory and drops the node when it returns
  // null.
  RegisterSVGElementClass(etLinearGradient, [](ISVGOwner* o) { return std::make_unique<TSVGLinearGradient>(o); });
  RegisterSVGElementClass(etRadialGradient, [](ISVGOwner* o) { return std::make_unique<TSVGRadialGradient>(o); });
  RegisterSVGElementClass(etGradientStop, [](ISVGOwner* o) { return std::make_unique<TSVGGradientStop>(o); });
  RegisterSVGElementClass(etPattern, [](ISVGOwner* o) { return std::make_unique<TSVGPattern>(o); });
}

}  // namespace mevane
