// Control generation: a loaded document turned into shape controls on a
// parent window, one control per drawable element (TCSVGPath for shapes,
// TCSVGText for text, TCSVGImage for images, TCSVGLayout for groups and view
// boxes). Every control becomes a sibling on the first windowed parent, in
// document order, which is their stacking order; each control spans from the
// parent's origin far enough to hold its element as the document draws it.
//
// Limits: one generation (an outermost GenerateControls) makes at most
// MaxGeneratedControls controls and raises ESVGException beyond that (the
// controls made so far stay with their parent); control extents are capped
// at MaxControlExtent pixels. The kinds that generate other elements' content
// (use, markers) mark their target in use (TSVGUseScope) around it, so a
// cycle through them stops there.

#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "svg/elements/svggraphic.h"
#include "svg/shapes/gppathshape.h"
#include "svg/shapes/gptextshape.h"
#include "svg/shapes/svgcontrols.h"
#include "svg/values/svgcolors.h"

namespace mevane {

namespace {

constexpr int MaxGeneratedControls = 10000;
constexpr float MaxControlExtent = 16384;

// ---- the element-to-control table ----------------------------------------------

using TSVGControlFactory = TGraphicControl* (*)(QWidget* Parent);

template <typename T>
TGraphicControl* MakeControl(QWidget* Parent) {
  return new T(Parent);  // the Qt parent owns it
}

constexpr std::size_t ElementTypeCount = static_cast<std::size_t>(etPattern) + 1;

constexpr std::array<TSVGControlFactory, ElementTypeCount> ControlClasses = [] {
  std::array<TSVGControlFactory, ElementTypeCount> table{};
  for (TSVGElementType t : {etDoc, etGroup, etUse, etSwitch, etMarker, etSymbol, etPattern})
    table[t] = &MakeControl<TCSVGLayout>;
  table[etImage] = &MakeControl<TCSVGImage>;
  for (TSVGElementType t : {etCircle, etEllipse, etRectangle, etLine, etPolyline, etPolygon, etPath})
    table[t] = &MakeControl<TCSVGPath>;
  table[etText] = &MakeControl<TCSVGText>;
  return table;
}();

TSVGControlFactory ControlFactory(TSVGElementType Type) {
  const auto index = static_cast<std::size_t>(Type);
  return index < ControlClasses.size() ? ControlClasses[index] : nullptr;
}

// ---- the budget of one generation ------------------------------------------------

struct TGenerationBudget {
  int Depth = 0;  // nesting of GenerateControls
  int Count = 0;  // controls made by the current generation
};
thread_local TGenerationBudget Budget;

// Brackets one GenerateControls; the outermost starts a new count.
class TGenerationScope {
 public:
  TGenerationScope() {
    if (Budget.Depth++ == 0) Budget.Count = 0;
  }
  ~TGenerationScope() { --Budget.Depth; }
  TGenerationScope(const TGenerationScope&) = delete;
  TGenerationScope& operator=(const TGenerationScope&) = delete;
};

void CountControl() {
  // A control made outside any GenerateControls starts its own count.
  if (Budget.Depth == 0) Budget.Count = 0;
  if (++Budget.Count > MaxGeneratedControls) throw ESVGException("The SVG document generates too many controls");
}

// ---- geometry helpers --------------------------------------------------------------

// Round of the largest finite value, limited to 1 .. MaxControlExtent.
int ControlExtent(std::initializer_list<float> Values) {
  float extent = 1;
  for (float v : Values)
    if (std::isfinite(v)) extent = std::max(extent, v);
  return static_cast<int>(std::nearbyint(std::min(extent, MaxControlExtent)));
}

// The bounds of R's four corners under M: a rotation or mirror keeps every
// corner inside.
TRectF TransformedBounds(const TMatrix& M, const TRectF& R) {
  const TPointF corners[] = {{R.Left, R.Top}, {R.Right, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}};
  TRectF out{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (const TPointF& c : corners) {
    const TPointF p = VectorToPointF(TransformVector(M, PointFToVector(c, 1)));
    out.Left = std::min(out.Left, p.X);
    out.Top = std::min(out.Top, p.Y);
    out.Right = std::max(out.Right, p.X);
    out.Bottom = std::max(out.Bottom, p.Y);
  }
  return out;
}

// How much M scales lengths: the square root of its determinant's size,
// right under rotation, skew and mirrors.
float LengthFactor(const TMatrix& M) {
  const float f = std::sqrt(std::fabs(M.m11 * M.m22 - M.m12 * M.m21));
  return std::isfinite(f) ? f : 0;
}

// The resolved stroke width in user units: a percentage is read against the
// nearest viewport's normalised diagonal.
float StrokeWidth(TSVGGraphicElement& Element) {
  TSVGPen& pen = Element.Pen();
  float width = pen.Thickness();
  if (pen.ThicknessIsPercent && Element.GetNearestViewport()) width *= Element.StrokePercentBase();
  return width;
}

// A dash array in pen widths for GDI+ (every entry above 0); none when the
// pattern has no length or is not finite (SVG then strokes solid).
std::optional<TGPDashArray> ScaledDash(const TGPDashArray& Dash, float Scale) {
  TGPDashArray out;
  float total = 0;
  for (float d : Dash) {
    const float v = d * Scale;
    if (!std::isfinite(v)) return std::nullopt;
    total += std::max(v, 0.0f);
    // A zero-length dash (dots drawn by the caps) as the shortest dash.
    out.push_back(std::max(v, 1e-4f));
  }
  if (out.empty() || !(total > 0)) return std::nullopt;
  return out;
}

TRect ToRect(int Width, int Height) { return {0, 0, Width, Height}; }

}  // namespace

// ---- TSVGElement ----------------------------------------------------------------------

void TSVGElement::AssignToControl(TControl*) {}

void TSVGElement::PlaceControl(TControl*, TMatrix&, const TSVGControlElementEvent&, TRectF&) {}

TControl* TSVGElement::CreateControl(TControl* Parent) {
  const TSVGControlFactory factory = ControlFactory(SVGType());
  if (!factory || !Parent) return nullptr;
  // Below a graphic control the new control joins that control's windowed
  // parent, so all controls of a document are siblings.
  QWidget* windowed = dynamic_cast<TGraphicControl*>(Parent) ? Parent->parentWidget() : Parent;
  if (!windowed) return nullptr;
  CountControl();
  return factory(windowed);
}

void TSVGElement::GenerateChildControls(TControl* Control, const TMatrix& aMatrix,
                                        const TSVGControlElementEvent& Callback, const TRectF& aRect) {
  for (TSVGElement* child : Items())
    if (dynamic_cast<TSVGGraphicElement*>(child)) child->GenerateControls(Control, aMatrix, aRect, Callback);
}

TControl* TSVGElement::GenerateControls(TControl* Parent, const TMatrix& aMatrix, const TRectF& aRect,
                                        const TSVGControlElementEvent& Callback) {
  TGenerationScope generation;
  TControl* control = CreateControl(Parent);
  if (!control) return nullptr;
  AssignToControl(control);
  TMatrix M = aMatrix;
  TRectF R = aRect;
  PlaceControl(control, M, Callback, R);
  if (Callback) Callback(this, control);
  GenerateChildControls(control, M, Callback, R);
  return control;
}

TControl* TSVGElement::GenerateControls(TControl* Parent, const TRectF& aRect,
                                        const TSVGControlElementEvent& Callback) {
  // One budget for the whole generation, even when the element's own
  // GenerateControls is an override that makes its controls itself.
  TGenerationScope generation;
  return GenerateControls(Parent, GetViewMatrix(aRect), aRect, Callback);
}

// ---- TSVGGraphicElement ----------------------------------------------------------------

void TSVGGraphicElement::AssignToControl(TControl* Dest) {
  if (!Dest) return;
  Dest->setVisible(IsDrawable());
  if (auto* control = dynamic_cast<TGraphicControl*>(Dest)) control->SetCursor(Cursor());
  if (auto* shape = dynamic_cast<TCGPShape*>(Dest)) {
    // The element's own opacity: the controls are not composited as groups.
    shape->SetOpacity(Opacity());
    shape->SetClipChildren(false);
    TSVGBrush& brush = Brush();
    shape->SetFill(brush);
    if (brush.Opacity() < 1) shape->Fill().SetColor(ColorWithOpacity(shape->Fill().Color(), brush.Opacity()));
    // A pattern's tile, made for the control in user units.
    PlaceFillTile(shape->Fill(), IdentityMatrix, brush.Opacity());
    TSVGPen& pen = Pen();
    shape->SetStroke(pen);
    if (pen.Opacity() < 1) shape->Stroke().SetColor(ColorWithOpacity(shape->Stroke().Color(), pen.Opacity()));
    PlaceStrokeTile(shape->Stroke(), IdentityMatrix, pen.Opacity());
  }
  TSVGElement::AssignToControl(Dest);
}

void TSVGGraphicElement::PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent&,
                                      TRectF& aRect) {
  aMatrix = MatrixMultiply(FMatrix, aMatrix);
  const TMatrix& M = aMatrix;
  auto* path = dynamic_cast<TCSVGPath*>(Control);
  TRect controlRect;
  if (path) {
    // The path is drawn at its coordinates in the parent: its data moves
    // into parent coordinates, and its bounds are already there.
    path->Data().ApplyMatrix(M);
    aRect = path->Data().GetBounds();
    controlRect = ToRect(ControlExtent({aRect.Width(), aRect.Right, aRect.Left}),
                         ControlExtent({aRect.Height(), aRect.Top, aRect.Bottom}));
  } else {
    aRect = TransformedBounds(M, BoundsRect());
    controlRect = ToRect(ControlExtent({aRect.Width(), aRect.Right, aRect.Left}),
                         ControlExtent({aRect.Height(), aRect.Bottom, aRect.Top}));
  }
  auto* shape = dynamic_cast<TCGPShape*>(Control);
  if (!shape) return;  // layouts and images are placed by their own kinds

  TSVGPen& pen = Pen();
  const float factor = LengthFactor(M);
  float thickness = StrokeWidth(*this) * factor;
  if (!std::isfinite(thickness) || thickness < 0) thickness = 0;
  thickness = std::min(thickness, MaxControlExtent);
  if (thickness > 0) {
    shape->Stroke().SetThickness(thickness);
  } else {
    // A stroke of no width draws nothing (and divides no dash).
    shape->Stroke().SetKind(bkNone);
  }
  const int grow = static_cast<int>(std::nearbyint(thickness));
  controlRect.Right = std::min(controlRect.Right + grow, static_cast<int>(MaxControlExtent));
  controlRect.Bottom = std::min(controlRect.Bottom + grow, static_cast<int>(MaxControlExtent));
  shape->SetBoundsRect(controlRect);

  if (thickness > 0 && pen.Kind() != bkNone && pen.Dash() == sdCustom) {
    const float scale = factor / thickness;
    if (std::optional<TGPDashArray> dash = ScaledDash(pen.DashArray(), scale)) {
      const float offset = pen.SVGDashOffset() * scale;
      shape->Stroke().SetCustomDash(*dash, std::isfinite(offset) ? offset : 0);
    } else {
      shape->Stroke().SetDash(sdSolid);
    }
  }
}

// ---- marker controls ---------------------------------------------------------------------

namespace {

// Generates the controls of the markers Element names at the vertices the
// marker drawing visits.
template <typename TVertices>
void GenerateMarkersAt(TSVGGraphicElement& Element, TControl* Control, const TVertices& Vertices,
                       const TSVGControlElementEvent& Callback, const TRectF& aRect, const TMatrix& M) {
  ISVGOwner* owner = Element.Owner();
  if (!owner) return;
  const TSVGMarkers markers = FindMarkers(Element, *owner);
  if (!markers.Any()) return;
  float width = StrokeWidth(Element);
  if (!(width > 0) || !std::isfinite(width)) width = 1;
  WalkMarkerVertices(Vertices, [&](TSVGMarkerPosition position, const TPointF& a, const TPointF& b, const TPointF& c) {
    switch (position) {
      case TSVGMarkerPosition::mpStart:
        if (markers.Start) markers.Start->GenerateStartMarker(Control, a, b, Callback, aRect, M, width);
        break;
      case TSVGMarkerPosition::mpMid:
        if (markers.Mid) markers.Mid->GenerateMidMarker(Control, a, b, c, Callback, aRect, M, width);
        break;
      case TSVGMarkerPosition::mpEnd:
        if (markers.End) markers.End->GenerateEndMarker(Control, a, b, Callback, aRect, M, width);
        break;
    }
  });
}

}  // namespace

void TSVGGraphicElement::GenerateMarkerControls(TControl* Control, const TAMPathData& Path,
                                                const TSVGControlElementEvent& Callback, const TRectF& aRect,
                                                const TMatrix& aMatrix) {
  if (Path.Count() < 2) return;
  GenerateMarkersAt(*this, Control, Path, Callback, aRect, aMatrix);
}

void TSVGGraphicElement::GenerateMarkerControls(TControl* Control, const TFPoints& Points,
                                                const TSVGControlElementEvent& Callback, const TRectF& aRect,
                                                const TMatrix& aMatrix) {
  if (Points.size() < 2) return;
  GenerateMarkersAt(*this, Control, Points, Callback, aRect, aMatrix);
}

}  // namespace mevane
