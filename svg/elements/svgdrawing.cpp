// The drawing pipeline of graphic elements (gate, paint sequence, canvas
// preparation, clipping, outline painting, markers) and the loading of
// child elements from XML.

#include <cmath>

#include "graphics/geometry/pathdata.h"
#include "svg/elements/svggraphic.h"

namespace mevane {

namespace {

// How many TSVGUseScopes are open: each nested drawing holds one and one
// canvas save.
thread_local int UseDepth = 0;

// The stroke's scale under M: the square root of the area factor, which a
// rotation or skew keeps (a uniform scale s gives s).
float StrokeScale(const TMatrix& M) {
  const float det = M.m11 * M.m22 - M.m12 * M.m21;
  const float f = std::sqrt(std::fabs(det));
  return std::isfinite(f) ? f : 0.0f;
}

TGPFillMode FillModeFor(TSVGFillRule Rule, TGPFillMode Current) {
  switch (Rule) {
    case frNonZero:
      return fmNonZero;
    case frEvenOdd:
      return fmEvenOdd;
    default:
      return Current;
  }
}

// Restores a canvas save state when the scope ends.
class TRestoreState {
 public:
  TRestoreState(TGPCanvas& Canvas, TGPCanvasSaveState* State) : FCanvas(Canvas), FState(State) {}
  ~TRestoreState() {
    try {
      FCanvas.RestoreState(FState);
    } catch (...) {
      // Restoring a state the canvas has already discarded: nothing left
      // to undo.
    }
  }
  TRestoreState(const TRestoreState&) = delete;
  TRestoreState& operator=(const TRestoreState&) = delete;

 private:
  TGPCanvas& FCanvas;
  TGPCanvasSaveState* FState;
};

}  // namespace

// ---- in-use guard ---------------------------------------------------------------------------

TSVGUseScope::TSVGUseScope(TSVGGraphicElement& Element) {
  if (Element.FInUse || UseDepth >= TSVGGraphicElement::MaxDrawDepth) return;
  Element.FInUse = true;
  ++UseDepth;
  FElement = &Element;
}

TSVGUseScope::~TSVGUseScope() {
  if (!FElement) return;
  FElement->FInUse = false;
  --UseDepth;
}

// ---- marker vertices ----------------------------------------------------------------------------

void WalkMarkerVertices(const TAMPathData& Path, const TSVGMarkerVisit& Visit) {
  const std::vector<TAMPathPoint>& e = Path.Points();
  const int count = static_cast<int>(e.size());
  if (count < 2) return;
  // Curve entries come in threes; only the third is on the path.
  std::vector<bool> isVertex(static_cast<std::size_t>(count), true);
  for (int i = 0, run = 0; i < count; ++i) {
    run = e[i].Kind == TAMPathPointKind::ppCurveTo ? run + 1 : 0;
    if (run % 3 != 0) isVertex[static_cast<std::size_t>(i)] = false;
  }
  // Start: towards the first entry that differs (not past a close).
  {
    const TPointF a = e[0].Point;
    for (int i = 1; i < count; ++i) {
      if (!(e[i].Point == a)) {
        Visit(TSVGMarkerPosition::mpStart, a, e[i].Point, {});
        break;
      }
      if (e[i].Kind == TAMPathPointKind::ppClose) break;
    }
  }
  for (int i = 1; i < count - 1; ++i)
    if (isVertex[static_cast<std::size_t>(i)])
      Visit(TSVGMarkerPosition::mpMid, e[i - 1].Point, e[i].Point, e[i + 1].Point);
  // End: from the nearest earlier entry that differs (not back past a move).
  {
    const TPointF b = e[count - 1].Point;
    for (int i = count - 2; i >= 0; --i) {
      if (!(e[i].Point == b)) {
        Visit(TSVGMarkerPosition::mpEnd, e[i].Point, b, {});
        break;
      }
      if (e[i].Kind == TAMPathPointKind::ppMoveTo) break;
    }
  }
}

void WalkMarkerVertices(const TFPoints& Points, const TSVGMarkerVisit& Visit) {
  const int count = static_cast<int>(Points.size());
  if (count < 2) return;
  for (int i = 1; i < count; ++i) {
    if (!(Points[i] == Points[0])) {
      Visit(TSVGMarkerPosition::mpStart, Points[0], Points[i], {});
      break;
    }
  }
  for (int i = 1; i < count - 1; ++i) Visit(TSVGMarkerPosition::mpMid, Points[i - 1], Points[i], Points[i + 1]);
  for (int i = count - 2; i >= 0; --i) {
    if (!(Points[i] == Points[count - 1])) {
      Visit(TSVGMarkerPosition::mpEnd, Points[i], Points[count - 1], {});
      break;
    }
  }
}

// ---- entry points -----------------------------------------------------------------------------

void TSVGGraphicElement::Draw(TGPCanvas& Canvas, const TRectF& aRect) { Draw(GetViewMatrix(aRect), Canvas, aRect); }

void TSVGGraphicElement::Draw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  if (!IsDrawable()) return;
  // An element whose drawing reaches itself (through use, marker or
  // pattern content) or nests too deep is skipped, not drawn again.
  TSVGUseScope scope(*this);
  if (!scope.Entered()) return;
  PaintElement(aMatrix, Canvas, aRect);
}

void TSVGGraphicElement::Draw(const TMatrix& aMatrix, const TCanvas& Canvas, const TRect& aRect) {
  TGPCanvas canvas(Canvas);
  Draw(aMatrix, canvas, RectToRectF(aRect));
}

void TSVGGraphicElement::PaintElement(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  const TMatrix m = MatrixMultiply(FMatrix, aMatrix);
  // The state lives on this call's stack, so an element drawn again while
  // it draws (or its siblings) cannot overwrite it.
  TRestoreState restore(Canvas, Canvas.SaveState());
  BeginDraw(m, Canvas, aRect);
  try {
    DrawShape(m, Canvas, aRect);
    DrawChildren(m, Canvas, aRect);
  } catch (...) {
    try {
      EndDraw(m, Canvas, aRect);
    } catch (...) {
      // The first failure is the one reported.
    }
    throw;
  }
  EndDraw(m, Canvas, aRect);
}

// The brush resolves in user units, but the outline is painted in canvas
// units: a pattern makes its tile for aMatrix, at the canvas's resolution,
// so that a scaled view draws it sharp, and only while it is drawn.
void TSVGGraphicElement::PlaceTile(const QString& URI, TAMGPBrush& Target, const TMatrix& aMatrix, float Opacity) {
  if (Target.Kind() != bkBitmap) return;
  ISVGOwner* owner = OwnerDocument();
  auto* server = owner && !URI.isEmpty() ? dynamic_cast<ISVGPaintServer*>(owner->AllItems().Find(URI)) : nullptr;
  if (!server || !server->ApplyTile(Target, aMatrix, BoundsRect(), Opacity)) Target.SetKind(bkNone);
}

void TSVGGraphicElement::PlaceFillTile(TAMGPBrush& Target, const TMatrix& aMatrix, float Opacity) {
  PlaceTile(FillURI(), Target, aMatrix, Opacity);
}

void TSVGGraphicElement::PlaceStrokeTile(TAMGPPen& Target, const TMatrix& aMatrix, float Opacity) {
  if (Target.Kind() != bkBitmap) return;
  PlaceTile(StrokeURI(), Target.Brush(), aMatrix, Opacity);
  if (Target.Brush().Kind() == bkNone) Target.SetKind(bkNone);
}

void TSVGGraphicElement::BeginDraw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  const TRectF bounds = BoundsRect();
  Canvas.SetBrush(*GetBrush(IdentityMatrix, bounds));
  if (Canvas.Fill().Kind() == bkBitmap) PlaceFillTile(Canvas.Fill(), aMatrix, GetAbsoluteOpacity() * Brush().Opacity());
  ApplyPen(Canvas, aMatrix, true);
  Canvas.SetFont(Font());
  ISVGOwner* owner = OwnerDocument();
  TSVGColorRendering r = ColorRendering();
  TSVGColorInterpolation i = ColorInterpolation();
  if (owner && r != clrnOptimizeSpeed && r != clrnOptimizeQuality) {
    r = owner->DefaultColorRendering();
    if (i != sciSRGB && i != sciLinearRGB) i = owner->DefaultColorInterpolation();
  }
  Canvas.SetCompositingQuality(GetCompositingQuality(r, i));
  TSVGShapeRendering s = ShapeRendering();
  if (owner && (s == srnNone || s == srnAuto)) s = owner->DefaultShapeRendering();
  Canvas.SetSmoothingMode(GetSmoothingMode(s));
  TSVGTextRendering t = TextRendering();
  if (owner && (t == txrnNone || t == txrnAuto)) t = owner->DefaultTextRendering();
  Canvas.SetTextRenderingHint(GetTextRenderingHint(t));
  SetClip(aMatrix, Canvas, aRect);
  DoDrawing(this, aMatrix, Canvas, aRect);
}

void TSVGGraphicElement::EndDraw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  DoDrawn(this, aMatrix, Canvas, aRect);
}

int TSVGGraphicElement::GetCompositingQuality(TSVGColorRendering ColorRendering,
                                              TSVGColorInterpolation ColorInterpolation) const {
  if (ColorRendering == clrnOptimizeSpeed) return 1;
  if (ColorRendering == clrnOptimizeQuality) return 2;
  if (ColorInterpolation == sciSRGB) return 3;
  if (ColorInterpolation == sciLinearRGB) return 4;
  return 0;
}

int TSVGGraphicElement::GetSmoothingMode(TSVGShapeRendering ShapeRendering) const {
  switch (ShapeRendering) {
    case srnAuto:
      return 0;
    case srnOptimizeSpeed:
      return 1;
    case srnCrispEdges:
      return 2;
    default:
      return 5;
  }
}

TGPTextRenderingHint TSVGGraphicElement::GetTextRenderingHint(TSVGTextRendering TextRendering) const {
  switch (TextRendering) {
    case txrnAuto:
      return trhSystemDefault;
    case txrnOptimizeSpeed:
      return trhSingleBitPerPixel;
    case txrnOptimizeLegibility:
      return trhAntiAlias;
    default:
      return trhAntiAliasGridFit;
  }
}

// ---- stroke --------------------------------------------------------------------------------------

void TSVGGraphicElement::ApplyPen(TGPCanvas& Canvas, const TMatrix& aMatrix, bool ScaleByMatrix) {
  const TSVGPen& pen = *GetPen(IdentityMatrix, BoundsRect());
  Canvas.SetPen(pen);
  TAMGPPen& target = Canvas.Stroke();
  float width = pen.Thickness();
  if (pen.ThicknessIsPercent && GetNearestViewport()) width *= StrokePercentBase();
  const float factor = ScaleByMatrix ? StrokeScale(aMatrix) : 1.0f;
  width *= factor;
  if (!(width > 0) || !std::isfinite(width)) {
    // A zero (or collapsed) width strokes nothing.
    target.SetKind(bkNone);
    return;
  }
  target.SetThickness(width);
  if (target.Kind() == bkBitmap) PlaceStrokeTile(target, aMatrix, GetAbsoluteOpacity() * pen.Opacity());
  if (ScaleByMatrix && target.Kind() != bkNone && target.Dash() == sdCustom) {
    // In pen widths, each longer than zero as the library wants. A pattern
    // that single precision cannot hold in pen widths (a dash that vanishes
    // against a huge width, or overflows against a tiny one) cannot be
    // drawn: the stroke is left out, not the picture.
    TGPDashArray dashes = target.DashArray();
    for (float& d : dashes) {
      d = d * factor / width;
      if (!(d > 0) || !std::isfinite(d)) {
        target.SetKind(bkNone);
        return;
      }
    }
    const float offset = pen.SVGDashOffset() * factor / width;
    target.SetCustomDash(dashes, std::isfinite(offset) ? offset : 0.0f);
  }
}

// ---- clipping -------------------------------------------------------------------------------------

void TSVGGraphicElement::SetClip(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  ISVGOwner* owner = OwnerDocument();
  if (!owner || !owner->Options().Contains(soApplyClipping)) return;
  TSVGGraphicElement* clipPath = ClipURIElement();
  if (!clipPath) return;
  TAMGPRegion region(&Canvas);
  region.Clear();
  clipPath->CloneShape(region, IdentityMatrix, aRect);
  // An empty clip region (no visible child) clips everything away.
  if (!region.IsEmpty()) region.ApplyMatrix(aMatrix);
  Canvas.ClipRegion().Combine(region, cmIntersect);
}

void TSVGGraphicElement::CloneShape(TAMGPRegion& Region, const TMatrix& aMatrix, const TRectF& aRect) {
  TSVGUseScope scope(*this);
  if (!scope.Entered()) return;
  const TMatrix m = MatrixMultiply(FMatrix, aMatrix);
  TAMGPPath& shape = BuildShape();
  if (shape.Count() > 0) {
    shape.SetFillMode(FillModeFor(ClipRule(), shape.FillMode()));
    std::unique_ptr<TAMGPPath> copy = shape.Clone();
    copy->ApplyMatrix(m);
    Region.Combine(*copy, cmUnion);
  }
  for (TSVGElement* child : Items()) {
    auto* graphic = dynamic_cast<TSVGGraphicElement*>(child);
    if (graphic && graphic->FDisplayed && graphic->Visible()) graphic->CloneShape(Region, m, aRect);
  }
}

TAMGPRegion* TSVGGraphicElement::GetClipPath(TGPCanvas& Canvas) {
  if (FClippingChanged) {
    TSVGGraphicElement* parent = GetGraphicParent();
    if (parent && FInherits.Contains(ipClipPath)) {
      FClipPath = parent->GetClipPath(Canvas);
    } else if (TSVGGraphicElement* clipPath = ClipURIElement(); clipPath && clipPath != this) {
      TSVGUseScope scope(*this);
      FClipPath = scope.Entered() ? clipPath->GetClipPath(Canvas) : nullptr;
    } else {
      FClipPath = nullptr;
    }
    FClippingChanged = false;
  }
  return FClipPath;
}

// ---- outline --------------------------------------------------------------------------------------

TAMGPPath& TSVGGraphicElement::BuildShape() {
  FShapeCacheChanged = false;
  return FShape;
}

bool TSVGGraphicElement::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  TAMGPPath& shape = BuildShape();
  if (shape.Count() < 1) return false;
  PaintPath(shape, aMatrix, aRect, Canvas);
  return true;
}

void TSVGGraphicElement::PaintPath(TAMGPPath& Path, const TMatrix& aMatrix, const TRectF&, TGPCanvas& Canvas) {
  TAMGPPath copy(Path.Owner());
  copy.Assign(Path);
  copy.SetFillMode(FillModeFor(FillRule(), copy.FillMode()));
  copy.ApplyMatrix(aMatrix);
  const float opacity = GetAbsoluteOpacity();
  const TGPBrushKind fill = Canvas.Fill().Kind(), stroke = Canvas.Stroke().Kind();
  if (fill != bkNone) Canvas.FillPath(copy, PaintOpacity(fill, opacity * Brush().Opacity()));
  if (stroke != bkNone) Canvas.DrawPath(copy, PaintOpacity(stroke, opacity * Pen().Opacity()));
}

void TSVGGraphicElement::PaintPath(const TAMPathData& Path, const TMatrix& aMatrix, const TRectF& aRect,
                                   TGPCanvas& Canvas) {
  TAMGPPath copy(nullptr);
  copy.Assign(Path);
  PaintPath(copy, aMatrix, aRect, Canvas);
}

void TSVGGraphicElement::DrawChildren(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  for (TSVGElement* child : Items())
    if (auto* graphic = dynamic_cast<TSVGGraphicElement*>(child)) graphic->Draw(aMatrix, Canvas, aRect);
}

// ---- markers --------------------------------------------------------------------------------------

TSVGMarkers FindMarkers(const TSVGGraphicElement& Element, ISVGOwner& Owner) {
  auto marker = [&](const QString& uri) -> ISVGMarker* {
    return uri.isEmpty() ? nullptr : dynamic_cast<ISVGMarker*>(Owner.AllItems().Find(uri));
  };
  return {marker(Element.MarkerStartURI()), marker(Element.MarkerMidURI()), marker(Element.MarkerEndURI())};
}

namespace {

// Draws the markers named by Element at the vertices Walk visits.
template <typename TVertices>
void DrawMarkersAt(TSVGGraphicElement& Element, const TVertices& Vertices, float StrokeWidth, const TMatrix& M,
                   const TRectF& aRect, TGPCanvas& Canvas) {
  ISVGOwner* owner = Element.OwnerDocument();
  if (!owner) return;
  const TSVGMarkers markers = FindMarkers(Element, *owner);
  if (!markers.Any()) return;
  Canvas.Stroke().SetThickness(StrokeWidth);
  WalkMarkerVertices(Vertices, [&](TSVGMarkerPosition position, const TPointF& a, const TPointF& b, const TPointF& c) {
    switch (position) {
      case TSVGMarkerPosition::mpStart:
        if (markers.Start) markers.Start->DrawStartMarker(a, b, aRect, Canvas, M);
        break;
      case TSVGMarkerPosition::mpMid:
        if (markers.Mid) markers.Mid->DrawMidMarker(a, b, aRect, Canvas, M, c);
        break;
      case TSVGMarkerPosition::mpEnd:
        if (markers.End) markers.End->DrawEndMarker(a, b, aRect, Canvas, M);
        break;
    }
  });
}

}  // namespace

void TSVGGraphicElement::DrawMarkers(const TAMPathData& Path, const TMatrix& aMatrix, const TRectF& aRect,
                                     TGPCanvas& Canvas) {
  if (Path.Count() < 2) return;
  const TSVGPen& pen = Pen();
  float width = pen.Thickness();
  if (pen.ThicknessIsPercent && GetNearestViewport()) width *= StrokePercentBase();
  DrawMarkersAt(*this, Path, width > 0 ? width : 1.0f, aMatrix, aRect, Canvas);
}

void TSVGGraphicElement::DrawMarkers(const TFPoints& Points, const TMatrix& aMatrix, const TRectF& aRect,
                                     TGPCanvas& Canvas) {
  if (Points.size() < 2) return;
  const TSVGPen& pen = Pen();
  float width = pen.Thickness();
  if (pen.ThicknessIsPercent && GetNearestViewport()) width *= StrokePercentBase();
  DrawMarkersAt(*this, Points, width > 0 ? width : 1.0f, aMatrix, aRect, Canvas);
}

// ---- events ---------------------------------------------------------------------------------------

void TSVGGraphicElement::DoDrawing(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect) {
  if (ISVGOwner* owner = ForeignOwner()) owner->DoDrawing(Sender, Matrix, Canvas, aRect);
}

void TSVGGraphicElement::DoDrawn(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect) {
  if (ISVGOwner* owner = ForeignOwner()) owner->DoDrawn(Sender, Matrix, Canvas, aRect);
}

void TSVGGraphicElement::DoParsingNode(TObject* Sender, const TXMLNode& Node) {
  if (ISVGOwner* owner = ForeignOwner()) owner->DoParsingNode(Sender, Node);
}

void TSVGGraphicElement::DoParsedNode(TSVGElement* Element) {
  if (ISVGOwner* owner = ForeignOwner()) owner->DoParsedNode(Element);
}

// ---- loading --------------------------------------------------------------------------------------

void TSVGGraphicElement::LoadFromXML(const TXMLNode& Node) {
  BeginUpdate();
  try {
    TSVGElement::LoadFromXML(Node);
    LoadChildren(Node);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TSVGGraphicElement::LoadChildren(const TXMLNode& Node) {
  int depth = 1;
  for (const TSVGElement* e = Parent(); e; e = e->Parent()) ++depth;
  for (const TXMLNode& child : Node.ChildNodes()) {
    DoParsingNode(this, child);
    const int index = CreateChild(child);
    if (index < 0) continue;
    TSVGElement* element = Items()[index];
    // The child's owner counts it (for the root document that is itself).
    ISVGOwner* owner = element->Owner() ? element->Owner() : dynamic_cast<ISVGOwner*>(this);
    if (owner) owner->NoteLoadedElement(depth);
    element->LoadFromXML(child);
    DoParsedNode(element);
  }
}

int TSVGGraphicElement::CreateChild(const TXMLNode& Node) {
  const QString name = Node.LocalName();
  if (name == QLatin1String("desc"))
    Description().SetText(Node.Text());
  else if (name == QLatin1String("title"))
    StoreTitle(Node.Text());
  // Every other name, known or not, creates nothing here: containers
  // create the element kinds and fall back to this for the rest.
  return -1;
}

}  // namespace mevane
