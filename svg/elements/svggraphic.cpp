/*
 * Keeps the presentation state of a graphic element and works out the values in effect. Each
 * property has a stored field and a flag in FInherits: while the flag is set, a getter asks the
 * graphic parent, else it answers with the field. ReadAttributes collects the declarations as
 * text, and ApplyStyle turns a style into fields and flags. Brush, pen and font are resolved on
 * demand, in place, by GetBrush, GetPen and GetFont; their Changed flags say when that must be
 * done again. Edits reach the base class through Changed and ObjectChanged, except inside a
 * TSuspendChange scope.
 */
#include "svg/elements/svggraphic.h"

#include <array>
#include <cmath>

#include "graphics/geometry/numberformat.h"
#include "svg/values/svgcolors.h"
#include "svg/values/svggeometryvalues.h"
#include "svg/values/svgkeywords.h"
#include "svg/values/svglengths.h"
#include "svg/values/svgtokens.h"
#include "svg/values/svgxmlreaders.h"

namespace mevane {

namespace {

// Suspends an object's change event for a scope (also when it is left by an
// exception).
class TSuspendChange {
 public:
  // Takes the handler out of the object for the lifetime of the scope. The move alone need not
  // leave OnChange empty, so the body clears it. The object must outlive the scope.
  explicit TSuspendChange(TAMGPGraphicsObject& Object) : FObject(Object), FSaved(std::move(Object.OnChange)) {
    FObject.OnChange = nullptr;
  }
  // Scopes on one object may nest: the inner one saves an empty handler and puts that back, so the
  // object stays quiet until the outer scope ends. A handler set on the object inside the scope is
  // lost here.
  ~TSuspendChange() { FObject.OnChange = std::move(FSaved); }
  TSuspendChange(const TSuspendChange&) = delete;
  TSuspendChange& operator=(const TSuspendChange&) = delete;

 private:
  TAMGPGraphicsObject& FObject;
  TAMGPGraphicsObject::TNotifyEvent FSaved;
};

// Records the outcome of one declaration: the keyword inherit puts the property back under the
// parent's value, an own value takes it out.
void SetMember(TSVGStyleProperties& Set, TSVGStyleProperty Member, bool Inherit) {
  if (Inherit)
    Set.Include(Member);
  else
    Set.Exclude(Member);
}

}  // namespace

// The flags an element starts with, before a style is applied. Opacity, overflow, display, clip
// and the clip path are not in the set, so they begin with the element's own value and follow the
// parent only after an explicit inherit.
TSVGStyleProperties DefaultInheritedProperties() {
  // clang-format off
  static const TSVGStyleProperties inherited{
      ipNone,           ipClipRule,         ipColor,           ipColorInterpolation, ipColorRendering,
      ipCursor,         ipFill,             ipFillOpacity,     ipFillRule,           ipFont,
      ipFontFamily,     ipFontSize,         ipFontStyle,       ipFontWeight,         ipMarker,
      ipShapeRendering, ipStroke,           ipStrokeDasharray, ipStrokeDashOffset,   ipStrokeLinecap,
      ipStrokeLineJoin, ipStrokeMiterlimit, ipStrokeOpacity,   ipStrokeWidth,        ipTextAnchor,
      ipTextDecoration, ipTextRendering,    ipVisibility};
  // clang-format on
  return inherited;
}

namespace {

TSVGStyleProperties AllPresentationProperties() {
  static const TSVGStyleProperties all = [] {
    TSVGStyleProperties set;
    // Counting from 1 leaves out the enumerator of value 0; the bound is the count, so the last
    // property is included.
    for (int i = 1; i < SVGStylePropertyCount; ++i) set.Include(static_cast<TSVGStyleProperty>(i));
    return set;
  }();
  return all;
}

}  // namespace

// ---- construction -------------------------------------------------------------------

TSVGGraphicElement::TSVGGraphicElement(ISVGOwner* aOwner) : TSVGElement(aOwner) {
  // These handlers raise the stale flags of brush, pen and font. An edit made while TSuspendChange
  // holds the handler raises none, so code that edits quietly has to set or clear the flag itself.
  // They capture this and so belong to this one element.
  FBrush.OnChange = [this](TAMGPGraphicsObject*) { ObjectChanged(TSVGChangedObject::coBrush); };
  FPen.OnChange = [this](TAMGPGraphicsObject*) { ObjectChanged(TSVGChangedObject::coPen); };
  FFont.OnChange = [this](TAMGPGraphicsObject*) { ObjectChanged(TSVGChangedObject::coFont); };
  // A change of the style text marks it as edited but makes no brush, pen or font stale, as the
  // text has no effect on the fields until ApplyStyle runs. Code that loads FStyle itself clears
  // FStyleEdited afterwards.
  FStyle.OnChange = [this](TObject*) {
    FStyleEdited = true;
    ObjectChanged(TSVGChangedObject::coOther);
  };
  InitDefaults();
  FClippingChanged = true;
  FShapeCacheChanged = false;
}

TSVGGraphicElement::~TSVGGraphicElement() {
  // The children go before the objects they may still notify through.
  BeginUpdate();
  Items().Clear();
}

// Puts the stored values and the inherit flags back to their initial state. It assigns the fields
// directly and calls neither Changed nor ObjectChanged, so a caller that needs a notification has
// to send it. Fill starts as solid black, stroke as none.
void TSVGGraphicElement::InitDefaults() {
  FAttributes = AllPresentationProperties();
  FInherits = DefaultInheritedProperties();
  FVisible = true;
  FDisplayed = true;
  FCursor = 0;
  FMatrix = IdentityMatrix;
  FTextAlign = staLeading;
  FClipRule = frNonZero;
  FFillRule = frNonZero;
  FClipURI.clear();
  FMarkerStartURI.clear();
  FMarkerMidURI.clear();
  FMarkerEndURI.clear();
  FOpacity = 1;
  FOverflow = true;
  FColor = 0xFF000000u;
  FFillCurrentColor = FStrokeCurrentColor = false;
  FColorInterpolation = sciSRGB;
  FColorRendering = clrnAuto;
  FShapeRendering = srnAuto;
  FTextRendering = txrnAuto;
  FX = FY = FWidth = FHeight = 0;
  FXIsPercent = FYIsPercent = FWidthIsPercent = FHeightIsPercent = false;
  {
    // The setters would otherwise report each default as an edit, also while the constructor is
    // still running. The same holds for the pen and font blocks.
    TSuspendChange quiet(FBrush);
    FBrush.SetKind(bkSolid);
    FBrush.SetColor(0xFF000000u);
    FBrush.SetOpacity(1);
    FBrush.SetURI(QString());
  }
  {
    TSuspendChange quiet(FPen);
    FPen.SetKind(bkNone);
    FPen.SetColor(0xFF000000u);
    FPen.SetThickness(1);
    FPen.ThicknessIsPercent = false;
    FPen.SetOpacity(1);
    FPen.SetStartCap(0);
    FPen.SetEndCap(0);
    FPen.SetDashCap(0);
    FPen.SetJoin(sjMiter);
    // SVG's initial stroke-miterlimit (the pen's own default is 10).
    FPen.SetMiterLimit(4);
    FPen.SetDash(sdSolid);
    FPen.SetDashOffset(0);
    FPen.SetSVGDashOffset(0);
    FPen.SetURI(QString());
  }
  {
    TSuspendChange quiet(FFont);
    FFont.SetStyle({});
    FFont.SetExtendStyles({});
    // The size of a freshly made font, read once and shared by later calls, which saves building a
    // temporary font for each element.
    static const float defaultSize = TAMGPFont(nullptr).Size();
    FFont.SetSize(defaultSize);
  }
  // Raised by hand because the handlers were suspended above. Without this the getters would hand
  // out the bare defaults and skip the values inherited from the parent.
  FBrushChanged = FPenChanged = FFontChanged = true;
}

// ---- reading properties ---------------------------------------------------------------

TSVGGraphicElement* TSVGGraphicElement::GetGraphicParent() const { return Parent() ? Parent()->AsGraphic() : nullptr; }

// Returns the parent's answer when the property is flagged as inherited and there is a graphic
// parent; otherwise control falls through to the statement after it, which returns the own field.
// As expr is the same getter on the parent, the search climbs until an ancestor has its own value
// or has no graphic parent. Example: a path in a group with fill-rule evenodd keeps its flag, the
// group's is cleared, so the path reports evenodd. It expands to open if statements, so no else
// may follow a use.
#define MEVANE_INHERITED(member, expr) \
  if (FInherits.Contains(member))      \
    if (const TSVGGraphicElement* parent = GetGraphicParent()) return parent->expr;

TSVGFillRule TSVGGraphicElement::ClipRule() const {
  MEVANE_INHERITED(ipClipRule, ClipRule());
  return FClipRule;
}
TSVGFillRule TSVGGraphicElement::FillRule() const {
  MEVANE_INHERITED(ipFillRule, FillRule());
  return FFillRule;
}
TSVGColorInterpolation TSVGGraphicElement::ColorInterpolation() const {
  MEVANE_INHERITED(ipColorInterpolation, ColorInterpolation());
  return FColorInterpolation;
}
TSVGColorRendering TSVGGraphicElement::ColorRendering() const {
  MEVANE_INHERITED(ipColorRendering, ColorRendering());
  return FColorRendering;
}
TSVGShapeRendering TSVGGraphicElement::ShapeRendering() const {
  MEVANE_INHERITED(ipShapeRendering, ShapeRendering());
  return FShapeRendering;
}
TSVGTextRendering TSVGGraphicElement::TextRendering() const {
  MEVANE_INHERITED(ipTextRendering, TextRendering());
  return FTextRendering;
}
std::int16_t TSVGGraphicElement::Cursor() const {
  MEVANE_INHERITED(ipCursor, Cursor());
  return FCursor;
}
TSVGTextAlign TSVGGraphicElement::TextAlign() const {
  MEVANE_INHERITED(ipTextAnchor, TextAlign());
  return FTextAlign;
}
// The element's own factor, or the parent's after an explicit inherit. The product over the
// ancestors is GetAbsoluteOpacity.
float TSVGGraphicElement::Opacity() const {
  MEVANE_INHERITED(ipOpacity, Opacity());
  return FOpacity;
}
bool TSVGGraphicElement::Overflow() const {
  MEVANE_INHERITED(ipOverflow, Overflow());
  return FOverflow;
}
QString TSVGGraphicElement::MarkerStartURI() const {
  MEVANE_INHERITED(ipMarkerStart, MarkerStartURI());
  return FMarkerStartURI;
}
QString TSVGGraphicElement::MarkerMidURI() const {
  MEVANE_INHERITED(ipMarkerMid, MarkerMidURI());
  return FMarkerMidURI;
}
QString TSVGGraphicElement::MarkerEndURI() const {
  MEVANE_INHERITED(ipMarkerEnd, MarkerEndURI());
  return FMarkerEndURI;
}

#undef MEVANE_INHERITED

// An own visibility wins over the parent's: a visible child of a hidden group answers true. That
// is the difference from display, which is held in FDisplayed and has no such lookup.
bool TSVGGraphicElement::Visible() const {
  if (FInherits.Contains(ipVisibility))
    if (const TSVGGraphicElement* parent = GetGraphicParent()) return parent->Visible();
  return FVisible;
}

// An inherited clip path is looked up by the ancestor that declared it. The name is searched again
// on each call, so the result follows changes in the document.
TSVGGraphicElement* TSVGGraphicElement::ClipURIElement() const {
  if (FInherits.Contains(ipClipPath))
    if (const TSVGGraphicElement* parent = GetGraphicParent()) return parent->ClipURIElement();
  ISVGOwner* owner = OwnerDocument();
  if (FClipURI.isEmpty() || !owner) return nullptr;
  // A dynamic_cast of null stays null, so an unknown name and an element of a non-graphic class
  // end the same way. A graphic element of another type than clipPath is refused on the next line.
  auto* found = dynamic_cast<TSVGGraphicElement*>(owner->AllItems().Find(FClipURI));
  return found && found->SVGType() == etClipPath ? found : nullptr;
}

TRectF TSVGGraphicElement::GetClipRect() {
  if (FInherits.Contains(ipClip))
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->ClipRect();
  const TRectF b = BoundsRect();
  return {b.Left - FClipRect.Left, b.Top - FClipRect.Top, b.Right - FClipRect.Right, b.Bottom - FClipRect.Bottom};
}

// Multiplies the opacities up the chain of graphic parents: 0.5 inside a group of 0.5 gives 0.25.
// An ancestor that is not a graphic element ends the chain.
float TSVGGraphicElement::GetAbsoluteOpacity() const {
  const float own = Opacity();
  const TSVGGraphicElement* parent = GetGraphicParent();
  return parent ? own * parent->GetAbsoluteOpacity() : own;
}

// The search begins at the parent, so an element that establishes a viewport itself is measured
// against the one outside it. It walks all kinds of parents, not just graphic ones, and gives null
// when none qualifies.
TSVGElement* TSVGGraphicElement::GetNearestViewport() const {
  for (TSVGElement* e = Parent(); e; e = e->Parent())
    if (e->EstablishesViewport()) return e;
  return nullptr;
}

// A zero size stands for no viewport, so a caller that multiplies by it gets 0; ResolvePercent
// differs and gives back the raw value in that case.
TPointF TSVGGraphicElement::PercentBase() const {
  const TSVGElement* viewport = GetNearestViewport();
  return viewport ? viewport->ViewportSize() : TPointF{};
}

// A percentage is stored as a fraction with its flag set: 50% is 0.5, and in a viewport 200 wide
// it resolves to 100. Without a viewport the fraction itself is returned.
float TSVGGraphicElement::ResolvePercent(float Value, bool IsPercent, bool Horizontal) const {
  if (!IsPercent) return Value;
  const TSVGElement* viewport = GetNearestViewport();
  if (!viewport) return Value;
  const TPointF size = viewport->ViewportSize();
  return Value * (Horizontal ? size.X : size.Y);
}

// The four geometry getters resolve on each call and cache nothing, so a percentage follows a
// later change of the viewport. FX, FY, FWidth and FHeight may hold fractions and are not to be
// used as lengths without their flags.
float TSVGGraphicElement::X() const { return ResolvePercent(FX, FXIsPercent, true); }
float TSVGGraphicElement::Y() const { return ResolvePercent(FY, FYIsPercent, false); }
float TSVGGraphicElement::Width() const { return ResolvePercent(FWidth, FWidthIsPercent, true); }
float TSVGGraphicElement::Height() const { return ResolvePercent(FHeight, FHeightIsPercent, false); }

// The viewport's diagonal divided by the square root of 2, the base for percentages with no
// direction. For 300 by 400 that is 500 / 1.414, about 353.6, so a stroke width of 10% becomes
// about 35.4. Without a viewport the factor 1 leaves the value as it is.
float TSVGGraphicElement::StrokePercentBase() const {
  const TSVGElement* viewport = GetNearestViewport();
  if (!viewport) return 1;
  const TPointF size = viewport->ViewportSize();
  return std::sqrt(size.X * size.X + size.Y * size.Y) / std::sqrt(2.0f);
}

// The box is in the element's own coordinates, before its transform; the overload with a matrix
// applies FMatrix and then aMatrix.
TRectF TSVGGraphicElement::GetBoundsRect() {
  const float x = X();
  const float y = Y();
  return {x, y, x + Width(), y + Height()};
}

TRectF TSVGGraphicElement::GetBoundsRect(const TMatrix& aMatrix) {
  // The order of the factors matters: the element's transform comes first, then the one leading
  // outwards, as in PlaceControl.
  return TransformRectF(MatrixMultiply(FMatrix, aMatrix), BoundsRect());
}

// ---- writing properties -------------------------------------------------------------------

void TSVGGraphicElement::SetClipURI(const QString& Value) {
  // Clipping has its own stale flag, which Changed does not raise, so a setter that affects the
  // clip has to raise FClippingChanged as well.
  if (Value == FClipURI) return;
  FClipURI = Value;
  FClippingChanged = true;
  Changed();
}
void TSVGGraphicElement::SetClipRule(TSVGFillRule Value) {
  if (Value == ClipRule()) return;
  FClipRule = Value;
  FClippingChanged = true;
  Changed();
}
void TSVGGraphicElement::SetOverflow(bool Value) {
  if (Value == Overflow()) return;
  FOverflow = Value;
  FClippingChanged = true;
  Changed();
}
void TSVGGraphicElement::SetFillRule(TSVGFillRule Value) {
  if (Value == FFillRule) return;
  FFillRule = Value;
  Changed();
}
void TSVGGraphicElement::SetColorInterpolation(TSVGColorInterpolation Value) {
  if (Value == FColorInterpolation) return;
  FColorInterpolation = Value;
  Changed();
}
void TSVGGraphicElement::SetColorRendering(TSVGColorRendering Value) {
  if (Value == FColorRendering) return;
  FColorRendering = Value;
  Changed();
}
void TSVGGraphicElement::SetCursor(std::int16_t Value) {
  if (Value == Cursor()) return;
  FCursor = Value;
  Changed();
}
void TSVGGraphicElement::SetShapeRendering(TSVGShapeRendering Value) {
  if (Value == ShapeRendering()) return;
  FShapeRendering = Value;
  Changed();
}
void TSVGGraphicElement::SetTextAlign(TSVGTextAlign Value) {
  if (Value == TextAlign()) return;
  FTextAlign = Value;
  Changed();
}
void TSVGGraphicElement::SetTextRendering(TSVGTextRendering Value) {
  if (Value == TextRendering()) return;
  FTextRendering = Value;
  Changed();
}
void TSVGGraphicElement::SetVisible(bool Value) {
  if (Value == Visible()) return;
  FVisible = Value;
  // With the flag left in place, Visible would go on answering with the parent's value and the one
  // just stored would have no effect.
  FInherits.Exclude(ipVisibility);
  Changed();
}
void TSVGGraphicElement::SetOpacity(float Value) {
  // NaN is refused up front, since it compares false with both limits and std::clamp would let it
  // through. Other values end in 0 to 1, so 1.5 is stored as 1.
  if (std::isnan(Value) || Value == Opacity()) return;
  FOpacity = std::clamp(Value, 0.0f, 1.0f);
  Changed();
}
void TSVGGraphicElement::SetWidthValue(float Value) {
  if (Value == Width()) return;
  // A negative size is stored as 0, so the bounds built from it do not turn inside out.
  FWidth = Value < 0 ? 0 : Value;
  Changed();
}
void TSVGGraphicElement::SetHeightValue(float Value) {
  if (Value == Height()) return;
  FHeight = Value < 0 ? 0 : Value;
  Changed();
}
void TSVGGraphicElement::SetX(float Value) {
  if (Value == X()) return;
  FX = Value;
  Changed();
}
void TSVGGraphicElement::SetY(float Value) {
  if (Value == Y()) return;
  FY = Value;
  Changed();
}
void TSVGGraphicElement::SetMarkerEndURI(const QString& Value) {
  if (Value == MarkerEndURI()) return;
  FMarkerEndURI = Value;
  Changed();
}
void TSVGGraphicElement::SetMarkerStartURI(const QString& Value) {
  if (Value == FMarkerStartURI) return;
  FMarkerStartURI = Value;
  Changed();
}
void TSVGGraphicElement::SetMarkerMidURI(const QString& Value) {
  if (Value == FMarkerMidURI) return;
  FMarkerMidURI = Value;
  Changed();
}
// Matrices are not compared, so setting an equal one still notifies.
void TSVGGraphicElement::SetMatrix(const TMatrix& Value) {
  FMatrix = Value;
  Changed();
}
void TSVGGraphicElement::SetBrush(const TSVGBrush& Value) { FBrush.Assign(Value); }
void TSVGGraphicElement::SetPen(const TSVGPen& Value) { FPen.Assign(Value); }
void TSVGGraphicElement::SetFont(const TSVGFont& Value) { FFont.Assign(Value); }

void TSVGGraphicElement::SetStyle(const TSVGStyle& Value) {
  // Given declarations rank as the element's "style" attribute.
  FInlineStyle.Assign(&Value);
  FAttributeStyle.SetStyle(QString());
  FStyle.Assign(&Value);
  // Cleared last, because a change event from FStyle during the assignment raises it again. The
  // same order is kept in Clear and ReadAttributes.
  FStyleEdited = false;
}

// ---- element overrides ----------------------------------------------------------------------

void TSVGGraphicElement::SetParent(TSVGElement* Value) {
  if (Value == Parent()) return;
  TSVGElement::SetParent(Value);
  // Must follow the base call: inherited values come from the new parent, and the brush, pen and
  // font still hold those copied from the old one. Setting the same parent again returns early and
  // keeps them.
  Reset();
}

// Leaves visibility out on purpose of the split: an element with visibility hidden can still be
// rendered as a parent of visible children, while display none takes it out altogether. IsDrawable
// adds the visibility test.
bool TSVGGraphicElement::IsRendered() { return FDisplayed && TSVGElement::IsDrawable(); }

bool TSVGGraphicElement::IsDrawable() { return IsRendered() && Visible(); }

void TSVGGraphicElement::Changed() {
  // Raised before the base class passes the change on, so code reached from there already sees the
  // shape cache as stale. ObjectChanged keeps the same order for its flags.
  FShapeCacheChanged = true;
  TSVGElement::Changed();
}

void TSVGGraphicElement::ObjectChanged(TSVGChangedObject What) {
  switch (What) {
    case TSVGChangedObject::coBrush:
      FBrushChanged = true;
      break;
    case TSVGChangedObject::coPen:
      FPenChanged = true;
      break;
    case TSVGChangedObject::coFont:
      FFontChanged = true;
      break;
    // A change of the style text lands here; FStyleEdited, set by its handler, is the only mark it
    // leaves in this class.
    case TSVGChangedObject::coOther:
      break;
  }
  TSVGElement::ObjectChanged(What);
}

// Makes the next use resolve everything again but restores no defaults, which is the task of
// InitDefaults. Own values survive it, since resolution overwrites just the members flagged as
// inherited.
void TSVGGraphicElement::Reset() {
  TSVGElement::Reset();
  FBrushChanged = FPenChanged = FFontChanged = true;
  FClippingChanged = true;
  FShapeCacheChanged = true;
}

void TSVGGraphicElement::Clear() {
  // Holds the update open over the many single edits. Both ways out, the normal one and the
  // handler that rethrows, call EndUpdate once, so the pair stays balanced.
  BeginUpdate();
  try {
    TSVGElement::Clear();
    FStyle.SetStyle(QString());
    FAttributeStyle.SetStyle(QString());
    FInlineStyle.SetStyle(QString());
    FStyleEdited = false;
    FClipPath = nullptr;
    const TRectF clip = FClipRect;
    InitDefaults();
    FClipRect = clip;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TSVGGraphicElement::ReadAttributes(const TXMLNode& Node) {
  TSVGElement::ReadAttributes(Node);
  const QString styleText = Node.GetAttribute(QStringLiteral("style"));
  // The attributes and the style attribute are also kept apart from each other, next to the merged
  // FStyle, so their different rank is not lost.
  FAttributeStyle.LoadFromXML(Node);
  FInlineStyle.SetStyle(styleText);
  // The own declarations: the attributes, then the style attribute over them.
  FStyle.Assign(&FAttributeStyle);
  FStyle.AddStyle(styleText);
  FStyleEdited = false;
  const TSVGUnitFactors factors = GetUnitFactors();
  // Percentages stay fractions here, marked by the flag beside each value, because the viewport
  // they refer to can still change. X, Y, Width and Height turn them into lengths.
  FX = ReadLengthOrFractionAttr(Node, QStringLiteral("x"), FXIsPercent, factors, FX);
  FY = ReadLengthOrFractionAttr(Node, QStringLiteral("y"), FYIsPercent, factors, FY);
  FWidth = ReadLengthOrFractionAttr(Node, QStringLiteral("width"), FWidthIsPercent, factors, FWidth);
  FHeight = ReadLengthOrFractionAttr(Node, QStringLiteral("height"), FHeightIsPercent, factors, FHeight);
  FMatrix = ReadTransform(Node, QStringLiteral("transform"));
}

// An element without a document counts as lenient.
bool TSVGGraphicElement::StrictVerification() const {
  const ISVGOwner* owner = OwnerDocument();
  return owner && owner->StrictVerification();
}

TMatrix TSVGGraphicElement::ReadTransform(const TXMLNode& Node, const QString& Name) const {
  TMatrix m = IdentityMatrix;
  try {
    StrToTransform(Node.GetAttribute(Name), m);
  } catch (const Exception&) {
    if (StrictVerification()) throw;
    // Reset explicitly, as the parser may have written part of the list into m before it threw. A
    // faulty transform therefore counts as none at all instead of half applied; in strict mode the
    // exception goes on to the caller.
    m = IdentityMatrix;
  }
  return m;
}

void TSVGGraphicElement::AssignProperties(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TSVGGraphicElement*>(Source); source && source != this) {
    // The stored values with their flags, so that the copy resolves like
    // the source wherever it is placed.
    FVisible = source->Visible();
    FDisplayed = source->FDisplayed;
    // The flags are copied together with values that getters such as Cursor and Opacity have
    // already resolved. Under a parent the copy follows that parent for each flagged property;
    // without one it falls back to what the source showed at the time of the copy.
    FInherits = source->FInherits;
    FCursor = source->Cursor();
    FStyle.Assign(&source->FStyle);
    FAttributeStyle.Assign(&source->FAttributeStyle);
    FInlineStyle.Assign(&source->FInlineStyle);
    FStyleEdited = source->FStyleEdited;
    FMatrix = source->FMatrix;
    FTextAlign = source->TextAlign();
    FColorInterpolation = source->ColorInterpolation();
    FColorRendering = source->ColorRendering();
    FShapeRendering = source->ShapeRendering();
    FTextRendering = source->TextRendering();
    FClipRule = source->ClipRule();
    FFillRule = source->FillRule();
    FClipURI = source->FClipURI;
    FClipRect = source->FClipRect;
    FOpacity = source->Opacity();
    FOverflow = source->Overflow();
    // Copied raw with the percent flags below, not through Width and Height: a width of 50% stays
    // 50% and is measured against the viewport of the copy.
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    FX = source->FX;
    FY = source->FY;
    FXIsPercent = source->FXIsPercent;
    FYIsPercent = source->FYIsPercent;
    FWidthIsPercent = source->FWidthIsPercent;
    FHeightIsPercent = source->FHeightIsPercent;
    FMarkerStartURI = source->MarkerStartURI();
    FMarkerMidURI = source->MarkerMidURI();
    FMarkerEndURI = source->MarkerEndURI();
    FColor = source->CurrentColor();
    FFillCurrentColor = source->FFillCurrentColor;
    FStrokeCurrentColor = source->FStrokeCurrentColor;
    FPen.Assign(source->FPen);
    FFont.Assign(source->FFont);
    FBrush.Assign(source->FBrush);
  }
  // Runs for every source, also one that is not a graphic element or is this element itself; the
  // block above is skipped for those.
  TSVGElement::AssignProperties(Source);
}

// ---- applying one style ----------------------------------------------------------------------

namespace {

// The property a name=value line declares (letter case ignored); the name
// is lowered on the stack, as most lines are attributes that name none.
TSVGStyleProperty StylePropertyOfLine(const QString& Line, QChar Separator) {
  // A line without a separator counts as a name as a whole.
  const qsizetype end = Line.indexOf(Separator);
  const qsizetype length = end < 0 ? Line.size() : end;
  std::array<QChar, 32> lowered;
  // A name that does not fit the buffer takes the slower way through a temporary string, with the
  // same lookup after it.
  if (length > static_cast<qsizetype>(lowered.size())) return StrToStyleProperty(Line.left(length).toLower());
  for (qsizetype i = 0; i < length; ++i) {
    const QChar c = Line[i];
    const char16_t u = c.unicode();
    // The arithmetic below lowers A to Z only, so a name with any other letter outside ASCII is
    // left to Qt.
    if (u >= 0x80) return StrToStyleProperty(Line.left(length).toLower());
    lowered[static_cast<std::size_t>(i)] = QChar(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
  }
  // fromRawData copies nothing: the string points into the array on the stack and must not be kept
  // beyond this call.
  return StrToStyleProperty(QString::fromRawData(lowered.data(), length));
}

}  // namespace

// Lays one style over the present values, so applying several in turn lets the later ones win.
// Within one style the order of the steps below decides, not the order of the lines. Fields are
// written directly and reported once at the end; a style without lines changes and reports
// nothing.
void TSVGGraphicElement::ApplyStyle(const TSVGStyle& aStyle) {
  const TStrings& lines = aStyle.StyleValues();
  if (lines.Count() == 0) return;
  // The declarations by property, read once (names ignore letter case;
  // the first declaration of a name counts, as a look-up by name finds it).
  std::array<QString, SVGStylePropertyCount> declared;
  // Kept apart from the texts because a property may be declared with an empty value: it is then
  // seen, and blocks a later line of the same name, yet its step is skipped for lack of text.
  std::array<bool, SVGStylePropertyCount> seen{};
  for (int i = 0; i < lines.Count(); ++i) {
    const QString line = lines.Strings(i);
    const TSVGStyleProperty property = StylePropertyOfLine(line, lines.NameValueSeparator());
    if (property == ipNone || seen[property]) continue;
    seen[property] = true;
    declared[property] = lines.ValueFromIndex(i);
  }
  const TSVGUnitFactors factors = GetUnitFactors();
  auto text = [&](TSVGStyleProperty p) -> const QString& { return declared[p]; };
  // Only serves as the output argument of the reference parser here. The inherit flags of fill and
  // stroke are settled further down, by paint.
  bool inherit = true;
  // Paint-server references of color, fill and stroke.
  if (seen[ipColor]) {
    FBrush.SetURI(ParsePaintURI(text(ipColor), FBrush.URI(), inherit));
    FPen.SetURI(ParsePaintURI(text(ipColor), FPen.URI(), inherit));
  }
  if (seen[ipFill]) FBrush.SetURI(ParsePaintURI(text(ipFill), FBrush.URI(), inherit));
  if (seen[ipStroke]) FPen.SetURI(ParsePaintURI(text(ipStroke), FPen.URI(), inherit));

  // A property the style does not declare leaves its value and its inherit
  // flag as they are (every reader gives back its default for no text), so
  // its step is left out: most styles declare a few of the forty.
  auto step = [&](TSVGStyleProperty member, auto&& apply) {
    if (declared[member].isEmpty()) return;
    // Starts from the present flag, so a step that rejects its text can return without touching
    // it, and the property stays as inherited or as own as it was.
    bool flag = FInherits.Contains(member);
    apply(flag);
    SetMember(FInherits, member, flag);
  };
  step(ipVisibility, [&](bool& f) { FVisible = ParseVisibility(text(ipVisibility), FVisible, f); });
  // display is kept apart from visibility: none hides the subtree, which no
  // visibility below (or declared later) can undo.
  step(ipDisplay, [&](bool& f) { FDisplayed = ParseDisplay(text(ipDisplay), FDisplayed, f); });
  // Like the other keyword readers, this one gets the present value as its default and the flag to
  // update.
  step(ipColorInterpolation, [&](bool& f) {
    FColorInterpolation = ParseColorInterpolation(text(ipColorInterpolation), FColorInterpolation, f);
  });
  step(ipColorRendering,
       [&](bool& f) { FColorRendering = ParseColorRendering(text(ipColorRendering), FColorRendering, f); });
  step(ipShapeRendering,
       [&](bool& f) { FShapeRendering = ParseShapeRendering(text(ipShapeRendering), FShapeRendering, f); });
  step(ipTextRendering,
       [&](bool& f) { FTextRendering = ParseTextRendering(text(ipTextRendering), FTextRendering, f); });
  // The color property itself, which currentColor reads (inherited).
  step(ipColor, [&](bool& f) {
    const QString value = Trim(text(ipColor));
    // currentColor as the color is the inherited color.
    if (SameText(value, QLatin1String("currentColor"))) {
      f = true;
      return;
    }
    // The parser demands this argument, but the color property has no paint kind to switch off, so
    // the result is dropped.
    bool isNone = false;
    FColor = ParseColor(value, FColor, isNone, f);
  });
  // The colours of color, fill and stroke; none gives the kind bkNone. A
  // paint-server reference's colour is its fallback, which is used when the
  // reference names no paint server; currentColor is resolved when the
  // paint is (it follows the color in effect there).
  auto paint = [&](TSVGStyleProperty property, TSVGStyleProperty member, auto& object, bool& currentColor) {
    const QString value = text(property);
    if (value.isEmpty()) return;
    QString fallback;
    // Example: for "url(#a) red" the reference is a and the fallback red, so red is the colour
    // read below. For "url(#a)" alone the whole text goes to the colour parser, with the present
    // colour as its default.
    const bool reference = !ExtractURLId(value, &fallback).isEmpty();
    const QString color = reference && !fallback.isEmpty() ? fallback : value;
    // Begins with the present kind, so that a text which does not settle the matter keeps none as
    // none.
    bool isNone = object.Kind() == bkNone;
    bool flag = FInherits.Contains(member);
    object.SetColor(ParseColor(color, object.Color(), isNone, flag));
    // A gradient or bitmap kind left by an earlier resolution is dropped here; GetBrush and GetPen
    // set it again when the reference finds its paint server.
    object.SetKind(isNone ? bkNone : bkSolid);
    SetMember(FInherits, member, flag);
    // With inherit the own mark is left alone, as FillIsCurrentColor and StrokeIsCurrentColor then
    // ask the parent and do not read it.
    if (!flag) currentColor = SameText(Trim(color), QLatin1String("currentColor"));
  };
  // The color property runs before fill for the same brush, so a fill in the same style overrides
  // it.
  paint(ipColor, ipFill, FBrush, FFillCurrentColor);
  paint(ipFill, ipFill, FBrush, FFillCurrentColor);
  paint(ipStroke, ipStroke, FPen, FStrokeCurrentColor);
  // A later fill or stroke replaces an earlier paint-server reference, as
  // every later declaration does (a colour or none drops the reference).
  for (const auto property : {ipFill, ipStroke}) {
    const QString value = Trim(text(property));
    // For inherit the own reference may stay: while the flag is set, FillURI and StrokeURI take
    // the parent's instead.
    if (value.isEmpty() || value == QLatin1String("inherit")) continue;
    const QString uri = ExtractURLId(value);
    if (property == ipFill)
      FBrush.SetURI(uri);
    else
      FPen.SetURI(uri);
  }
  step(ipFillOpacity, [&](bool& f) {
    // The trailing 0 and 1 are the limits of the result, as for the other two opacities.
    FBrush.SetOpacity(ParseLengthOrPercent(text(ipFillOpacity), f, factors, FBrush.Opacity(), 0, 1));
  });
  step(ipFillRule, [&](bool& f) { FFillRule = ParseFillRule(text(ipFillRule), FFillRule, f); });
  {
    // Run also without a declaration: the start and dash caps follow the end cap.
    bool f = FInherits.Contains(ipStrokeLinecap);
    const std::uint8_t cap = ParseLineCap(text(ipStrokeLinecap), FPen.EndCap(), f);
    FPen.SetEndCap(cap);
    FPen.SetStartCap(cap);
    // The dash cap follows round and triangle ends, else flat.
    FPen.SetDashCap(cap == 2 || cap == 3 ? cap : 0);
    SetMember(FInherits, ipStrokeLinecap, f);
  }
  step(ipStrokeLineJoin, [&](bool& f) { FPen.SetJoin(ParseLineJoin(text(ipStrokeLineJoin), FPen.Join(), f)); });
  step(ipStrokeMiterlimit, [&](bool& f) {
    const QString value = Trim(text(ipStrokeMiterlimit));
    if (SameText(value, QLatin1String("inherit"))) {
      f = true;
      return;
    }
    // A limit below 1, or no number, is an invalid declaration: ignored.
    float limit = 0;
    // Written as a negated comparison so that NaN fails too. A value of 0.5 returns here and
    // leaves both the earlier limit and the inherit flag in force.
    if (!TryStrToFloat(value, limit) || !(limit >= 1)) return;
    FPen.SetMiterLimit(limit);
    f = false;
  });
  step(ipStrokeWidth, [&](bool& f) {
    bool isPercent = FPen.ThicknessIsPercent;
    const float width = ParseLengthOrFraction(text(ipStrokeWidth), f, isPercent, factors, FPen.Thickness());
    // ThicknessIsPercent is a plain member without a change event, so the pen is marked stale by
    // hand. The number alone may not show the change: a width of 0.5 and one of 50% both hold 0.5.
    if (isPercent != FPen.ThicknessIsPercent) {
      FPen.ThicknessIsPercent = isPercent;
      FPenChanged = true;
    }
    FPen.SetThickness(width);
  });
  // Array and offset are read together because the pen takes them as a pair, and the parser gets
  // the whole flag set since two flags are involved, where step handles one.
  if (!text(ipStrokeDasharray).isEmpty() || !text(ipStrokeDashOffset).isEmpty())
    ParseStrokeDash(text(ipStrokeDasharray), text(ipStrokeDashOffset), FPen, factors, FInherits);
  step(ipStrokeOpacity, [&](bool& f) {
    FPen.SetOpacity(ParseLengthOrPercent(text(ipStrokeOpacity), f, factors, FPen.Opacity(), 0, 1));
  });
  step(ipOpacity, [&](bool& f) { FOpacity = ParseLengthOrPercent(text(ipOpacity), f, factors, FOpacity, 0, 1); });
  step(ipFontFamily, [&](bool& f) { FFont.SetName(ParseFontFamily(text(ipFontFamily), FFont.Name(), f)); });
  step(ipFontSize, [&](bool& f) {
    TSVGGraphicElement* parent = GetGraphicParent();
    // Relative sizes refer to the parent's font, which is resolved by this call, so the parent's
    // styles have to be applied before the child's. Without a parent the element's present size is
    // the base.
    const float parentSize = parent ? parent->Font().Size() : FFont.Size();
    FFont.SetSize(ParseFontSize(text(ipFontSize), f, factors, parentSize, FFont.Size()));
  });
  // Weight and slant share one style set. Each reader gets the present set and returns it whole,
  // so font-style below builds on the result of font-weight.
  step(ipFontWeight, [&](bool& f) { FFont.SetStyle(ParseFontWeight(text(ipFontWeight), FFont.Style(), f)); });
  step(ipFontStyle, [&](bool& f) { FFont.SetStyle(ParseFontStyle(text(ipFontStyle), FFont.Style(), f)); });
  step(ipTextAnchor, [&](bool& f) { FTextAlign = ParseTextAnchor(text(ipTextAnchor), FTextAlign, f); });
  step(ipTextDecoration, [&](bool& f) { ParseTextDecoration(text(ipTextDecoration), FFont, f); });
  step(ipCursor, [&](bool& f) { FCursor = ParseCursor(text(ipCursor), FCursor, f); });
  step(ipClipPath, [&](bool& f) {
    const QString uri = ParsePaintURI(text(ipClipPath), FClipURI, f);
    if (uri != FClipURI) {
      FClipURI = uri;
      FClippingChanged = true;
    }
  });
  step(ipClipRule, [&](bool& f) { FClipRule = ParseFillRule(text(ipClipRule), FClipRule, f); });
  step(ipClip, [&](bool& f) { FClipRect = ParseClip(text(ipClip), FClipRect, f, factors); });
  step(ipOverflow, [&](bool& f) { FOverflow = ParseOverflow(text(ipOverflow), FOverflow, f); });
  // The shorthand fills all three references first, wherever it stands in the style, so a
  // marker-start, marker-mid or marker-end next to it still replaces its own one.
  if (!text(ipMarker).isEmpty()) {
    step(ipMarker, [&](bool& f) {
      const QString marker = text(ipMarker);
      FMarkerStartURI = ParsePaintURI(marker, FMarkerStartURI, f);
      FMarkerMidURI = ParsePaintURI(marker, FMarkerMidURI, f);
      FMarkerEndURI = ParsePaintURI(marker, FMarkerEndURI, f);
    });
  }
  step(ipMarkerStart, [&](bool& f) { FMarkerStartURI = ParsePaintURI(text(ipMarkerStart), FMarkerStartURI, f); });
  step(ipMarkerMid, [&](bool& f) { FMarkerMidURI = ParsePaintURI(text(ipMarkerMid), FMarkerMidURI, f); });
  step(ipMarkerEnd, [&](bool& f) { FMarkerEndURI = ParsePaintURI(text(ipMarkerEnd), FMarkerEndURI, f); });
  // Set without comparing, as several steps above can affect the clip and not each of them raises
  // the flag itself.
  FClippingChanged = true;
  Changed();
}

// ---- resolution -------------------------------------------------------------------------------

TSVGBrush* TSVGGraphicElement::GetBrush() {
  if (!FBrushChanged) return &FBrush;
  // The default resolution: no extra transform and the element's own box, which is computed only
  // when the brush is stale.
  return GetBrush(IdentityMatrix, BoundsRect());
}

TSVGPen* TSVGGraphicElement::GetPen() {
  if (!FPenChanged) return &FPen;
  return GetPen(IdentityMatrix, BoundsRect());
}

namespace {

// Fills Target from the paint server registered under URI; false when there
// is none or it supplies nothing.
bool ApplyServer(ISVGOwner* Owner, const QString& URI, TAMGPBrush& Target, const TMatrix& aMatrix,
                 const TRectF& aRect) {
  if (URI.isEmpty() || !Owner) return false;
  // The registry holds elements; the cast picks those that can also supply paint. A missing name
  // or an element of another kind gives false with Target untouched, so the colour already in it
  // remains as the fallback.
  auto* server = dynamic_cast<ISVGPaintServer*>(Owner->AllItems().Find(URI));
  return server && server->ApplyPaintServer(Target, aMatrix, aRect);
}

}  // namespace

// Gives the reference as declared, by this element or the ancestor it inherits from, without
// looking it up. GetBrush needs it because a resolved parent brush no longer tells which server it
// came from.
QString TSVGGraphicElement::FillURI() const {
  if (FInherits.Contains(ipFill))
    if (const TSVGGraphicElement* parent = GetGraphicParent()) return parent->FillURI();
  return FBrush.URI();
}

QString TSVGGraphicElement::StrokeURI() const {
  if (FInherits.Contains(ipStroke))
    if (const TSVGGraphicElement* parent = GetGraphicParent()) return parent->StrokeURI();
  return FPen.URI();
}

// The colour that currentColor stands for at this element, taken from the nearest ancestor with an
// own color when it declares none.
TAMGPColor TSVGGraphicElement::CurrentColor() const {
  if (FInherits.Contains(ipColor))
    if (const TSVGGraphicElement* parent = GetGraphicParent()) return parent->CurrentColor();
  return FColor;
}

// Inherits the keyword, not its colour. Example: a group has fill currentColor and color red, its
// child has color blue; the child gets true from the group, and GetBrush then paints it in its own
// blue.
bool TSVGGraphicElement::FillIsCurrentColor() const {
  if (FInherits.Contains(ipFill))
    if (const TSVGGraphicElement* parent = GetGraphicParent()) return parent->FillIsCurrentColor();
  return FFillCurrentColor;
}

bool TSVGGraphicElement::StrokeIsCurrentColor() const {
  if (FInherits.Contains(ipStroke))
    if (const TSVGGraphicElement* parent = GetGraphicParent()) return parent->StrokeIsCurrentColor();
  return FStrokeCurrentColor;
}

TSVGBrush* TSVGGraphicElement::GetBrush(const TMatrix& aMatrix, const TRectF& aRect) {
  // The flag is the only key of the cache: until something raises it, the result of the first
  // resolution is returned whatever matrix and box are passed.
  if (!FBrushChanged) return &FBrush;
  // Resolving writes into FBrush itself. With the handler active each write would raise
  // FBrushChanged and report an edit, although the caller is only reading.
  TSuspendChange quiet(FBrush);
  QString uri = FBrush.URI();
  if (TSVGGraphicElement* parent = GetGraphicParent()) {
    if (FInherits.Contains(ipFill)) {
      // The parent resolves for its own box (so its cache stays right for
      // it); a paint server it names is applied again for this element's.
      const TSVGBrush& from = parent->Brush();
      FBrush.SetColor(from.Color());
      // Only colour and kind are taken over, not the gradient or bitmap data, so those kinds
      // become solid until ApplyServer below fills in the paint for this element. None stays none.
      FBrush.SetKind(from.Kind() == bkGradient || from.Kind() == bkBitmap ? bkSolid : from.Kind());
      uri = parent->FillURI();
    }
    // Fill and fill opacity inherit separately: an element with its own fill can still take the
    // parent's opacity.
    if (FInherits.Contains(ipFillOpacity)) FBrush.SetOpacity(parent->Brush().Opacity());
  }
  // currentColor takes this element's color, also when the fill is inherited.
  if (FillIsCurrentColor()) FBrush.SetColor(CurrentColor());
  // The result can be ignored: when no server applies, the colour set above is the paint.
  ApplyServer(OwnerDocument(), uri, FBrush, aMatrix, aRect);
  FBrushChanged = false;
  return &FBrush;
}

// Works as GetBrush does, with one inherit test for each stroke property, so an element may
// declare its width and take colour, caps and dashes from the parent.
TSVGPen* TSVGGraphicElement::GetPen(const TMatrix& aMatrix, const TRectF& aRect) {
  if (!FPenChanged) return &FPen;
  TSuspendChange quiet(FPen);
  QString uri = FPen.URI();
  if (TSVGGraphicElement* parent = GetGraphicParent()) {
    // Resolves the parent's pen first, which in turn resolves its own parent's, so values arrive
    // here already inherited from further up.
    const TSVGPen& from = parent->Pen();
    if (FInherits.Contains(ipStroke)) {
      FPen.SetColor(from.Color());
      FPen.SetKind(from.Kind() == bkGradient || from.Kind() == bkBitmap ? bkSolid : from.Kind());
      uri = parent->StrokeURI();
    }
    if (FInherits.Contains(ipStrokeWidth)) {
      // Number and flag go together: an inherited 0.1 means a tenth of the diagonal with the flag
      // and a tenth of a unit without it.
      FPen.ThicknessIsPercent = from.ThicknessIsPercent;
      FPen.SetThickness(from.Thickness());
    }
    if (FInherits.Contains(ipStrokeOpacity)) FPen.SetOpacity(from.Opacity());
    if (FInherits.Contains(ipStrokeLinecap)) {
      FPen.SetEndCap(from.EndCap());
      FPen.SetDashCap(from.DashCap());
      FPen.SetStartCap(from.StartCap());
    }
    if (FInherits.Contains(ipStrokeLineJoin)) FPen.SetJoin(from.Join());
    if (FInherits.Contains(ipStrokeMiterlimit)) FPen.SetMiterLimit(from.MiterLimit());
    if (FInherits.Contains(ipStrokeDashOffset)) FPen.SetSVGDashOffset(from.SVGDashOffset());
    if (FInherits.Contains(ipStrokeDasharray) && from.Dash() != sdSolid)
      FPen.SetCustomDash(from.DashArray(), from.SVGDashOffset());
  }
  // Comes after the inherited colour so that it can replace it, and before the paint server, which
  // takes precedence over both.
  if (StrokeIsCurrentColor()) FPen.SetColor(CurrentColor());
  // The pen gets a brush of its own only for a paint server.
  if (!uri.isEmpty() && ApplyServer(OwnerDocument(), uri, FPen.Brush(), aMatrix, aRect))
    FPen.SetKind(FPen.Brush().Kind());
  FPenChanged = false;
  return &FPen;
}

TSVGFont* TSVGGraphicElement::GetFont() {
  if (!FFontChanged) return &FFont;
  TSVGGraphicElement* parent = GetGraphicParent();
  // With no parent there is nothing to copy. The flag stays raised, so the font is still resolved
  // once there is a parent.
  if (!parent) return &FFont;
  TSuspendChange quiet(FFont);
  const TSVGFont& from = parent->Font();
  if (FInherits.Contains(ipFontFamily)) FFont.SetName(from.Name());
  if (FInherits.Contains(ipFontSize)) FFont.SetSize(from.Size());
  // Collected in a local set, as bold, italic and the line decorations inherit under three
  // separate flags but are stored together. A parent in bold italic and a child with its own
  // normal font-style give bold alone.
  TFontStyles style = FFont.Style();
  auto copyBit = [&](TFontStyle bit) {
    // Copies the bit both ways: a style the parent lacks is removed, so an earlier resolution
    // leaves nothing behind.
    if (from.Style().Contains(bit))
      style.Include(bit);
    else
      style.Exclude(bit);
  };
  if (FInherits.Contains(ipFontWeight)) copyBit(fsBold);
  if (FInherits.Contains(ipFontStyle)) copyBit(fsItalic);
  if (FInherits.Contains(ipTextDecoration)) {
    copyBit(fsUnderline);
    copyBit(fsStrikeOut);
    FFont.SetExtendStyles(from.ExtendStyles());
  }
  FFont.SetStyle(style);
  // Cleared after the last write; the suspended handler cannot raise it again, so the next call
  // returns the font at once.
  FFontChanged = false;
  return &FFont;
}

}  // namespace mevane
