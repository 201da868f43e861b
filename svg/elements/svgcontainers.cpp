/*
 * Builds child elements from nodes, then measures them, draws them and generates their controls by
 * passing a matrix down the tree. A group joins its children's boxes into FBoundsRect, which
 * serves as a cache until Changed or a measurement under a matrix marks it stale. A view box swaps
 * the incoming matrix for its content matrix before it hands over to the group's drawing, so the
 * children work in the mapped space. A use looks its target up again on every call and borrows it
 * before measuring, drawing or generating from it, because the target's gates read the parent
 * link.
 */
#include "svg/elements/svgcontainers.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/core/rounding.h"
#include "svg/elements/svgdocument.h"
#include "svg/elements/svgelementclasses.h"
#include "svg/elements/svgimage.h"
#include "svg/values/svggeometryvalues.h"
#include "svg/values/svgtokens.h"
#include "svg/values/svgxmlreaders.h"

namespace mevane {

namespace {

// Orders the edges, so {10, 0, 4, 5} becomes {4, 0, 10, 5}. UniteBounds needs this, since it
// compares left with left and right with right.
TRectF Normalized(const TRectF& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

// The corners of R under M, as a normalised box (a rotation or mirror turns
// the corners around).
TRectF TransformedBox(const TMatrix& M, const TRectF& R) {
  // All four corners are needed: {0, 0, 10, 10} turned by 45 degrees spans about -7.07 to 7.07
  // across, while its top left and bottom right corners alone would give a width of 0.
  const TPointF corners[4] = {{R.Left, R.Top}, {R.Right, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}};
  TRectF box;
  for (int i = 0; i < 4; ++i) {
    const TVector v = TransformVector(M, PointFToVector(corners[i], 1));
    // The first corner seeds the box. Joining it into the default box instead would pull that box
    // into the result.
    if (i == 0) {
      box = {v.X, v.Y, v.X, v.Y};
    } else {
      box.Left = std::min(box.Left, v.X);
      box.Top = std::min(box.Top, v.Y);
      box.Right = std::max(box.Right, v.X);
      box.Bottom = std::max(box.Bottom, v.Y);
    }
  }
  return box;
}

// DrawShape relies on this test for its static_cast to TSVGCustomViewBox, so a type added here
// must derive from that class.
bool IsViewportTarget(const TSVGGraphicElement& T) { return T.SVGType() == etDoc || T.SVGType() == etSymbol; }

}  // namespace

int ControlCoordinate(float Value) {
  constexpr float MaxExtent = 16384;
  // NaN is the one value that differs from itself. It has to go before the clamp, which would pass
  // it on to the conversion to int.
  if (!(Value == Value)) return 0;
  // Clamping comes before rounding so that infinities and huge values fit an int: 1e9 gives 16384.
  return Round<int>(std::clamp(Value, -MaxExtent, MaxExtent));
}

// ---- TSVGCustomGroup ------------------------------------------------------------

TSVGCustomGroup::TSVGCustomGroup(ISVGOwner* aOwner) : TSVGGraphicElement(aOwner) {}

void TSVGCustomGroup::UniteBounds(const TRectF& R) {
  const TRectF r = Normalized(R);
  // A box equal to the default counts as no box, so a child without extent does not drag the union
  // to the origin. A zero-size box elsewhere, such as {5, 5, 5, 5}, still joins.
  if (r == TRectF{}) return;
  // The first real box replaces the default one: {10, 10, 20, 20} stays as it is instead of
  // growing to {0, 0, 20, 20}.
  if (FBoundsRect == TRectF{}) {
    FBoundsRect = r;
    return;
  }
  FBoundsRect = {std::min(FBoundsRect.Left, r.Left), std::min(FBoundsRect.Top, r.Top),
                 std::max(FBoundsRect.Right, r.Right), std::max(FBoundsRect.Bottom, r.Bottom)};
}

TRectF TSVGCustomGroup::GetBoundsRect() {
  // The flag is cleared last, so an exception from a child leaves the cache marked stale.
  if (FCalcBR) {
    FBoundsRect = Normalized(TSVGGraphicElement::GetBoundsRect());
    for (TSVGElement* child : Items()) UniteBounds(child->BoundsRect());
    FCalcBR = false;
  }
  return FBoundsRect;
}

// FBoundsRect serves as the accumulator here because UniteBounds joins into that field. The next
// call without a matrix therefore has to compute the box again.
TRectF TSVGCustomGroup::GetBoundsRect(const TMatrix& aMatrix) {
  FBoundsRect = Normalized(TSVGGraphicElement::GetBoundsRect(aMatrix));
  // MatrixMultiply applies its left operand first: a child's point goes through FMatrix and then
  // through aMatrix.
  const TMatrix m = MatrixMultiply(FMatrix, aMatrix);
  for (TSVGElement* child : Items()) UniteBounds(child->GetBoundsRect(m));
  FCalcBR = true;  // the cache holds transformed bounds now
  return FBoundsRect;
}

// Returns what Items().Add gives for a new child, or -1 for a style element, which adds none.
// Nodes that match no element class go to the base.
int TSVGCustomGroup::CreateChild(const TXMLNode& Node) {
  const TSVGElementType type = StrToSVGElementType(Node.LocalNameUtf8());
  if (type == etNone) {
    // The content of an entity reference becomes a group of its own.
    if (Node.NodeType() == TXMLNodeType::ntEntityReference) return Items().Add(std::make_unique<TSVGGroup>(Owner()));
    return TSVGGraphicElement::CreateChild(Node);
  }
  // A style element is handed to the owner as rules and does not join the tree; without an owner
  // its rules are dropped.
  if (type == etStyle) {
    if (Owner()) Owner()->ReadStyleElement(Node);
    return -1;
  }
  std::unique_ptr<TSVGElement> child = CreateSVGElement(type, Owner());
  if (!child) return TSVGGraphicElement::CreateChild(Node);
  return Items().Add(std::move(child));
}

// The cache is marked stale before the base is told, so whoever reacts to the change measures
// afresh.
void TSVGCustomGroup::Changed() {
  FCalcBR = true;
  TSVGGraphicElement::Changed();
}

// ---- TSVGGroup, TSVGSwitch, TSVGDefs ---------------------------------------------------

std::unique_ptr<TSVGElement> TSVGGroup::Create(ISVGOwner* aOwner) const { return std::make_unique<TSVGGroup>(aOwner); }

std::unique_ptr<TSVGElement> TSVGSwitch::Create(ISVGOwner* aOwner) const {
  return std::make_unique<TSVGSwitch>(aOwner);
}

// Takes the children in document order and keeps no result, so drawing and control generation each
// evaluate the tests again. Children that are not graphic elements fail the cast and are passed
// over.
TSVGGraphicElement* TSVGSwitch::ChosenChild() {
  for (TSVGElement* child : Items()) {
    auto* g = dynamic_cast<TSVGGraphicElement*>(child);
    if (g && g->HasFeatures() && g->HasExtensions() && g->HasLanguages()) return g;
  }
  return nullptr;
}

void TSVGSwitch::DrawChildren(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  // The chosen child applies its own drawability gate: a hidden choice draws nothing.
  if (TSVGGraphicElement* child = ChosenChild()) child->Draw(aMatrix, Canvas, aRect);
}

void TSVGSwitch::GenerateChildControls(TControl* Control, const TMatrix& aMatrix,
                                       const TSVGControlElementEvent& Callback, const TRectF& aRect) {
  // Asks for the same child as DrawChildren, so controls exist for what is painted and for none of
  // the alternatives.
  if (TSVGGraphicElement* child = ChosenChild()) child->GenerateControls(Control, aMatrix, aRect, Callback);
}

std::unique_ptr<TSVGElement> TSVGDefs::Create(ISVGOwner* aOwner) const { return std::make_unique<TSVGDefs>(aOwner); }

// ---- TSVGCustomViewBox -------------------------------------------------------------------

TSVGCustomViewBox::TSVGCustomViewBox(ISVGOwner* aOwner)
    : TSVGCustomGroup(aOwner), FAspectRatio(std::make_unique<TSVGPreserveAspectRatio>()) {
  // SVG's initial preserveAspectRatio: the viewBox is scaled uniformly to
  // fit, centred.
  FAspectRatio->SetAlign(saXMidYMid);
  // Attached after the initial SetAlign, so construction sends no notification. The ratio object
  // belongs to this element, which keeps the captured pointer valid for as long as the callback
  // exists.
  FAspectRatio->OnChange = [this](TObject*) { ObjectChanged(TSVGChangedObject::coOther); };
  FOverflow = false;
}

void TSVGCustomViewBox::SetViewBox(const TRectF& Value) {
  // Written as a negated comparison so that a NaN extent is voided too. FViewBox keeps its
  // previous value in that case.
  if (!(Value.Width() >= 0) || !(Value.Height() >= 0)) {
    FViewBoxSpecified = false;
  } else {
    FViewBox = Value;
    FViewBoxSpecified = true;
  }
  Changed();
}

// Example: a ViewBox of {0, 0, 100, 50} in a Viewport of {0, 0, 200, 200} gives sx 2 and sy 4.
// Centred without slice, both become 2, with tx 0 and ty (200 - 100) / 2 = 50. With slice both
// become 4, tx is (200 - 400) / 2 = -100 and ty is 0, so the sides stick out.
TMatrix TSVGCustomViewBox::ViewportFit(const TRectF& Viewport, const TRectF& ViewBox,
                                       const TSVGPreserveAspectRatio& A) {
  const float w = ViewBox.Width();
  const float h = ViewBox.Height();
  // The test guards the division; a zero or NaN extent falls through to 1.
  float sx = w > 0 ? Viewport.Width() / w : 1;
  float sy = h > 0 ? Viewport.Height() / h : 1;
  const TSVGAlign align = A.Align();
  if (align != saNone) sx = sy = A.Slice() ? std::max(sx, sy) : std::min(sx, sy);
  float tx = Viewport.Left;
  float ty = Viewport.Top;
  switch (align) {
    case saXMidYMin:
    case saXMidYMid:
    case saXMidYMax:
      tx = Viewport.Left + (Viewport.Width() - w * sx) / 2;
      break;
    case saXMaxYMin:
    case saXMaxYMid:
    case saXMaxYMax:
      tx = Viewport.Right - w * sx;
      break;
    // The saXMin values and saNone keep the viewport's left edge, set above.
    default:
      break;
  }
  switch (align) {
    case saXMinYMid:
    case saXMidYMid:
    case saXMaxYMid:
      ty = Viewport.Top + (Viewport.Height() - h * sy) / 2;
      break;
    case saXMinYMax:
    case saXMidYMax:
    case saXMaxYMax:
      ty = Viewport.Bottom - h * sy;
      break;
    default:
      break;
  }
  // The ViewBox corner is moved to the origin before scaling, so it lands exactly on (tx, ty)
  // whatever the scale is.
  return MatrixMultiply(MatrixMultiply(TranslationMatrix(-ViewBox.Left, -ViewBox.Top), ScalingMatrix(sx, sy)),
                        TranslationMatrix(tx, ty));
}

TRectF TSVGCustomViewBox::GetBoundsRect() {
  // The viewBox stands for the whole content: children are not joined in, and without a viewBox
  // the call goes past the group to its base.
  if (FViewBoxSpecified) return FViewBox;
  return TSVGGraphicElement::GetBoundsRect();
}

TRectF TSVGCustomViewBox::GetBoundsRect(const TMatrix& aMatrix) {
  // The inner call is virtual, so a nested document supplies its own placed box here instead of
  // the viewBox.
  return TransformRectF(MatrixMultiply(FMatrix, aMatrix), GetBoundsRect());
}

void TSVGCustomViewBox::ReadAttributes(const TXMLNode& Node) {
  TSVGCustomGroup::ReadAttributes(Node);
  // FViewBox starts as the element's own box, so it holds a usable extent even without the
  // attribute. TSVGSymbol::ReadAttributes and the document's GetViewMatrix read it in that state.
  FViewBox = {X(), Y(), X() + Width(), Y() + Height()};
  QString text;
  ReadAttribute(Node, QStringLiteral("viewBox"), QString(), text);
  FViewBoxSpecified = !Trim(text).isEmpty();
  if (FViewBoxSpecified) {
    // Parsing goes into a copy, so a voided viewBox leaves FViewBox at the element's own box.
    TRectF box = FViewBox;
    StrToViewBox(text, GetUnitFactors(), box);
    // A negative extent is an error that voids the viewBox.
    const bool finite =
        std::isfinite(box.Left) && std::isfinite(box.Top) && std::isfinite(box.Width()) && std::isfinite(box.Height());
    if (!finite || box.Width() < 0 || box.Height() < 0)
      FViewBoxSpecified = false;
    else
      FViewBox = box;
  }
  // Without the attribute the ratio keeps the value it had, which is saXMidYMid after construction
  // or Clear.
  if (Node.HasAttribute(QStringLiteral("preserveAspectRatio"))) {
    ReadAttribute(Node, QStringLiteral("preserveAspectRatio"), QString(), text);
    ParsePreserveAspectRatio(text, *FAspectRatio);
  }
}

void TSVGCustomViewBox::PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                                     TRectF& aRect) {
  // The base goes first because it takes aMatrix and aRect by reference; the view matrix is then
  // derived from what it left in them.
  TSVGCustomGroup::PlaceControl(Control, aMatrix, Callback, aRect);
  aMatrix = GetViewMatrix(aMatrix, aRect);
}

void TSVGCustomViewBox::GenerateChildControls(TControl* Control, const TMatrix& aMatrix,
                                              const TSVGControlElementEvent& Callback, const TRectF& aRect) {
  // IsRendered opens with the same test, so controls and drawing agree on where the content
  // appears.
  if (!DrawnInPlace() && !BorrowedByUse()) return;
  TSVGCustomGroup::GenerateChildControls(Control, aMatrix, Callback, aRect);
}

void TSVGCustomViewBox::AssignProperties(const TPersistent* Source) {
  if (const auto* box = dynamic_cast<const TSVGCustomViewBox*>(Source)) {
    FViewBoxSpecified = box->FViewBoxSpecified;
    FViewBox = box->FViewBox;
    FAspectRatio->Assign(box->FAspectRatio.get());
  }
  TSVGCustomGroup::AssignProperties(Source);
}

void TSVGCustomViewBox::Clear() {
  TSVGCustomGroup::Clear();
  FAspectRatio->Clear();
  // The element's initial alignment is set again after the ratio's own Clear, so the result
  // matches the constructor.
  FAspectRatio->SetAlign(saXMidYMid);
  FViewBox = {0, 0, 100, 100};
  FViewBoxSpecified = false;
  FOverflow = false;
}

TMatrix TSVGCustomViewBox::GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) {
  // preserveAspectRatio has no effect without a viewBox.
  if (FViewBoxSpecified) return ViewportFit(aRect, FViewBox, *FAspectRatio);
  // Only the two scale terms of the old matrix survive, and the origin moves to the rectangle's
  // corner. With a scale of 2 and aRect at (30, 40), the point (5, 5) lands on (40, 50).
  return MatrixMultiply(ScalingMatrix(OldTransformation.m11, OldTransformation.m22),
                        TranslationMatrix(aRect.Left, aRect.Top));
}

bool TSVGCustomViewBox::IsRendered() {
  if (!DrawnInPlace() && !BorrowedByUse()) return false;
  // Comparing with zero is enough, since SetViewBox and ReadAttributes keep negative extents from
  // being marked as specified.
  if (FViewBoxSpecified && (FViewBox.Width() == 0 || FViewBox.Height() == 0)) return false;
  return TSVGCustomGroup::IsRendered();
}

// Percentages are stored as fractions: a width of 0.5 inside a viewport 400 wide gives 200.
TPointF TSVGCustomViewBox::ViewportSize() const {
  if (FViewBoxSpecified) return {FViewBox.Width(), FViewBox.Height()};
  // The enclosing viewport is asked once for both axes: asking once per
  // axis would double the work at every level of nested percentages.
  const TSVGElement* viewport = FWidthIsPercent || FHeightIsPercent ? GetNearestViewport() : nullptr;
  const TPointF base = viewport ? viewport->ViewportSize() : TPointF{};
  return {FWidthIsPercent && viewport ? FWidth * base.X : FWidth,
          FHeightIsPercent && viewport ? FHeight * base.Y : FHeight};
}

TSVGCustomViewBox* TSVGCustomViewBox::GetNearestViewBox() {
  if (FViewBoxSpecified) return this;
  return TSVGCustomGroup::GetNearestViewBox();
}

// Depends on the parent link that TBorrow sets, so the answer changes back as soon as the borrow
// ends. Without a parent the cast yields null and the result is false.
bool TSVGCustomViewBox::BorrowedByUse() const { return dynamic_cast<const TSVGUse*>(Parent()) != nullptr; }

TMatrix TSVGCustomViewBox::ViewportMatrix(const TRectF& Viewport) const {
  if (FViewBoxSpecified) return ViewportFit(Viewport, FViewBox, *FAspectRatio);
  // Without a viewBox the content is moved but not scaled, so its units stay those of the incoming
  // space.
  return TranslationMatrix(Viewport.Left, Viewport.Top);
}

TMatrix TSVGCustomViewBox::ContentMatrix(const TMatrix& aMatrix) {
  if (!ForeignOwner()) {
    // A root document: aMatrix already maps it onto the target rectangle.
    const TRectF box = FViewBoxSpecified ? FViewBox : TSVGGraphicElement::GetBoundsRect();
    // The result replaces aMatrix instead of being multiplied by it. With a viewBox of 100 by 100
    // and a scale of 2, the box becomes 200 by 200 and the fit yields the scale of 2 again;
    // applying aMatrix once more would double it.
    return GetViewMatrix(aMatrix, TransformRectF(aMatrix, box));
  }
  return MatrixMultiply(ViewportMatrix({X(), Y(), X() + Width(), Y() + Height()}), aMatrix);
}

void TSVGCustomViewBox::Draw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  if (!IsRendered()) return;
  DrawViewBoxContent(aMatrix, Canvas, aRect);
}

void TSVGCustomViewBox::DrawViewBoxContent(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  const TMatrix content = ContentMatrix(aMatrix);
  // The caller's rectangle gives way to the device box of this element's own viewport, computed
  // from all four corners so that it still encloses a rotated one.
  const TRectF viewport = ForeignOwner() ? TransformedBox(aMatrix, {X(), Y(), X() + Width(), Y() + Height()})
                                         : TransformedBox(content, GetBoundsRect());
  (void)aRect;
  // The qualified call matters: the virtual Draw would come back here, mapping the content again
  // without end.
  TSVGCustomGroup::Draw(content, Canvas, viewport);
}

void TSVGCustomViewBox::DrawInViewport(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& Viewport,
                                       const TRectF& aRect) {
  (void)aRect;
  // Viewport takes the place of the element's own x, y, width and height, which is why
  // ContentMatrix is not used. The in-place gate of Draw is passed over as well.
  TSVGCustomGroup::Draw(MatrixMultiply(ViewportMatrix(Viewport), aMatrix), Canvas, TransformedBox(aMatrix, Viewport));
}

// ---- TSVGSymbol ----------------------------------------------------------------------------

std::unique_ptr<TSVGElement> TSVGSymbol::Create(ISVGOwner* aOwner) const {
  return std::make_unique<TSVGSymbol>(aOwner);
}

void TSVGSymbol::ReadAttributes(const TXMLNode& Node) {
  TSVGCustomViewBox::ReadAttributes(Node);
  // The symbol's own geometry is overwritten by its viewBox, which gives TargetViewport its
  // fallback size: with a viewBox of "0 0 24 24", a use without width and height draws it 24 by
  // 24.
  FX = FViewBox.Left;
  FY = FViewBox.Top;
  FWidth = FViewBox.Width();
  FHeight = FViewBox.Height();
}

// ---- TSVGUse ---------------------------------------------------------------------------------

TSVGUse::TSVGUse(ISVGOwner* aOwner) : TSVGGraphicElement(aOwner) {}

std::unique_ptr<TSVGElement> TSVGUse::Create(ISVGOwner* aOwner) const { return std::make_unique<TSVGUse>(aOwner); }

void TSVGUse::SetReference(const QString& Value) {
  // Setting the same text again sends no notification.
  if (Value == FReference) return;
  FReference = Value;
  Changed();
}

// Nothing is cached, so a target that was removed or replaced since the last call is not held by a
// stale pointer.
TSVGGraphicElement* TSVGUse::Target() const {
  // Only references into this file ("#id") are followed.
  if (!Owner() || FReference.size() < 2 || FReference.at(0) != u'#') return nullptr;
  // The cast gives null for an unknown id as well as for an element that is not graphic, so both
  // count as unresolved.
  auto* target = dynamic_cast<TSVGGraphicElement*>(Owner()->AllItems().Find(FReference.mid(1)));
  if (!target) return nullptr;
  // A use of itself or of an ancestor would contain itself. The walk
  // follows the links of borrowed targets too, so a use inside borrowed
  // content cannot reach back to the use that borrowed it.
  int steps = 0;
  // Starting at this makes a use of itself fail at the first step. If the cap is reached, the
  // reference is refused instead of the walk going on.
  for (const TSVGElement* e = this; e; e = e->Parent())
    if (e == target || ++steps > 100000) return nullptr;
  return target;
}

// The previous parent is read before the link is changed. It may itself be a use that has already
// borrowed this target.
TSVGUse::TBorrow::TBorrow(TSVGUse& Use, TSVGGraphicElement& Target) : FTarget(Target), FPrevious(Target.Parent()) {
  FTarget.SetParent(&Use);
}

// Borrows must be locals: they then unwind in reverse order, and each one puts back the link it
// found.
TSVGUse::TBorrow::~TBorrow() { FTarget.SetParent(FPrevious); }

TRectF TSVGUse::TargetViewport(TSVGGraphicElement& Target) {
  // Each axis falls back on its own: a use with width 50 and height 0 of a 24 by 24 symbol gets a
  // viewport of 50 by 24. The callers borrow the target first, so its sizes are read with the use
  // as its parent.
  const float w = Width() > 0 ? Width() : Target.Width();
  const float h = Height() > 0 ? Height() : Target.Height();
  float left = X();
  float top = Y();
  // A nested svg keeps its own x and y inside the use; a symbol has none.
  if (Target.SVGType() == etDoc) {
    left += Target.X();
    top += Target.Y();
  }
  return {left, top, left + w, top + h};
}

TRectF TSVGUse::GetBoundsRect() {
  const TRectF own{X(), Y(), X() + Width(), Y() + Height()};
  TSVGGraphicElement* target = Target();
  if (!target) return own;
  TSVGUseScope scope(*target);
  // A refused scope is answered like an unresolved reference. The test stands before the borrow,
  // so a refused target keeps its parent link.
  if (!scope.Entered()) return own;
  TBorrow borrow(*this, *target);
  if (IsViewportTarget(*target)) return TargetViewport(*target);
  TRectF t = target->BoundsRect();
  // The target's box is moved by the use's x and y, the same shift DrawShape puts into the matrix.
  OffsetRectF(t, X(), Y());
  return t;
}

TRectF TSVGUse::GetBoundsRect(const TMatrix& aMatrix) {
  TRectF r = TSVGGraphicElement::GetBoundsRect(aMatrix);
  // A use whose own box has an extent on both axes is measured by that box alone; the target
  // counts only when one of them is zero.
  if (r.Width() != 0 && r.Height() != 0) return r;
  TSVGGraphicElement* target = Target();
  if (!target) return r;
  TSVGUseScope scope(*target);
  if (!scope.Entered()) return r;
  TBorrow borrow(*this, *target);
  const TMatrix m = MatrixMultiply(FMatrix, aMatrix);
  if (IsViewportTarget(*target)) return TransformedBox(m, TargetViewport(*target));
  // The shift by x and y comes first, then the use's own matrix, then the incoming one.
  return target->GetBoundsRect(MatrixMultiply(TranslationMatrix(X(), Y()), m));
}

void TSVGUse::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  ReadAttribute(Node, QStringLiteral("href"), QString(), FReference, QStringLiteral("xlink"));
  // The plain attribute is read only when the xlink form left the reference empty.
  if (FReference.isEmpty()) ReadAttribute(Node, QStringLiteral("href"), QString(), FReference);
}

void TSVGUse::AssignProperties(const TPersistent* Source) {
  // Just the text is copied. The copy resolves it in its own owner's registry, where the id may
  // name another element.
  if (const auto* use = dynamic_cast<const TSVGUse*>(Source)) FReference = use->FReference;
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGUse::Clear() {
  FReference.clear();
  TSVGGraphicElement::Clear();
}

bool TSVGUse::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  TSVGGraphicElement* target = Target();
  if (!target) return false;
  // Content that is already being drawn would draw itself again: a cycle.
  if (target->IsBeingDrawn()) return true;
  // The whole subtree is charged to the render's budget before anything is drawn. A refusal still
  // returns true, because the reference did resolve. Without a document as owner nothing is
  // counted.
  if (TSVGDocument* doc = RootDocumentOf(Owner()))
    if (!doc->NoteReferencedSubtree(*target)) return true;
  TBorrow borrow(*this, *target);
  if (IsViewportTarget(*target)) {
    // The cast holds because IsViewportTarget admits only documents and symbols.
    static_cast<TSVGCustomViewBox*>(target)->DrawInViewport(aMatrix, Canvas, TargetViewport(*target), aRect);
  } else {
    target->Draw(MatrixMultiply(TranslationMatrix(X(), Y()), aMatrix), Canvas, aRect);
  }
  return true;
}

TControl* TSVGUse::GenerateControls(TControl* Parent, const TMatrix& aMatrix, const TRectF& aRect,
                                    const TSVGControlElementEvent& Callback) {
  TControl* control = CreateControl(Parent);
  if (!control) return nullptr;
  AssignToControl(control);
  // The handler runs before the target's controls are made, so it sees the use ahead of its
  // content, and also when the target does not resolve.
  if (Callback) Callback(this, control);
  TSVGGraphicElement* target = Target();
  if (!target) return control;
  TSVGUseScope scope(*target);
  if (!scope.Entered()) return control;
  TBorrow borrow(*this, *target);
  const TRectF bounds = BoundsRect();
  const TVector p1 = TransformVector(aMatrix, MakeVector(bounds.Left, bounds.Top, 1));
  const TVector p2 = TransformVector(aMatrix, MakeVector(bounds.Right, bounds.Bottom, 1));
  // A mirroring matrix swaps the corners, hence the absolute value; the minimum of 1 keeps the
  // control from collapsing to nothing.
  const float w = std::max(1.0f, std::fabs(p2.X - p1.X));
  const float h = std::max(1.0f, std::fabs(p2.Y - p1.Y));
  const TMatrix m = MatrixMultiply(FMatrix, aMatrix);
  if (IsViewportTarget(*target)) {
    // A viewport target's control is placed at the transformed corner, and the content is
    // generated from a device rectangle.
    control->setGeometry(ControlCoordinate(p1.X), ControlCoordinate(p1.Y), ControlCoordinate(w), ControlCoordinate(h));
    const TRectF viewport = TransformedBox(m, TargetViewport(*target));
    target->GenerateControls(control, viewport, Callback);
  } else {
    // Here the control stays at 0, 0 and the position travels in the matrix handed to the target.
    control->setGeometry(0, 0, ControlCoordinate(w), ControlCoordinate(h));
    target->GenerateControls(control, MatrixMultiply(TranslationMatrix(X(), Y()), m), aRect, Callback);
  }
  return control;
}

// ---- registration --------------------------------------------------------------------------------

void RegisterSVGContainerClasses() {
  // Ties each element type to the factory for its class; the owner is passed through to the new
  // element.
  RegisterSVGElementClass(etGroup, [](ISVGOwner* o) { return std::make_unique<TSVGGroup>(o); });
  RegisterSVGElementClass(etSwitch, [](ISVGOwner* o) { return std::make_unique<TSVGSwitch>(o); });
  RegisterSVGElementClass(etDefs, [](ISVGOwner* o) { return std::make_unique<TSVGDefs>(o); });
  RegisterSVGElementClass(etSymbol, [](ISVGOwner* o) { return std::make_unique<TSVGSymbol>(o); });
  RegisterSVGElementClass(etUse, [](ISVGOwner* o) { return std::make_unique<TSVGUse>(o); });
  // A nested svg element thus becomes a full TSVGDocument whose owner is the enclosing one, which
  // is why the document's methods climb to the root.
  RegisterSVGElementClass(etDoc, [](ISVGOwner* o) { return std::make_unique<TSVGDocument>(o); });
  RegisterSVGElementClass(etImage, [](ISVGOwner* o) { return std::make_unique<TSVGImage>(o); });
}

}  // namespace mevane
